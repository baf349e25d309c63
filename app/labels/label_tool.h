// The logic of the label tool window without the window: the sorted labels
// list and its row table, the layers list, the selected label's parameters
// (with the kind change that replaces a label), creating, deleting, cloning,
// report tags appended to a label's text, and the label library's side of
// the label editor. The window implements LabelToolView; the report tag
// browser is reached through LabelTagBrowser. Questions and messages go
// through the prompter.
//
// The labels themselves are the label editor's (the current result view's);
// the tool keeps none. GUI thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "app/labels/label_editor.h"
#include "app/labels/library_label.h"
#include "engine/core/parameter_map.h"
#include "widgets/prompter.h"

namespace ci {
class UnitsManager;
}

namespace Ombrelquasite {

// What the tool shows, as the window provides it.
class LabelToolView {
 public:
  virtual ~LabelToolView() = default;
  // The labels list, sorted by caption: emptied, then one caption at a time;
  // each append answers the row the caption took.
  virtual void ClearLabelRows() = 0;
  virtual int AppendLabelRow(const std::wstring& caption) = 0;
  // Selects the row and scrolls it to the top.
  virtual void SelectLabelRow(int row) = 0;
  virtual std::vector<int> SelectedLabelRows() const = 0;
  // The layers list: its entries and which are selected.
  virtual void ShowLayers(const std::vector<std::wstring>& entries, const std::vector<bool>& selected) = 0;
  virtual std::vector<int> SelectedLayerRows() const = 0;
  virtual int LayerRowCount() const = 0;
  // The parameter panel: a new page (an empty list and map clear it), the
  // top page rebuilt from a map, and the map the user edits.
  virtual void ShowParameters(const std::vector<ci::ParameterMap>& descriptors, const ci::ParameterMap& map) = 0;
  virtual void ReplaceTopParameters(const ci::ParameterMap& map) = 0;
  virtual ci::ParameterMap PanelParameters() const = 0;
  virtual void FreezeDrawing() {}
  virtual void ThawDrawing() {}
};

// A report tag browser opened from the tool. Closing it only hides it.
class LabelTagBrowser {
 public:
  virtual ~LabelTagBrowser() = default;
  virtual bool IsShown() const = 0;
  virtual void Show() = 0;
};
// Opens a browser that calls `chosen` with the bare tag text ("path" or
// "path?args") of every tag the user selects in it.
using LabelTagBrowserFactory =
    std::function<std::unique_ptr<LabelTagBrowser>(std::function<void(const std::wstring&)> chosen)>;

// ---- the lists, as plain functions

// Position of each label in the collection -> its row in the list.
std::map<int, int> label_rows_of_positions(const std::vector<int>& rowTable);
// "Layer 0" .. "Layer <highest>" (the word translated).
std::vector<std::wstring> layer_entries(int highest);
// The highest layer of the labels, 0 without labels.
int highest_label_layer(const LabelGUIManager::LabelMap& labels);
// `count` flags, set for the selected rows.
std::vector<bool> layer_flags(std::size_t count, const std::vector<int>& selectedRows);
// Flags 0..n with only flag n set (none for a negative n).
std::vector<bool> only_layer_flags(int n);
// The one layer left visible when the visualization changes, from the
// views-playback settings: "never_hide_label_layer" (0 when missing) while
// "hide_labels_vc" is on (on when missing); -1 (leave the layers) when off.
int label_layer_kept_on_visualization_change(const ci::ParameterMap& viewsParams);
// The kinds whose text may name report tags: screen, world and directed.
bool label_kind_takes_tags(const std::string& kind);
// The label map of a new kind made from an old one: for each new-kind
// descriptor, the old value when the old kind describes the same "bind"
// with the same "type" (and the old map holds one); a value the old kind
// described with another type goes; then the new kind's defaults fill what
// is missing, keeping the rest of `fresh`.
ci::ParameterMap carry_label_values(const ci::ParameterMap& old, const ci::ParameterVectorRef& oldDescriptors,
                                    ci::ParameterMap fresh, const ci::ParameterVectorRef& newDescriptors);

class LabelToolController {
 public:
  // The view and the prompter must outlive the controller. `refresh`
  // repaints the main window (and the canvas); an empty one is skipped.
  LabelToolController(LabelToolView& view, VexalmorinthapelWidgets::Prompter& prompter,
                      std::function<void()> refresh);
  ~LabelToolController();
  LabelToolController(const LabelToolController&) = delete;
  LabelToolController& operator=(const LabelToolController&) = delete;

  void SetLabelManager(boost::shared_ptr<LabelGUIManager> editor) { editor_ = std::move(editor); }
  // Instead: asked for the current label editor before every operation (the
  // editors are made anew with each simulation). A new editor tells the tool
  // about selections made on the canvas.
  using EditorSource = std::function<boost::shared_ptr<LabelGUIManager>()>;
  void SetLabelManagerSource(EditorSource source) { source_ = std::move(source); }
  const boost::shared_ptr<LabelGUIManager>& GetLabelManager() const;
  // Asks the source; true when it gives another editor than before (a new
  // simulation, a cleared project): the window then shows the new labels.
  bool EditorChanged() const;
  void SetUnits(boost::shared_ptr<const ci::UnitsManager> units) { units_ = std::move(units); }
  void SetTagBrowserFactory(LabelTagBrowserFactory factory) { browserFactory_ = std::move(factory); }

  // The whole window from the label editor: the panel shows the one
  // selected label (else nothing), then both lists.
  void UpdateParametersPanel();
  void RefreshLabelList();
  void RefreshLayerList();
  // Row of the labels list -> position of its label in the collection.
  const std::vector<int>& RowTable() const { return rows_; }
  std::vector<LabelPtr> GetListSelectedLabels() const;

  // The user's actions.
  void OnLabelListSelected();
  void OnLayerListSelected();
  // False (after "Unable to create label; you must perform a simulation
  // first.") when no label could be made.
  bool CreateLabel(const std::string& kind);
  // Both ask first ("Attention"); No changes nothing.
  bool RemoveSelectedLabels();
  bool CloneSelectedLabels();
  void ShowOnlyLayer(int n);
  // One label selected, of a kind that takes tags.
  bool CanInsertTag() const;
  // "Insert tag into label": shows the open browser, or opens a new one
  // when there is none or the user closed it.
  void OpenTagBrowser();
  void CloseTagBrowser() { browser_.reset(); }
  LabelTagBrowser* GetTagBrowser() const { return browser_.get(); }
  // Appends "<tag>" to the one selected label's text.
  bool InsertTagIntoLabel(const std::wstring& tag);
  // After the panel wrote an edit into its map.
  void OnParameterChanged();

  // The label library's functions.
  bool GetLibraryLabelFromScene(LibraryLabel& value);
  void GetAllLabelsForLibrary(std::vector<LibraryLabel>& values);
  void AddLibraryLabelToScene(const LibraryLabel& value);

 private:
  const LabelPtr* SingleSelected() const;
  // The editor the source gives now (the set one without source).
  LabelGUIManager* Editor() const { return GetLabelManager().get(); }
  // Replaces the selected label by one of `newKind` carrying its values.
  void ChangeKind(const LabelPtr& label, const ci::ParameterMap& panelMap, const std::string& oldKind,
                  const std::string& newKind);
  void Refresh() const;
  // The question with the caption "Attention"; on Yes the editor's change.
  bool AskThenChange(const char* question, void (LabelGUIManager::*change)());
  struct Frozen;

  LabelToolView& view_;
  VexalmorinthapelWidgets::Prompter& prompter_;
  std::function<void()> refresh_;
  mutable boost::shared_ptr<LabelGUIManager> editor_;
  EditorSource source_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  boost::shared_ptr<const ci::UnitsManager> units_;
  LabelTagBrowserFactory browserFactory_;
  std::unique_ptr<LabelTagBrowser> browser_;
  std::vector<int> rows_;
  std::map<int, int> positions_;
};

}  // namespace Ombrelquasite
