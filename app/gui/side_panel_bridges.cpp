/*
 * Joins the four side panels to the editors of the current drawing through one bridge per panel.
 * The constructor builds the bridges over panels it does not own and wires the owner's callbacks
 * into them. ApplySettings then gives the panels units, folders and library windows, and HandOver
 * points each bridge at its editor. After that, undo, keyboard entry and the boundary refresh go
 * through the bridges, while resetting tools and hiding library windows act on the panels
 * directly.
 */
#include "app/gui/side_panel_bridges.h"

#include "app/canvas/canvas_editors.h"
#include "app/drawing/wx/boundary_bridge.h"
#include "app/drawing/wx/graph_bridges.h"
#include "app/drawing/wx/materials_bridge.h"
#include "app/main_window/library_folders.h"
#include "app/startup/settings.h"
#include "engine/core/image/image_library.h"
#include "engine/core/shared_bridge.h"
#include "engine/core/translate.h"
#include "widgets/boundary/wx/boundary_panel.h"
#include "widgets/wx/construction_materials_panel.h"
#include "widgets/wx/primitives_panel.h"

namespace Ombrelquasite {

using namespace VexalmorinthapelWidgets;

SidePanelBridges::SidePanelBridges(SidePanels panels,
                                   const std::vector<ci::heat_conduction_2d::ClimaticCountry>& climate,
                                   Prompter& prompter, SidePanelCallbacks callbacks)
    : panels_(panels),
      defaultImages_(std::make_shared<ci::image::ImageLibraryOGL>(true)),
      userImages_(std::make_shared<ci::image::ImageLibraryOGL>(false)) {
  // The prompter outlives the bridges: they only borrow it.
  primitives_ = std::make_unique<VexalGraph2DPrimitivesBridge>(panels_.lines,
                                                               std::shared_ptr<Prompter>(&prompter, [](Prompter*) {}));
  closedPaths_ = std::make_unique<VexalGraph2DClosedPathsBridge>(panels_.elements);
  VexalConstructionMaterialsPanel& materials = *panels_.materials;
  materials.SetPrompter(&prompter);
  // The empty deleter lets the bridge hold a shared_ptr without ever deleting the prompter, which
  // belongs to the caller.
  materials_ = std::make_unique<VexalConstructionMaterialsBridge>(
      panels_.materials, std::shared_ptr<Prompter>(&prompter, [](Prompter*) {}));
  // Passed as a copy, because the boundary bridge takes the same callback below; moving it here
  // would leave that one without a reliable target. The callbacks used only once are moved.
  materials_->SetChangedCallback(callbacks.drawingChanged);
  panels_.boundary->SetPrompter(&prompter);
  boundary_ = std::make_unique<VexalBoundaryBridge>(panels_.boundary, climate,
                                                    std::shared_ptr<Prompter>(&prompter, [](Prompter*) {}));
  boundary_->UseReducedLayout();
  boundary_->SetChangedCallback(callbacks.drawingChanged);
  boundary_->SetEditedCallback(std::move(callbacks.boundaryEdited));
  materials.layoutChangedCallback = std::move(callbacks.layoutChanged);
  materials.usedMaterialsSource = std::move(callbacks.usedMaterials);
  // This program shows neither the flow direction nor the vapour rows, and
  // keeps only the two current cavity kinds.
  materials.ConfigureChoices(false, true);
  materials.EnableDynamicProperties();
}

// Defaulted here and not in the header, where the bridge classes are only forward declared:
// unique_ptr needs the complete types to delete them.
SidePanelBridges::~SidePanelBridges() = default;

void SidePanelBridges::ApplySettings(const Settings& settings, const std::wstring& programFolder,
                                     const std::wstring& userDataFolder, std::shared_ptr<const ci::UnitsManager> units,
                                     const boost::shared_ptr<ci::image::ImageLibraryOGL>& projectImages) {
  VexalConstructionMaterialsPanel& materials = *panels_.materials;
  // The boundary bridge gets a copy of the pointer first, since the next use moves it away.
  boundary_->SetUnits(units);
  materials.SetUnits(std::move(units));
  const LibraryFolders folders = library_folders(settings, programFolder, userDataFolder);
  materials.SetFolders(folders.data, folders.user, folders.fonts);
  // The final 2 is a zero-based index into this list, so the user's images are the current
  // library; reordering the entries means changing it too. The project's library is held by a
  // boost pointer and is converted to a std one to fit the list.
  materials.CreateLibraryWindow(
      {{ci::translate("Project images"), ci::std_shared(boost::shared_ptr<ci::image::ImageLibrary>(projectImages))},
       {ci::translate("Default material library images"), defaultImages_},
       {ci::translate("User material library images"), userImages_}},
      2);
  materials.SetOneClickSend(material_one_click_send(settings) ? 1 : 0);
  panels_.boundary->SetFolders(folders.data, folders.user, folders.fonts);
  panels_.boundary->CreateLibraryWindow();
}

void SidePanelBridges::HandOver(const CanvasEditors& editors) {
  primitives_->SetGUIManager(editors.construction);
  closedPaths_->SetGUIManager(editors.elements);
  materials_->SetGUIManager(editors.areas);
  boundary_->SetGUIManager(editors.boundary);
}

void SidePanelBridges::RefreshBoundaryPanel() { boundary_->RefreshPanel(); }

void SidePanelBridges::ResetTools() {
  panels_.lines->ResetToolButtons();
  panels_.elements->ResetToolButtons();
  panels_.materials->ResetControls();
  panels_.boundary->ResetToolButtons();
}

// Hides both library windows whichever page was turned to.
void SidePanelBridges::PageChanged() {
  panels_.materials->HideLibraryWindow();
  panels_.boundary->HideLibraryWindow();
}

void SidePanelBridges::OpenKeyboardEntry() { primitives_->UseKeyboard(); }

// Page numbers follow the notebook's order, so (2, true) redoes through the materials bridge and
// page 4 returns false. True means only that the page has a bridge, not that there was a step to
// undo.
bool SidePanelBridges::UndoOnPage(int page, bool redo) {
  VexalGraph2DBridge<double>* bridge = nullptr;
  switch (page) {
    case 0:
      bridge = primitives_.get();
      break;
    case 1:
      bridge = closedPaths_.get();
      break;
    case 2:
      bridge = materials_.get();
      break;
    case 3:
      bridge = boundary_.get();
      break;
    default:
      return false;
  }
  // The bridge is set here, as pages without one have already returned.
  redo ? bridge->Redo() : bridge->Undo();
  return true;
}

}  // namespace Ombrelquasite
