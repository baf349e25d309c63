// The "Material Library" tool window of the materials panel: the custom
// materials library ("Default materials", read-only, and "User materials")
// and the two standard tables, from which a material is computed and handed
// to the panel as soon as an input changes. Closing hides it and writes the
// user library file; so does its destruction.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/geometry/model/material.h"
#include "widgets/image_library_chooser.h"
#include "widgets/materials/material_editing.h"
#include "widgets/materials/material_library.h"
#include "widgets/materials/standard_tables.h"
#include "widgets/materials/wx/construction_materials_base.h"
#include "widgets/prompter.h"

namespace VexalmorinthapelWidgets {

class VexalConstructionMaterials : public VexalConstructionMaterialsBase {
 public:
  using Material = ci::heat_conduction_2d::Material;
  using SetMaterialFunction = std::function<void(const Material&)>;
  using GetMaterialFunction = std::function<bool(Material&)>;
  using CollectFunction = std::function<void(std::vector<Material>&)>;
  // The moisture condition question: true for 80 %, false for 50 %, none on Cancel.
  using HumidityAsker = std::function<std::optional<bool>(wxWindow* parent)>;

  static constexpr int kCustomPage = 0;
  static constexpr int kUni1745Page = 1;
  static constexpr int kUni10351Page = 2;

  VexalConstructionMaterials(wxWindow* parent, const std::wstring& dataFolder, const std::wstring& userFolder,
                             const std::vector<NamedImageLibrary>& images, SetMaterialFunction setMaterial,
                             GetMaterialFunction getMaterial, CollectFunction collectMaterials);
  // Writes the user library; a failure goes to standard error.
  ~VexalConstructionMaterials() override;

  void ForEachLibraryMaterial(const std::function<void(Material&)>& f);
  void ShowLibraryPageOnly();
  VexalTreeLibraryPanel<Material>* GetLibraryPanel() const { return m_treeLibraryPanel; }

  void SetPrompter(Prompter* prompter);
  void SetHumidityAsker(HumidityAsker asker);

  // The library panel's functions.
  void SendLibraryMaterial(const Material& material);
  bool GetCurrentMaterial(Material& material);
  void CollectProjectMaterials(std::vector<Material>& materials);

 protected:
  void OnClose(wxCloseEvent& event) override;
  void OnNotebookPageChanged(wxAuiNotebookEvent& event) override;
  void OnUni1745TypeSelected(wxCommandEvent& event) override;
  void OnFractile50Selected(wxCommandEvent& event) override { OnChoiceChanged(event); }
  void OnFractile90Selected(wxCommandEvent& event) override { OnChoiceChanged(event); }
  void OnUni1745DensityKillFocus(wxFocusEvent& event) override { OnValueKillFocus(event); }
  void OnUni1745DensityEnter(wxCommandEvent& event) override { OnValueEnter(event); }
  void OnUni1745MoistureKillFocus(wxFocusEvent& event) override { OnValueKillFocus(event); }
  void OnUni1745MoistureEnter(wxCommandEvent& event) override { OnValueEnter(event); }
  void OnComputeIso10456(wxCommandEvent& event) override;
  void OnUni10351TypeSelected(wxCommandEvent& event) override;
  void OnUni10351SubtypeSelected(wxCommandEvent& event) override;
  void OnUni10351DensityKillFocus(wxFocusEvent& event) override { OnValueKillFocus(event); }
  void OnUni10351DensityEnter(wxCommandEvent& event) override { OnValueEnter(event); }
  void OnUni10351MoistureKillFocus(wxFocusEvent& event) override { OnValueKillFocus(event); }
  void OnUni10351MoistureEnter(wxCommandEvent& event) override { OnValueEnter(event); }
  void OnUsageSelected(wxCommandEvent& event) override { OnChoiceChanged(event); }
  void OnDryChecked(wxCommandEvent& event) override { OnChoiceChanged(event); }

  void OnChoiceChanged(wxCommandEvent& event);
  void OnValueEnter(wxCommandEvent& event);
  void OnValueKillFocus(wxFocusEvent& event);
  void UpdateMaterial(bool force);
  double GetDesignConductivity() const;

 private:
  // An edit of the user's file writes it once the event that made it is
  // handled (several rows added at once write it once); a failure is told
  // once until a write succeeds again.
  void ScheduleUserLibrarySave();
  void SaveUserLibraryNow();
  // "The user materials library could not be saved." and the reason.
  std::wstring UserLibraryNotSavedText() const;
  void ShowResultsForPage();
  void ShowDensityRange(wxTextCtrl* density, wxStaticText* range, double min, double max, bool several);
  ImageLibraryList Images() const;

  Uni10351Table uni10351_;
  Uni1745Table uni1745_;
  std::wstring dataFolder_;
  std::wstring userFolder_;
  SetMaterialFunction setMaterial_;
  GetMaterialFunction getMaterial_;
  CollectFunction collectMaterials_;
  std::vector<NamedImageLibrary> images_;
  MaterialLibrary library_;
  LibraryRecomputeGate gate_;
  std::unique_ptr<Prompter> toolkitPrompter_;
  Prompter* prompter_;
  HumidityAsker humidityAsker_;
  bool saveScheduled_ = false;
  bool saveFailureTold_ = false;
};

}  // namespace VexalmorinthapelWidgets
