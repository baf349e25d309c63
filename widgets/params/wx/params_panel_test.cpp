// The parameter panel with its editors on a display: edits typed, entered,
// left, ticked and chosen as a user would (events sent to the handlers) must
// reach the maps in SI units, the layout must follow the factory's table,
// and the owner must see every edit after the panel's maps agree.
#include "widgets/params/wx/params_panel.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/gbsizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include "engine/core/parameter_descriptor.h"
#include "widgets/params/wx/descriptor_gui_factory.h"
#include "widgets/params/wx/parameter_map_editor.h"
#include "widgets/params/wx/params_dialogs.h"
#include "widgets/params/wx/simple_editors.h"
#include "widgets/params/testing/described_parameters.h"
#include "widgets/wx/testing/gui_test_environment.h"
#include "widgets/wx/testing/modal_answers.h"

namespace VexalmorinthapelWidgets {
namespace {

using ci::ParameterMap;
using Descriptors = std::vector<ParameterMap>;

using testing::describe;
using testing::si;
using testing::Choose;

// Typing into a field and leaving it (or pressing Enter), as the toolkit
// reports it.
void Type(wxTextCtrl* text, const wxString& value) { text->ChangeValue(value); }
void Leave(wxTextCtrl* text) {
  wxFocusEvent e(wxEVT_KILL_FOCUS, text->GetId());
  e.SetEventObject(text);
  text->ProcessWindowEvent(e);
}
void Enter(wxTextCtrl* text) {
  wxCommandEvent e(wxEVT_TEXT_ENTER, text->GetId());
  e.SetEventObject(text);
  text->ProcessWindowEvent(e);
}
void Tick(wxCheckBox* box, bool on) {
  box->SetValue(on);
  wxCommandEvent e(wxEVT_CHECKBOX, box->GetId());
  e.SetEventObject(box);
  e.SetInt(on);
  box->ProcessWindowEvent(e);
}

class ParamsPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_ = new wxFrame(nullptr, wxID_ANY, "panel test", wxDefaultPosition, wxSize(700, 500));
    panel_ = MakePanel(VexalParamsPanelOptions());
  }
  void TearDown() override { delete frame_; }

  VexalParamsPanel* MakePanel(const VexalParamsPanelOptions& options) {
    return new VexalParamsPanel(frame_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, 15, 0, 0, 5, 5,
                                "VexalParamsPanel", options);
  }
  template <class Editor>
  Editor* EditorOf(const std::string& bind, VexalParamsPanel* panel = nullptr) {
    const auto& editors = (panel ? panel : panel_)->GetEditors();
    const auto it = editors.find(bind);
    return it == editors.end() ? nullptr : dynamic_cast<Editor*>(it->second.get());
  }
  wxGBPosition CellOf(wxWindow* window) { return Grid()->GetItemPosition(window); }
  wxGridBagSizer* Grid() {
    auto* vertical = panel_->GetSizer();
    auto* horizontal = vertical->GetItem(static_cast<size_t>(0))->GetSizer();
    for (auto* item : horizontal->GetChildren())
      if (auto* grid = dynamic_cast<wxGridBagSizer*>(item->GetSizer())) return grid;
    return nullptr;
  }

  wxFrame* frame_ = nullptr;
  VexalParamsPanel* panel_ = nullptr;
};

// "irregular_spectrum" gets no editor and no row; an unknown type gets an
// editor without controls; "double" and "plot" under one bind make one
// editor moved one column right with the alternatives choice in column 1,
// whose id is the number of choices before it.
TEST_F(ParamsPanelTest, FactoryTable) {
  ParameterMap plot = describe("v", "plot");
  const Descriptors list{describe("a", "gained_color"), describe("a", "double"), describe("s", "irregular_spectrum"),
                         describe("n", "int"), describe("m", "mystery"), describe("v", "double", {{"default", 1.0}}),
                         plot};
  panel_->PushParameterMap(list, ParameterMap{{"a", 2.0}});
  EXPECT_FALSE(panel_->GetEditors().count("s"));
  ASSERT_TRUE(panel_->GetEditors().count("m"));
  EXPECT_EQ(panel_->GetEditors().at("m")->GetRowsUsed(), 0);
  auto* n = EditorOf<IntDescriptorGUI>("n");
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(CellOf(n->GetTextCtrl()), wxGBPosition(1, 1));  // right after the first group's row

  auto* v = EditorOf<DoubleDescriptorGUI>("v");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(CellOf(v->GetTextCtrl()), wxGBPosition(2, 2));
  ASSERT_EQ(panel_->GetAlternativeChoices().size(), 2u);
  const auto& [editor, choice] = panel_->GetAlternativeChoices().at(1);
  EXPECT_EQ(editor.get(), v);
  EXPECT_EQ(choice->GetId(), 1);
  EXPECT_EQ(CellOf(choice), wxGBPosition(2, 1));
  EXPECT_EQ(choice->GetString(0), "double");
  EXPECT_EQ(choice->GetString(1), "plot");
  EXPECT_EQ(choice->GetSelection(), 0);
  EXPECT_EQ(panel_->GetAlternativeChoices().at(0).second->GetString(0), "Color");
}

// Numbers are taken as typed (leading number, bounds) and stored from the
// shown text; a unit shows the display value and stores SI in single
// precision; an int field that normalises to what it showed stores nothing.
TEST_F(ParamsPanelTest, NumberFieldsCommitWhatTheyShow) {
  const Descriptors list{
      describe("bounded", "double", {{"min", 0.0}, {"max", 10.0}, {"format", std::wstring(L"%.1f")}}),
      describe("length", "double", {{"unit", std::wstring(L"mm")}, {"format", std::wstring(L"%.1f")}}),
      describe("count", "int", {{"control_type", std::string("slider")}, {"max", 50}})};
  panel_->SetUnitsManager(si());
  int changes = 0;
  panel_->SetParameterChangedFunction([&changes] { ++changes; });
  panel_->PushParameterMap(list, ParameterMap{{"bounded", 1.0}, {"length", 0.002}, {"count", 7}});

  auto* bounded = EditorOf<DoubleDescriptorGUI>("bounded");
  Type(bounded->GetTextCtrl(), "12abc");
  Leave(bounded->GetTextCtrl());
  EXPECT_EQ(bounded->GetTextCtrl()->GetValue(), "10.0");
  EXPECT_EQ(boost::any_cast<double>(panel_->GetParameterMap().at("bounded")), 10.0);

  auto* length = EditorOf<DoubleDescriptorGUI>("length");
  EXPECT_EQ(length->GetTextCtrl()->GetValue(), "2.0");
  EXPECT_EQ(length->GetUnitLabel()->GetLabel(), "mm");
  Type(length->GetTextCtrl(), "3");
  Enter(length->GetTextCtrl());  // no OK button around: commits at once
  EXPECT_EQ(boost::any_cast<double>(panel_->GetParameterMap().at("length")), 0.0030000000260770321);

  auto* count = EditorOf<IntDescriptorGUI>("count");
  EXPECT_EQ(count->GetSlider()->GetValue(), 7);
  changes = 0;
  Type(count->GetTextCtrl(), "7.9");
  Leave(count->GetTextCtrl());
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(count->GetTextCtrl()->GetValue(), "7.9");
  EXPECT_EQ(boost::any_cast<int>(panel_->GetParameterMap().at("count")), 7);
}

// Narrow text stays narrow until edited; a choice stores its narrow text; a
// check box its state.
// A panel filled before it has units shows them once it gets them, and
// shows its values again when the system in force changes: the results
// panel's lengths (stored in metres, shown in "mm") never keep metres under
// the millimetre label.
TEST_F(ParamsPanelTest, UnitsGivenLaterShowWhatIsShownAgain) {
  const std::vector<ParameterMap> list{
      describe("bf", "double", {{"unit", std::wstring(L"mm")}, {"format", std::wstring(L"%.2f")}})};
  panel_->PushParameterMap(list, ParameterMap{{"bf", 0.06}});
  EXPECT_EQ(EditorOf<DoubleDescriptorGUI>("bf")->GetTextCtrl()->GetValue(), "0.06") << "no units: as stored";
  const auto units = std::make_shared<ci::UnitsManager>();
  units->SetSystem(L"SI");
  panel_->SetUnitsManager(units);
  EXPECT_EQ(EditorOf<DoubleDescriptorGUI>("bf")->GetTextCtrl()->GetValue(), "60.00");
  EXPECT_EQ(EditorOf<DoubleDescriptorGUI>("bf")->GetUnitLabel()->GetLabel(), "mm");
  units->SetSystem(L"US");
  panel_->SetUnitsManager(units);
  EXPECT_EQ(EditorOf<DoubleDescriptorGUI>("bf")->GetTextCtrl()->GetValue(), "2.36");
  EXPECT_EQ(EditorOf<DoubleDescriptorGUI>("bf")->GetUnitLabel()->GetLabel(), "in.");
  EXPECT_DOUBLE_EQ(boost::any_cast<double>(panel_->GetParameterMap().at("bf")), 0.06) << "the value stays stored";
}

TEST_F(ParamsPanelTest, TextChoiceAndCheckBox) {
  ParameterMap choice = describe("level", "choice");
  choice["choices"] = ci::DescriptorChoices{{L"Low", "l"}, {L"High", "h"}};
  const Descriptors list{describe("title", "string"), choice, describe("on", "bool")};
  panel_->PushParameterMap(list, ParameterMap{{"title", std::string("caf\xc3\xa9")}, {"level", std::string("h")}});
  EXPECT_EQ(panel_->GetParameterMap().at("title").type(), typeid(std::string));
  auto* title = EditorOf<StringDescriptorGUI>("title");
  EXPECT_EQ(title->GetTextCtrl()->GetValue(), wxString::FromUTF8("caf\xc3\xa9"));
  Type(title->GetTextCtrl(), "tea");
  Enter(title->GetTextCtrl());
  EXPECT_EQ(boost::any_cast<std::wstring>(panel_->GetParameterMap().at("title")), L"tea");

  auto* level = EditorOf<ChoiceDescriptorGUI>("level");
  EXPECT_EQ(level->GetChoice()->GetSelection(), 1);
  Choose(level->GetChoice(), 0);
  EXPECT_EQ(boost::any_cast<std::string>(panel_->GetParameterMap().at("level")), "l");

  auto* on = EditorOf<BoolDescriptorGUI>("on");
  EXPECT_FALSE(on->GetCheckBox()->GetValue());
  Tick(on->GetCheckBox(), true);
  EXPECT_TRUE(boost::any_cast<bool>(panel_->GetParameterMap().at("on")));
}

// A read-only text is read whole: a field of one line grows to hold it, a
// field of several lines keeps its width and wraps it (grown to the length
// of a sentence, it widened its column and pushed every other value of the
// results out of sight).
TEST_F(ParamsPanelTest, ReadOnlyTextsAreReadWhole) {
  const std::wstring sentence(120, L'x');
  const struct {
    const char* what;
    ci::math::vec2<int> size;  // (0, 0): none given
    bool grows;
  } cases[] = {{"one line", {0, 0}, true}, {"several lines", {200, 80}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ParameterMap d = describe("note", "string", {{"read_only", true}});
    if (c.size.x > 0) d["size"] = c.size;
    panel_->PushParameterMap({d}, ParameterMap{{"note", sentence}});
    wxTextCtrl* text = EditorOf<StringDescriptorGUI>("note")->GetTextCtrl();
    EXPECT_EQ(text->IsMultiLine(), !c.grows);
    const int whole = text->GetSizeFromTextSize(text->GetTextExtent(sentence).x).x;
    if (c.grows) {
      EXPECT_GE(text->GetMinSize().x, whole);
    } else {
      EXPECT_EQ(text->GetMinSize().x, 200);
    }
  }
}

// An editor made without a change callback (only ever used to conform
// values) must not throw when asked to report.
TEST_F(ParamsPanelTest, EditorWithoutCallbackReportsNothing) {
  auto editor = CreateParamDescriptorGUI(describe("x", "double"), nullptr, nullptr, -1, wxString());
  ASSERT_TRUE(editor);
  EXPECT_NO_THROW(editor->NotifyChanged());
}

// Undescribed keys are dropped; after every edit the bound map equals the
// root map, and the owner's function runs before that copy is made.
TEST_F(ParamsPanelTest, BoundMapFollowsEveryEdit) {
  const Descriptors list{describe("a", "double"), describe("b", "int")};
  auto bound = std::make_shared<ParameterMap>(ParameterMap{{"a", 1.0}, {"b", 2}, {"junk", 3}});
  panel_->PushParameterMap(list, *bound);
  EXPECT_FALSE(panel_->GetParameterMap().count("junk"));
  panel_->SetParameterMap(bound);
  double seenByOwner = 0.0;
  panel_->SetParameterChangedFunction([&] { seenByOwner = boost::any_cast<double>(bound->at("a")); });
  auto* a = EditorOf<DoubleDescriptorGUI>("a");
  Type(a->GetTextCtrl(), "4.5");
  Leave(a->GetTextCtrl());
  EXPECT_EQ(seenByOwner, 1.0);
  EXPECT_EQ(boost::any_cast<double>(bound->at("a")), 4.5);
  EXPECT_EQ(bound->size(), panel_->GetParameterMap().size());
}

// CommitAll stores every visible number as shown (0.123456 with "%.2f" is
// 0.12) and leaves invisible entries alone.
TEST_F(ParamsPanelTest, CommitAllStoresVisibleNumbersAsShown) {
  const Descriptors list{describe("shown", "double"), describe("hidden", "double", {{"visible", false}})};
  panel_->PushParameterMap(list, ParameterMap{{"shown", 0.123456}, {"hidden", 0.654321}});
  const ParameterMap& root = panel_->CommitAll();
  EXPECT_EQ(boost::any_cast<double>(root.at("shown")), 0.12);
  EXPECT_EQ(boost::any_cast<double>(root.at("hidden")), 0.654321);
}

// A map that no longer fits the page rebuilds it; new numbers only refill it.
TEST_F(ParamsPanelTest, LoadRebuildsOnlyWhenTheMapDoesNotFit) {
  const Descriptors list{describe("a", "double", {{"default", 0.0}})};
  panel_->PushParameterMap(list, ParameterMap{{"a", 1.0}});
  const auto before = panel_->GetEditors().at("a");
  panel_->LoadParameterMap(ParameterMap{{"a", 2.0}});
  EXPECT_EQ(panel_->GetEditors().at("a"), before);
  EXPECT_EQ(EditorOf<DoubleDescriptorGUI>("a")->GetTextCtrl()->GetValue(), "2.00");
  panel_->LoadParameterMap(ParameterMap{{"a", ParameterMap{}}});
  EXPECT_NE(panel_->GetEditors().at("a"), before);
  EXPECT_EQ(boost::any_cast<double>(panel_->GetParameterMap().at("a")), 0.0);  // refitted to the default
}

// Choosing another plain alternative stores its "default"; the page is
// rebuilt once the choice's event is over.
TEST_F(ParamsPanelTest, AlternativeChoiceStoresTheDefault) {
  const Descriptors list{describe("v", "double", {{"default", 1.5}}), describe("v", "int", {{"default", 4}})};
  panel_->PushParameterMap(list, ParameterMap{{"v", 2.5}});
  ASSERT_EQ(panel_->GetAlternativeChoices().size(), 1u);
  Choose(panel_->GetAlternativeChoices().at(0).second, 1);
  wxTheApp->ProcessPendingEvents();
  EXPECT_EQ(boost::any_cast<int>(panel_->GetParameterMap().at("v")), 4);
  ASSERT_NE(EditorOf<IntDescriptorGUI>("v"), nullptr);
  EXPECT_EQ(panel_->GetAlternativeChoices().at(0).second->GetSelection(), 1);
}

// A group tree that holds only its root is hidden; nested maps show it, and
// selecting a node shows that node's page with its values.
TEST_F(ParamsPanelTest, GroupTreeShowsNestedPages) {
  VexalParamsPanelOptions options;
  options.treeFlag = 1;
  auto* tree = MakePanel(options);
  tree->PushParameterMap({describe("a", "double")}, ParameterMap{});
  EXPECT_FALSE(tree->GetGroupTree()->IsShown());

  ParameterMap nested = describe("n", "parameter_map");
  nested["parameter_map"] = Descriptors{describe("x", "int")};
  tree->PushParameterMap({describe("a", "double"), nested}, ParameterMap{{"n", ParameterMap{{"x", 5}}}});
  wxTreeCtrl* groups = tree->GetGroupTree();
  EXPECT_TRUE(groups->IsShown());
  wxTreeItemIdValue cookie;
  const wxTreeItemId child = groups->GetFirstChild(groups->GetRootItem(), cookie);
  ASSERT_TRUE(child.IsOk());
  groups->SelectItem(child);  // the toolkit reports the change
  EXPECT_EQ(tree->GetPath(), std::vector<std::string>{"n"});
  auto* x = EditorOf<IntDescriptorGUI>("x", tree);
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->GetTextCtrl()->GetValue(), "5");
  Type(x->GetTextCtrl(), "6");
  Leave(x->GetTextCtrl());
  const auto& n = boost::any_cast<const ParameterMap&>(tree->GetParameterMap().at("n"));
  EXPECT_EQ(boost::any_cast<int>(n.at("x")), 6);
}

// An in-place nested map reports edits inside it as its own change.
TEST_F(ParamsPanelTest, InPlaceNestedEditsReachTheRoot) {
  ParameterMap nested = describe("n", "parameter_map");
  nested["parameter_map"] = Descriptors{describe("x", "double")};
  int changes = 0;
  panel_->SetParameterChangedFunction([&changes] { ++changes; });
  panel_->PushParameterMap({nested}, ParameterMap{{"n", ParameterMap{{"x", 1.0}}}});
  VexalParamsPanel* inner = EditorOf<ParameterMapDescriptorGUI>("n")->GetNestedPanel();
  ASSERT_NE(inner, nullptr);
  auto* x = EditorOf<DoubleDescriptorGUI>("x", inner);
  Type(x->GetTextCtrl(), "8");
  Leave(x->GetTextCtrl());
  EXPECT_EQ(changes, 1);
  const auto& n = boost::any_cast<const ParameterMap&>(panel_->GetParameterMap().at("n"));
  EXPECT_EQ(boost::any_cast<double>(n.at("x")), 8.0);
}

// SelectPath through a popup-style map returns before the window shows; it
// opens when the event loop delivers the posted click.
TEST_F(ParamsPanelTest, SelectPathThroughAPopupReturnsFirst) {
  ParameterMap nested = describe("n", "parameter_map", {{"parameter_map_style", std::string("popup")}});
  nested["parameter_map"] = Descriptors{describe("x", "double")};
  panel_->PushParameterMap({nested}, ParameterMap{});
  auto* editor = EditorOf<ParameterMapDescriptorGUI>("n");
  int shown = 0;
  EXPECT_TRUE(panel_->SelectPath({"n"}));
  EXPECT_EQ(shown, 0);
  ASSERT_NE(editor->GetPopupWindow(), nullptr);
  wxTEST_DIALOG(wxTheApp->ProcessPendingEvents(), testing::AnswerModal<VexalParamsDlg>([&shown](VexalParamsDlg*) {
                  ++shown;
                  return wxID_CANCEL;
                }));
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(panel_->SelectPath({"nothing"}));
  EXPECT_FALSE(panel_->SelectPath({}));
}

// Popup windows: Cancel gives the window its map back, OK reports even
// without a change.
TEST_F(ParamsPanelTest, PopupCancelRestoresAndOkReports) {
  ParameterMap nested = describe("n", "parameter_map", {{"parameter_map_style", std::string("popup")}});
  nested["parameter_map"] = Descriptors{describe("x", "double")};
  int changes = 0;
  panel_->SetParameterChangedFunction([&changes] { ++changes; });
  panel_->PushParameterMap({nested}, ParameterMap{{"n", ParameterMap{{"x", 1.0}}}});
  auto* editor = EditorOf<ParameterMapDescriptorGUI>("n");
  auto edit = [](VexalParamsDlg* dialog, int answer) {
    auto* x = dynamic_cast<DoubleDescriptorGUI*>(dialog->GetPanel()->GetEditors().at("x").get());
    Type(x->GetTextCtrl(), "9");
    Leave(x->GetTextCtrl());
    return answer;
  };
  wxTEST_DIALOG(testing::Click(editor->GetPopupButton()),
                testing::AnswerModal<VexalParamsDlg>([&](VexalParamsDlg* d) { return edit(d, wxID_CANCEL); }));
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(boost::any_cast<double>(editor->GetPopupWindow()->GetParameterMap().at("x")), 1.0);
  wxTEST_DIALOG(testing::Click(editor->GetPopupButton()),
                testing::AnswerModal<VexalParamsDlg>([](VexalParamsDlg*) { return wxID_OK; }));
  EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
