// The main window's side panels of drawing and materials and what connects
// them to the current editors: the drawing-tools bridge (lines editor), the
// closed-paths bridge (elements editor), the materials bridge (areas
// editor), the boundary bridge (boundary editor), the materials panel's
// set-up,
// its library window and its material image libraries. The main window
// hands over editors, settings, Undo/Redo, Enter and Escape; this class
// passes them to the right panel or bridge.
#pragma once

#include <boost/shared_ptr.hpp>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/geometry/model/material.h"
#include "engine/heat_conduction_2d/climatic_data.h"

namespace ci {
class UnitsManager;
}  // namespace ci
namespace ci::image {
class ImageLibrary;
class ImageLibraryOGL;
}  // namespace ci::image
namespace VexalmorinthapelWidgets {
class Prompter;
class VexalBoundaryBridge;
class VexalBoundaryPanel;
class VexalConstructionMaterialsBridge;
class VexalConstructionMaterialsPanel;
class VexalGraph2DClosedPathsBridge;
class VexalGraph2DPrimitivesBridge;
class VexalGraph2DPrimitivesPanel;
}  // namespace VexalmorinthapelWidgets

namespace Ombrelquasite {

struct CanvasEditors;
class Settings;

struct SidePanels {
  VexalmorinthapelWidgets::VexalGraph2DPrimitivesPanel* lines = nullptr;
  VexalmorinthapelWidgets::VexalGraph2DPrimitivesPanel* elements = nullptr;
  VexalmorinthapelWidgets::VexalConstructionMaterialsPanel* materials = nullptr;
  VexalmorinthapelWidgets::VexalBoundaryPanel* boundary = nullptr;
};

// Where the materials panel reaches its owner.
struct SidePanelCallbacks {
  // The panel's rows changed: the side panels are laid out again.
  std::function<void()> layoutChanged;
  // The materials in use in the current construction.
  std::function<void(std::vector<ci::heat_conduction_2d::Material>&)> usedMaterials;
  // A bridge changed the drawing in a way the canvas must show.
  std::function<void()> drawingChanged;
  // The user edited the boundary the boundary panel shows (it is written).
  std::function<void(const ci::ParameterMap&)> boundaryEdited;
};

class SidePanelBridges {
 public:
  // The bridges bind on the panels now: handlers the owner binds on the
  // panels before this run after the bridges'. Messages go to `prompter`
  // (not owned, outlives this object).
  SidePanelBridges(SidePanels panels, const std::vector<ci::heat_conduction_2d::ClimaticCountry>& climate,
                   VexalmorinthapelWidgets::Prompter& prompter, SidePanelCallbacks callbacks);
  ~SidePanelBridges();
  SidePanelBridges(const SidePanelBridges&) = delete;
  SidePanelBridges& operator=(const SidePanelBridges&) = delete;

  // The settings reach the panels: units, library folders (materials and
  // boundaries), a new library window over the project's, the built-in and
  // the user's material images (the user's current), and the one-click
  // choice.
  void ApplySettings(const Settings& settings, const std::wstring& programFolder, const std::wstring& userDataFolder,
                     std::shared_ptr<const ci::UnitsManager> units,
                     const boost::shared_ptr<ci::image::ImageLibraryOGL>& projectImages);
  // The current editors (after every rebuild or change of construction or
  // group); null editors leave the bridges inert.
  void HandOver(const CanvasEditors& editors);
  // Every tool button back to normal, the materials panel out of modify mode.
  void ResetTools();
  // The notebook turned: the materials library window hides.
  void PageChanged();
  // Enter on the drawing: the typed entry of the drawing tool, continuing
  // what the mouse began.
  void OpenKeyboardEntry();
  // Undo or Redo through the page's bridge; false on pages without one.
  bool UndoOnPage(int page, bool redo);

  VexalmorinthapelWidgets::VexalGraph2DPrimitivesBridge& Primitives() { return *primitives_; }
  VexalmorinthapelWidgets::VexalGraph2DClosedPathsBridge& ClosedPaths() { return *closedPaths_; }
  VexalmorinthapelWidgets::VexalConstructionMaterialsBridge& Materials() { return *materials_; }
  VexalmorinthapelWidgets::VexalBoundaryBridge& Boundary() { return *boundary_; }
  // After a task: the boundary list and pages from the editor.
  void RefreshBoundaryPanel();
  const std::shared_ptr<ci::image::ImageLibraryOGL>& DefaultMaterialImages() const { return defaultImages_; }
  const std::shared_ptr<ci::image::ImageLibraryOGL>& UserMaterialImages() const { return userImages_; }

 private:
  SidePanels panels_;
  std::unique_ptr<VexalmorinthapelWidgets::VexalGraph2DPrimitivesBridge> primitives_;
  std::unique_ptr<VexalmorinthapelWidgets::VexalGraph2DClosedPathsBridge> closedPaths_;
  std::unique_ptr<VexalmorinthapelWidgets::VexalConstructionMaterialsBridge> materials_;
  std::unique_ptr<VexalmorinthapelWidgets::VexalBoundaryBridge> boundary_;
  std::shared_ptr<ci::image::ImageLibraryOGL> defaultImages_;
  std::shared_ptr<ci::image::ImageLibraryOGL> userImages_;
};

}  // namespace Ombrelquasite
