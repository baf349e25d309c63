// The materials panel of the "Areas" page and the areas editor of the
// current construction: the panel's tool buttons pick the editor's material
// tools, every edit of the panel's material becomes the editor's current
// material (and, while modifying, the picked area's), and the modify-mode
// options apply a material to all areas of the same name or look, or one
// thickness to all areas.
#pragma once

#include <memory>

#include "app/drawing/material_matching.h"
#include "app/drawing/wx/graph_bridges.h"
#include "app/editors/cyclic_editor.h"

namespace VexalmorinthapelWidgets {

class VexalConstructionMaterialsPanel;

class VexalConstructionMaterialsBridge : public VexalGraph2DBridge<double> {
 public:
  using Material = ci::heat_conduction_2d::Material;

  // Binds on the panel and takes its callbacks. Messages go to the prompter
  // (the toolkit's boxes when null).
  explicit VexalConstructionMaterialsBridge(VexalConstructionMaterialsPanel* panel,
                                            std::shared_ptr<Prompter> prompter = nullptr);
  ~VexalConstructionMaterialsBridge() override;

  // The editor's picks show in the panel, its modify tool starts the
  // panel's modify mode; the panel shows the editor's current material. The
  // editor handed over before lets go of the panel.
  void SetGUIManager(std::shared_ptr<Manager> manager) override;
  // Undo and Redo leave modify mode when they change the picked area.
  void Undo() override;
  void Redo() override;

  // The panel's material becomes the editor's current one.
  void ApplyPanelMaterial();
  void ApplyToSameName(const Material& material);
  void ApplyToSameLook(const Material& material);
  // Not undoable; the owner and the editor's listeners are told.
  void ApplyThicknessToAll();
  void OnImageRemoved(int library, int image);
  // Areas and segments named like the map's "name" ("Material" without one)
  // take the map's values over their own; one undo step each.
  void SetMaterialFromParameters(const ci::ParameterMap& values);
  void OnModifyStarted();

 private:
  std::shared_ptr<ci::geometry::AreasGUIManager> Areas() const;
  void OnButton(wxCommandEvent& event);
  void OnChoiceSelected(wxCommandEvent& event);
  void OnTextEnter(wxCommandEvent& event);
  void OnEditFinished(wxEvent& event);
  // A kind chosen while an item is picked may not swap segment and area
  // kinds: false (with the warning, the panel back on the editor's
  // material) when refused.
  bool KindChangeAccepted();
  void ApplyToMatching(const MaterialPredicate& matches, const Material& material);
  void UndoOrRedo(bool redo);
  void Changed();

  VexalConstructionMaterialsPanel* panel_;
  std::shared_ptr<Prompter> prompter_;
};

}  // namespace VexalmorinthapelWidgets
