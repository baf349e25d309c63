// The multi-map and parameter-vector editors inside a parameter panel: the
// multi-map's Add and Remove, its list and notebook following each other,
// no controls outside the tabbed layout; the vector's labels, its values in
// element order after an edit and an unchanged value leaving the panel alone.
#include "widgets/params/wx/collection_editors.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cmath>

#include "widgets/params/testing/described_parameters.h"
#include "widgets/params/wx/descriptor_gui_factory.h"
#include "widgets/params/wx/params_panel.h"
#include "widgets/params/wx/simple_editors.h"
#include "widgets/wx/testing/gui_test_environment.h"
#include "widgets/wx/testing/modal_answers.h"

namespace VexalmorinthapelWidgets {
namespace {

using ci::ParameterMap;
using Descriptors = std::vector<ParameterMap>;
using Keys = std::vector<std::string>;
using testing::Click;
using testing::describe;

// Entries of "layer" are either a solid layer (thickness "t") or an air
// layer (resistance "r").
ParameterMap layer_descriptor() {
  // Each alternative repeats the bind "layer" and is told apart by its "__descriptor_name__". An
  // entry carries the same key, which is how it says whether its number is "t" or "r".
  ParameterMap solid = describe("layer", "parameter_map", {{"__descriptor_name__", std::string("solid")}});
  solid["parameter_map"] = Descriptors{describe("t", "double", {{"default", 0.1}})};
  ParameterMap air = describe("layer", "parameter_map", {{"__descriptor_name__", std::string("air")}});
  air["parameter_map"] = Descriptors{describe("r", "double", {{"default", 0.18}})};
  ParameterMap multi = describe("layer", "multi_map", {{"name", std::wstring(L"Layers")}});
  multi["parameter_map"] = Descriptors{solid, air};
  return multi;
}

// The name tag goes in with the number, so a test entry already states its alternative and does
// not depend on which one would be chosen for an untagged map.
ParameterMap solid(double t) { return {{"__descriptor_name__", std::string("solid")}, {"t", t}}; }
ParameterMap air(double r) { return {{"__descriptor_name__", std::string("air")}, {"r", r}}; }

// Lists the keys in the map's own order and skips the name tag, so the result holds the numbered
// entries alone and its size can be compared with the number of list rows.
Keys entry_keys(const ParameterMap& map) {
  Keys keys;
  for (const auto& [key, value] : map)
    if (key != "__descriptor_name__") keys.push_back(key);
  return keys;
}

// A number inside entry `entry` of a multi-map value; NaN when absent.
double number_in(const ParameterMap& multi, const char* entry, const char* key) {
  // NaN is unequal to every number, itself included, so a missing entry, a missing key or a value
  // of another type makes EXPECT_EQ fail instead of passing as zero.
  const auto e = multi.find(entry);
  if (e == multi.end()) return std::nan("");
  const auto* map = boost::any_cast<ParameterMap>(&e->second);
  // The default-made iterator only fills the variable when the entry is no map. The next line
  // tests the map pointer first, so that iterator is not compared with anything.
  const auto v = map ? map->find(key) : ParameterMap::const_iterator();
  if (!map || v == map->end()) return std::nan("");
  const auto* d = boost::any_cast<double>(&v->second);
  return d ? *d : std::nan("");
}

// Gives the rows from top to bottom. That order can differ from the map's: a row added last stays
// last here although its key sorts into the middle of the map.
Keys list_texts(wxListCtrl* list) {
  Keys texts;
  for (long i = 0; i < list->GetItemCount(); ++i) texts.push_back(list->GetItemText(i).ToStdString());
  return texts;
}

// Fixture with one frame and the panel made last on it. Tests push a descriptor and a value into
// the panel, work the real controls, then compare the list, the notebook, the stored map and the
// count of change callbacks.
class CollectionEditorsTest : public ::testing::Test {
 protected:
  // The frame is not shown. It serves as the parent that the panels need.
  void SetUp() override { frame_ = new wxFrame(nullptr, wxID_ANY, "collections", wxDefaultPosition, wxSize(700, 600)); }
  // Deleting the frame deletes its child windows too, so a panel still on it must not be deleted
  // separately.
  void TearDown() override { delete frame_; }

  // A panel whose nested maps go on notebook pages (layout style 1) unless
  // told otherwise.
  VexalParamsPanel* MakePanel(int layoutStyle = 1) {
    // The new panel replaces the one in panel_, and EditorOf and Stored read that pointer. A test
    // that makes a second panel therefore has to be done with the first.
    panel_ = new VexalParamsPanel(frame_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, 15, 0,
                                  layoutStyle, 5, 5, "VexalParamsPanel", VexalParamsPanelOptions());
    panel_->SetParameterChangedFunction([this] { ++changes_; });
    return panel_;
  }
  // Gives null both when the bind is unknown and when the editor has another type, so one
  // ASSERT_NE covers both. The pointer is borrowed from the panel's editor table. Pass a nested
  // panel to search its editors instead.
  template <class T>
  T* EditorOf(const std::string& bind, VexalParamsPanel* panel = nullptr) {
    auto& editors = (panel ? panel : panel_)->GetEditors();
    const auto it = editors.find(bind);
    return it == editors.end() ? nullptr : dynamic_cast<T*>(it->second.get());
  }
  // The last argument is the mask of states to change, so the item's other states, such as focus,
  // are left as they are.
  void Select(wxListCtrl* list, long item) { list->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED); }
  // A missing key makes at() throw and a value of another type makes the cast throw, so a wrongly
  // stored value ends the test instead of reading as an empty map.
  const ParameterMap& Stored(const char* bind) {
    return boost::any_cast<const ParameterMap&>(panel_->GetParameterMap().at(bind));
  }

  wxFrame* frame_ = nullptr;
  // Owned by frame_ as a child window. Two tests destroy it themselves before making the next
  // panel.
  VexalParamsPanel* panel_ = nullptr;
  // Counts change callbacks from every panel the test makes. Each test gets a fresh fixture, so it
  // starts at 0.
  int changes_ = 0;
};

// ---- multi-maps ------------------------------------------------------------------------

TEST_F(CollectionEditorsTest, AddTakesTheFirstFreeNumberWithDefaults) {
  // The numbers 1 and 3 leave a gap. The first free number is 2, whereas counting the entries
  // would give 3, which is taken, and going on from the highest would give 4.
  MakePanel()->PushParameterMap({layer_descriptor()}, {{"layer", ParameterMap{{"layer 1", solid(0.2)}, {"layer 3", air(0.3)}}}});
  auto* editor = EditorOf<MultiMapDescriptorGUI>("layer");
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(editor->GetList(), nullptr);
  EXPECT_EQ(list_texts(editor->GetList()), (Keys{"layer 1", "layer 3"}));

  Click(editor->GetAddButton());
  EXPECT_EQ(changes_, 0) << "the change is queued until the event is done";
  // No event loop runs in the test, so the queued change has to be carried out by hand.
  wxTheApp->ProcessPendingEvents();
  EXPECT_EQ(changes_, 1);
  // The list appends the new row at the bottom, while the map below has "layer 2" between the
  // other two. The two orders are checked separately for that reason.
  EXPECT_EQ(list_texts(editor->GetList()), (Keys{"layer 1", "layer 3", "layer 2"}));
  const ParameterMap& layers = Stored("layer");
  EXPECT_EQ(entry_keys(layers), (Keys{"layer 1", "layer 2", "layer 3"}));
  // The old entries keep their values; the new one holds the defaults of
  // the alternative it names.
  EXPECT_EQ(number_in(layers, "layer 1", "t"), 0.2);
  EXPECT_EQ(number_in(layers, "layer 3", "r"), 0.3);
  const auto& added = boost::any_cast<const ParameterMap&>(layers.at("layer 2"));
  // The test leaves open which alternative Add picks. It reads the tag of the new entry and
  // expects the matching default: 0.1 under "t" for solid, 0.18 under "r" for air.
  const std::string kind = ci::parameter_value<std::string>("__descriptor_name__", added);
  ASSERT_TRUE(kind == "solid" || kind == "air") << kind;
  EXPECT_EQ(number_in(layers, "layer 2", kind == "solid" ? "t" : "r"), kind == "solid" ? 0.1 : 0.18);
  // The search starts before the first row because of the -1. Row 2 is the third and newest one,
  // so Add also moves the selection to what it made.
  EXPECT_EQ(editor->GetList()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 2);
  ASSERT_NE(editor->GetNestedPanel()->GetFactory().GetNotebook(), nullptr);
  // One page for each entry: the two given ones and the added one.
  EXPECT_EQ(editor->GetNestedPanel()->GetFactory().GetNotebook()->GetPageCount(), 3u);
}

// Remove keeps the other entries' numbers: the survivor "layer 3" of three
// must outlive the enclosing panel's next merge.
TEST_F(CollectionEditorsTest, RemovedEntriesGoAndTheSurvivorStays) {
  MakePanel()->PushParameterMap(
      {layer_descriptor()},
      {{"layer", ParameterMap{{"layer 1", solid(0.2)}, {"layer 2", solid(0.25)}, {"layer 3", air(0.3)}}}});
  auto* editor = EditorOf<MultiMapDescriptorGUI>("layer");
  ASSERT_NE(editor, nullptr);

  Click(editor->GetRemoveButton());  // nothing selected
  // Running the queue here matters: a change wrongly queued by the click without a selection would
  // otherwise go uncounted until later.
  wxTheApp->ProcessPendingEvents();
  EXPECT_EQ(changes_, 0);
  EXPECT_EQ(entry_keys(Stored("layer")).size(), 3u);

  // Row 0 is picked twice. The first round removes "layer 1", "layer 2" moves up into row 0 and
  // goes in the second round, and "layer 3" is left.
  for (int k = 0; k < 2; ++k) {
    Select(editor->GetList(), 0);
    Click(editor->GetRemoveButton());
    wxTheApp->ProcessPendingEvents();
  }
  EXPECT_EQ(changes_, 2);
  EXPECT_EQ(list_texts(editor->GetList()), (Keys{"layer 3"}));
  EXPECT_EQ(entry_keys(Stored("layer")), (Keys{"layer 3"}));

  // A copy of the root is pushed back, so the panel merges its own stored value with the
  // descriptor again. A survivor renumbered or filled up from the descriptor would show in the
  // checks that follow.
  const ParameterMap root = panel_->GetParameterMap();
  panel_->PushParameterMap({layer_descriptor()}, root);
  // Looked up again because the push may have made new editors, which would leave the earlier
  // pointer stale.
  editor = EditorOf<MultiMapDescriptorGUI>("layer");
  EXPECT_EQ(entry_keys(Stored("layer")), (Keys{"layer 3"}));
  EXPECT_EQ(list_texts(editor->GetList()), (Keys{"layer 3"}));
  EXPECT_EQ(number_in(Stored("layer"), "layer 3", "r"), 0.3);

  // Removing the last entry must leave an empty map under "layer", not drop the key: Stored would
  // throw if the key were gone.
  Select(editor->GetList(), 0);
  Click(editor->GetRemoveButton());
  wxTheApp->ProcessPendingEvents();
  EXPECT_EQ(editor->GetList()->GetItemCount(), 0);
  EXPECT_TRUE(entry_keys(Stored("layer")).empty());
}

TEST_F(CollectionEditorsTest, ListItemAndNotebookPageFollowEachOther) {
  MakePanel()->PushParameterMap(
      {layer_descriptor()},
      {{"layer", ParameterMap{{"layer 1", solid(0.2)}, {"layer 2", air(0.25)}, {"layer 3", solid(0.3)}}}});
  auto* editor = EditorOf<MultiMapDescriptorGUI>("layer");
  ASSERT_NE(editor, nullptr);
  wxNotebook* pages = editor->GetNestedPanel()->GetFactory().GetNotebook();
  ASSERT_NE(pages, nullptr);
  ASSERT_EQ(pages->GetPageCount(), 3u);

  // Row and page share one index: selecting row 2 has to turn to page 2, and turning to page 0 has
  // to select row 0.
  Select(editor->GetList(), 2);
  EXPECT_EQ(pages->GetSelection(), 2);
  // SetSelection sends the page-changed events, which ChangeSelection would not, so the editor
  // hears of the turn as it would from a click on the tab.
  pages->SetSelection(0);
  EXPECT_EQ(editor->GetList()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 0);
  EXPECT_EQ(changes_, 0) << "turning pages edits nothing";
}

// In place and as a popup the multi-map shows nothing; its value is still
// conformed and kept.
TEST_F(CollectionEditorsTest, MultiMapOutsideTheTabbedLayoutHasNoControls) {
  // Style 1 is the tabbed layout used by the other multi-map tests. These are the two remaining
  // cases.
  for (const int style : {0, 2}) {
    SCOPED_TRACE(style);
    MakePanel(style)->PushParameterMap({layer_descriptor()}, {{"layer", ParameterMap{{"layer 1", solid(0.2)}}}});
    auto* editor = EditorOf<MultiMapDescriptorGUI>("layer");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetList(), nullptr);
    EXPECT_EQ(editor->GetNestedPanel(), nullptr);
    EXPECT_EQ(entry_keys(Stored("layer")), (Keys{"layer 1"}));
    // A string cannot be a multi-map value. The editor has to turn it into a map even though it
    // has no controls to show one.
    editor->SetValue(std::string("not a map"));
    EXPECT_TRUE(boost::any_cast<ParameterMap>(&editor->GetValue()));
    // Destroying a child window deletes it at once, so the next round starts with no panel left on
    // the frame.
    panel_->Destroy();
  }
}

// ---- parameter vectors -------------------------------------------------------------------

ParameterMap vector_descriptor(const wchar_t* elementName) {
  // For a vector, "parameter_map" holds the one descriptor shared by the elements, not a list of
  // alternatives as for a multi-map. Its name becomes the first part of each element's label.
  ParameterMap v = describe("v", "parameter_vector");
  v["parameter_map"] = describe("x", "double", {{"name", std::wstring(elementName)}});
  return v;
}

// Element i is named by the i-th letter from A and has the value i: element 0 is "A" with 0.0,
// element 10 is "K" with 10.0. A value out of place is then visible from its index.
std::vector<boost::any> named_elements(int count) {
  std::vector<boost::any> elements;
  for (int i = 0; i < count; ++i)
    elements.push_back(ParameterMap{{"name", std::wstring(1, wchar_t(L'A' + i))}, {"value", double(i)}});
  return elements;
}

// ChangeValue sends no text event, so the edit is taken up through the focus event alone.
// ProcessWindowEvent handles that event before it returns, and the result can be checked straight
// after.
void TypeAndLeave(wxTextCtrl* text, const wxString& value) {
  text->ChangeValue(value);
  wxFocusEvent e(wxEVT_KILL_FOCUS, text->GetId());
  e.SetEventObject(text);
  text->ProcessWindowEvent(e);
}

TEST_F(CollectionEditorsTest, VectorElementsAreLabelledByName) {
  struct Case {
    const wchar_t* elementDescriptorName;
    const wchar_t* label;
  };
  // With an element name the label joins both parts, "Layer - A". With an empty one it is the
  // element's own name, without a stray dash.
  for (const Case& c : {Case{L"Layer", L"Layer - A"}, Case{L"", L"A"}}) {
    MakePanel(0)->PushParameterMap({vector_descriptor(c.elementDescriptorName)}, {{"v", named_elements(2)}});
    auto* editor = EditorOf<ParameterVectorDescriptorGUI>("v");
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->GetNestedPanel(), nullptr);
    // The nested panel binds its editors to the element's index written as text, so "0" is element
    // A and "1" is element B.
    auto* first = EditorOf<DoubleDescriptorGUI>("0", editor->GetNestedPanel());
    auto* second = EditorOf<DoubleDescriptorGUI>("1", editor->GetNestedPanel());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ci::parameter_value<std::wstring>("name", first->GetDescriptor()), std::wstring(c.label));
    // The text is read back as a number, so the check does not depend on how many decimals the
    // field shows.
    double shown = 0;
    EXPECT_TRUE(second->GetTextCtrl()->GetValue().ToDouble(&shown));
    EXPECT_EQ(shown, 1.0);
    panel_->Destroy();
  }
}

// Eleven elements: after an edit the value is the element values in element
// order, "10" after "9".
TEST_F(CollectionEditorsTest, AnEditGivesTheValuesInElementOrder) {
  // The binds are text, and as text "10" sorts before "2". Eleven elements are the fewest with
  // which values gathered in bind order would come out wrong.
  MakePanel(0)->PushParameterMap({vector_descriptor(L"Layer")}, {{"v", named_elements(11)}});
  auto* editor = EditorOf<ParameterVectorDescriptorGUI>("v");
  ASSERT_NE(editor, nullptr);
  auto* fifth = EditorOf<DoubleDescriptorGUI>("4", editor->GetNestedPanel());
  ASSERT_NE(fifth, nullptr);
  TypeAndLeave(fifth->GetTextCtrl(), "40");
  // Unlike the multi-map's buttons, a field edit reports its change at once, with no pending
  // events to run.
  EXPECT_EQ(changes_, 1);
  // After the edit the elements are plain doubles, no longer maps with "name" and "value": 0, 1,
  // 2, 3, 40, 5 and so on up to 10.
  const auto& values = boost::any_cast<const std::vector<boost::any>&>(panel_->GetParameterMap().at("v"));
  ASSERT_EQ(values.size(), 11u);
  for (std::size_t i = 0; i < values.size(); ++i)
    EXPECT_EQ(boost::any_cast<double>(values[i]), i == 4 ? 40.0 : double(i)) << i;
}

// The same names and values (an element without "value" included) leave the
// nested panel's editors in place; a changed name rebuilds them.
TEST_F(CollectionEditorsTest, AnUnchangedVectorLeavesThePanelAlone) {
  std::vector<boost::any> elements = named_elements(2);
  elements.push_back(ParameterMap{{"name", std::wstring(L"C")}});
  MakePanel(0)->PushParameterMap({vector_descriptor(L"Layer")}, {{"v", elements}});
  auto* editor = EditorOf<ParameterVectorDescriptorGUI>("v");
  ASSERT_NE(editor, nullptr);
  // Kept only for comparing addresses. After a rebuild it must not be followed.
  const ParamDescriptorGUI* before = EditorOf<DoubleDescriptorGUI>("0", editor->GetNestedPanel());
  ASSERT_NE(before, nullptr);

  editor->SetValue(elements);
  EXPECT_EQ(EditorOf<DoubleDescriptorGUI>("0", editor->GetNestedPanel()), before);

  // The value stays 0.0 and only the name goes from A to Z, so the rebuild checked here comes from
  // the name alone.
  elements[0] = ParameterMap{{"name", std::wstring(L"Z")}, {"value", 0.0}};
  editor->SetValue(elements);
  auto* rebuilt = EditorOf<DoubleDescriptorGUI>("0", editor->GetNestedPanel());
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", rebuilt->GetDescriptor()), L"Layer - Z");
}

// A results list that a run left empty says why instead of standing as an
// empty box, and the text goes once elements arrive.
TEST_F(CollectionEditorsTest, AnEmptyVectorShowsItsReason) {
  ParameterMap descriptor = vector_descriptor(L"Layer");
  // The reason is opt-in: the text control exists only when the descriptor has this key, as the
  // last check of the test shows.
  descriptor["empty_text"] = std::wstring(L"No table: no couple.");
  MakePanel(0)->PushParameterMap({descriptor}, {{"v", std::vector<boost::any>()}});
  auto* editor = EditorOf<ParameterVectorDescriptorGUI>("v");
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(editor->GetEmptyText(), nullptr);
  EXPECT_TRUE(editor->GetEmptyText()->IsShown());
  EXPECT_EQ(editor->GetEmptyText()->GetLabel(), "No table: no couple.");

  // One element is enough to hide the text, and its editor appears in the nested panel under "0".
  editor->SetValue(named_elements(1));
  EXPECT_FALSE(editor->GetEmptyText()->IsShown());
  EXPECT_NE(EditorOf<DoubleDescriptorGUI>("0", editor->GetNestedPanel()), nullptr);
  // Emptying the vector again brings the text back, so it must be hidden while there are elements,
  // not deleted.
  editor->SetValue(std::vector<boost::any>());
  EXPECT_TRUE(editor->GetEmptyText()->IsShown());

  panel_->Destroy();
  MakePanel(0)->PushParameterMap({vector_descriptor(L"Layer")}, {{"v", std::vector<boost::any>()}});
  EXPECT_EQ(EditorOf<ParameterVectorDescriptorGUI>("v")->GetEmptyText(), nullptr) << "no reason, no text";
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
