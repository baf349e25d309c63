// Parameter dialogs on a display: what a user types and leaves pending must be
// in the map after OK, read-only dialogs offer nothing to confirm, and a
// whole session over every simple kind and the three nested-map styles ends
// with the expected root map.
#include "widgets/params/wx/params_dialogs.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/choice.h>
#include <wx/gbsizer.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include "engine/core/parameter_descriptor.h"
#include "widgets/params/wx/collection_editors.h"
#include "widgets/params/wx/colour_editors.h"
#include "widgets/params/wx/descriptor_gui_factory.h"
#include "widgets/params/wx/parameter_map_editor.h"
#include "widgets/params/wx/simple_editors.h"
#include "widgets/params/wx/string_list_editor.h"
#include "widgets/params/testing/described_parameters.h"
#include "widgets/wx/testing/gui_test_environment.h"
#include "widgets/wx/testing/modal_answers.h"

namespace VexalmorinthapelWidgets {
namespace {

using ci::ParameterMap;
using Descriptors = std::vector<ParameterMap>;

using testing::describe;
using testing::si;

// Gives null both when no editor has this bind name and when the editor is of another type. The
// panel's map keeps ownership, so look an editor up again after a step that may rebuild the panel.
template <class Editor>
Editor* editor_of(VexalParamsPanel* panel, const std::string& bind) {
  const auto it = panel->GetEditors().find(bind);
  return it == panel->GetEditors().end() ? nullptr : dynamic_cast<Editor*>(it->second.get());
}

// ChangeValue sends no text event, so the new text stays pending until Enter, a loss of focus or
// OK commits it.
void type_into(wxTextCtrl* text, const wxString& value) { text->ChangeValue(value); }
// Runs the handlers at once, before returning, so a test can check the outcome on its next line.
// The event object is set because handlers may ask which control sent the event.
void send(wxWindow* window, wxEvent& event) {
  event.SetEventObject(window);
  window->ProcessWindowEvent(event);
}
void press_enter(wxTextCtrl* text) {
  wxCommandEvent e(wxEVT_TEXT_ENTER, text->GetId());
  send(text, e);
}
// Sends the focus event directly instead of moving the real focus, so the test does not depend on
// the window being active on the display.
void leave(wxTextCtrl* text) {
  wxFocusEvent e(wxEVT_KILL_FOCUS, text->GetId());
  send(text, e);
}

// The user confirms the dialog with its OK button.
testing::AnswerModal<VexalParamsDlg> press_ok() {
  // The click is what runs OnOK and its CommitAll. The id returned afterwards only names the
  // result of ShowModal and would not commit anything by itself.
  return testing::AnswerModal<VexalParamsDlg>([](VexalParamsDlg* d) {
    testing::Click(d->FindWindow(wxID_OK));
    return wxID_OK;
  });
}

class ParamsDialogTest : public ::testing::Test {
 protected:
  // The dialogs are made without a parent, so no window deletes them and the fixture has to.
  // Pointers from Make stay valid until here.
  void TearDown() override {
    for (wxDialog* d : dialogs_) delete d;
  }
  template <class Dialog>
  Dialog* Make(const Descriptors& list, const ParameterMap& values) {
    // Default options and SI units apply to the dialogs made here. The list and the values are
    // handed over by reference, so temporaries in the caller are fine as long as they are needed
    // only during construction.
    auto* d = new Dialog(nullptr, list, &values, VexalParamsPanelOptions(), wxString(), si());
    dialogs_.push_back(d);
    return d;
  }
  std::vector<wxDialog*> dialogs_;
};

TEST_F(ParamsDialogTest, ButtonsOnlyWhenSomethingCanBeEdited) {
  // Both the list with two locked entries and the empty list have nothing to confirm, so the row
  // is hidden; the scrolled dialog follows the same rule.
  ParameterMap locked = describe("a", "double", {{"read_only", true}});
  EXPECT_FALSE(Make<VexalParamsDlg>({locked, locked}, {})->HasButtons());
  EXPECT_FALSE(Make<VexalParamsDlg>({}, {})->HasButtons());
  EXPECT_FALSE(Make<VexalParamsScrolledDlg>({locked}, {})->HasButtons());
  // One editable entry among read-only ones is enough to bring the buttons back.
  auto* open = Make<VexalParamsDlg>({locked, describe("b", "double")}, {});
  EXPECT_TRUE(open->HasButtons());
  EXPECT_EQ(open->GetTitle(), "Parameters");
  EXPECT_EQ(open->GetDefaultItem()->GetId(), wxID_OK);
}

// Enter in a dialog's number field hands the focus to OK instead of
// committing; OK then commits what the field shows, in SI and single
// precision.
TEST_F(ParamsDialogTest, EnterGoesToOkAndOkCommitsPendingText) {
  auto* dialog = Make<VexalParamsDlg>(
      {describe("length", "double", {{"unit", std::wstring(L"mm")}, {"format", std::wstring(L"%.1f")}})},
      ParameterMap{{"length", 0.002}});
  auto* length = editor_of<DoubleDescriptorGUI>(dialog->GetPanel(), "length");
  // The map holds metres and the field shows millimetres: 0.002 m becomes 2, and the format %.1f
  // prints it as 2.0.
  EXPECT_EQ(length->GetTextCtrl()->GetValue(), "2.0");
  type_into(length->GetTextCtrl(), "3");
  press_enter(length->GetTextCtrl());
  // Enter has not committed the 3 yet, so the map still holds the starting value.
  EXPECT_NEAR(boost::any_cast<double>(dialog->GetParameterMap().at("length")), 0.002, 1e-9);
  testing::Click(dialog->FindWindow(wxID_OK));
  // The typed 3 is converted in single precision and then widened: 3 mm is stored as the float
  // nearest to 0.003, which as a double reads 0.0030000000260770321. The comparison is exact on
  // purpose of precision, so 0.003 itself would not match.
  EXPECT_EQ(boost::any_cast<double>(dialog->GetParameterMap().at("length")), 0.0030000000260770321);
}

// The scrolled dialog scrolls to the control's position (5 pixels per unit)
// before it selects the path; a path it cannot follow scrolls to the start.
TEST_F(ParamsDialogTest, ScrolledSelectPathScrollsFirst) {
  // Forty entries in a dialog 200 pixels high give the window something to scroll, and v30 still
  // has nine entries below it, which leaves room to scroll as far as its position.
  Descriptors list;
  for (int i = 0; i < 40; ++i) list.push_back(describe(("v" + std::to_string(i)).c_str(), "double"));
  auto* dialog = Make<VexalParamsScrolledDlg>(list, {});
  dialog->SetSize(300, 200);
  dialog->Layout();
  wxPoint position(0, 0);
  // The panel is asked for the position first, so the expected scroll offset does not depend on
  // fonts or control heights of the platform.
  ASSERT_TRUE(dialog->GetPanel()->GetPathPosition({"v30"}, position));
  EXPECT_TRUE(dialog->SelectPath({"v30"}));
  // GetViewStart counts in scroll units, hence the division by the 5 pixels that make up one unit.
  EXPECT_EQ(dialog->GetScrolledWindow()->GetViewStart().y, position.y / 5);
  EXPECT_FALSE(dialog->SelectPath({"none"}));
  // Checked after the earlier scroll to v30, so this shows that the failed path moved the view
  // back.
  EXPECT_EQ(dialog->GetScrolledWindow()->GetViewStart(), wxPoint(0, 0));
}

// A user's whole session: every simple kind, nested maps in place, tabbed
// and in a scrolled popup; the root map after OK holds exactly the edits.
TEST_F(ParamsDialogTest, EndToEndSession) {
  ParameterMap level = describe("level", "choice");
  // Each choice pairs the label shown with the value stored: picking High puts h into the map.
  level["choices"] = ci::DescriptorChoices{{L"Low", "l"}, {L"High", "h"}};
  ParameterMap inPlace = describe("box", "parameter_map", {{"parameter_map_style", std::string("in_place")}});
  inPlace["parameter_map"] = Descriptors{describe("w", "double")};
  ParameterMap tabA = describe("ta", "parameter_map", {{"parameter_map_style", std::string("tabbed")}});
  tabA["parameter_map"] = Descriptors{describe("p", "int")};
  ParameterMap tabB = describe("tb", "parameter_map", {{"parameter_map_style", std::string("tabbed")}});
  tabB["parameter_map"] = Descriptors{describe("q", "bool")};
  // The scrolled flag makes ShowPopupWindow build a VexalParamsScrolledDlg, and the modal answer
  // further down has to name that same type.
  ParameterMap popup = describe("pop", "parameter_map",
                                {{"parameter_map_style", std::string("popup")}, {"scrolled", true}});
  popup["parameter_map"] = Descriptors{describe("z", "double", {{"unit", std::wstring(L"mm")}})};
  const Descriptors list{describe("title", "string"),
                         describe("folder", "file", {{"control_type", std::string("folder")}}),
                         describe("count", "int", {{"control_type", std::string("slider")}, {"max", 100},
                                                   {"unit", std::wstring(L"%")}}),
                         describe("thick", "double", {{"unit", std::wstring(L"mm")}}),
                         describe("on", "bool"),
                         level,
                         describe("line", "separator", {{"span", wxGBSpan(1, 4)}}),
                         inPlace,
                         tabA,
                         tabB,
                         popup};
  // Several entries are left out on purpose of the check: those not set here must still end up in
  // the map, as tb does with its untouched q.
  const ParameterMap start{{"title", std::string("old")}, {"thick", 0.01}, {"level", std::string("l")}};
  auto* dialog = Make<VexalParamsDlg>(list, start);
  VexalParamsPanel* panel = dialog->GetPanel();
  ASSERT_NE(panel->GetFactory().GetNotebook(), nullptr);
  // Both tabbed maps share one notebook, one page for each.
  EXPECT_EQ(panel->GetFactory().GetNotebook()->GetPageCount(), 2u);

  // The edits, as the user makes them while the dialog is up.
  auto edit = [&] {
    auto* title = editor_of<StringDescriptorGUI>(panel, "title");
    type_into(title->GetTextCtrl(), "new");
    press_enter(title->GetTextCtrl());
    auto* folder = editor_of<FileDescriptorGUI>(panel, "folder");
    type_into(folder->GetTextCtrl(), "/tmp/out");
    leave(folder->GetTextCtrl());
    auto* thick = editor_of<DoubleDescriptorGUI>(panel, "thick");
    type_into(thick->GetTextCtrl(), "25");  // left pending: OK commits it
    auto* count = editor_of<IntDescriptorGUI>(panel, "count");
    // Setting a slider from code sends no event, so the slider event is sent by hand and carries
    // the same 40. The check box and the choice below need the same two steps.
    count->GetSlider()->SetValue(40);
    wxCommandEvent slide(wxEVT_SLIDER, count->GetSlider()->GetId());
    slide.SetInt(40);
    send(count->GetSlider(), slide);
    auto* on = editor_of<BoolDescriptorGUI>(panel, "on");
    on->GetCheckBox()->SetValue(true);
    wxCommandEvent tick(wxEVT_CHECKBOX, on->GetCheckBox()->GetId());
    send(on->GetCheckBox(), tick);
    auto* choice = editor_of<ChoiceDescriptorGUI>(panel, "level");
    choice->GetChoice()->SetSelection(1);
    wxCommandEvent chosen(wxEVT_CHOICE, choice->GetChoice()->GetId());
    send(choice->GetChoice(), chosen);
    // Editors of a nested map belong to the nested panel, so w is looked up there and not in the
    // outer panel.
    VexalParamsPanel* box = editor_of<ParameterMapDescriptorGUI>(panel, "box")->GetNestedPanel();
    auto* w = editor_of<DoubleDescriptorGUI>(box, "w");
    type_into(w->GetTextCtrl(), "1.5");
    // Leaving the field commits 1.5 in the nested panel, whose change callback makes the outer
    // editor take over the whole box map.
    leave(w->GetTextCtrl());
    VexalParamsPanel* tab = editor_of<ParameterMapDescriptorGUI>(panel, "ta")->GetNestedPanel();
    auto* p = editor_of<IntDescriptorGUI>(tab, "p");
    type_into(p->GetTextCtrl(), "12");
    leave(p->GetTextCtrl());
    auto* pop = editor_of<ParameterMapDescriptorGUI>(panel, "pop");
    // The click opens a second modal dialog and returns once it is answered. The inner OK commits
    // the 4 and lets the editor copy the popup's map; a cancel would have put the saved map back.
    wxTEST_DIALOG(testing::Click(pop->GetPopupButton()),
                  testing::AnswerModal<VexalParamsScrolledDlg>([](VexalParamsScrolledDlg* inner) {
                    auto* z = editor_of<DoubleDescriptorGUI>(inner->GetPanel(), "z");
                    type_into(z->GetTextCtrl(), "4");
                    testing::Click(inner->FindWindow(wxID_OK));
                    return wxID_OK;
                  }));
  };
  // The edits are made before ShowModal, so on entering it the text in thick is still waiting for
  // OK.
  edit();
  int result = 0;
  wxTEST_DIALOG(result = dialog->ShowModal(), press_ok());
  ASSERT_EQ(result, wxID_OK);

  const ParameterMap& root = dialog->GetParameterMap();
  EXPECT_EQ(boost::any_cast<std::wstring>(root.at("title")), L"new");
  EXPECT_EQ(boost::any_cast<std::wstring>(root.at("folder")), L"/tmp/out");
  EXPECT_EQ(boost::any_cast<int>(root.at("count")), 40);
  // The typed 25 mm is divided by 1000 in single precision, so the expected value is computed in
  // float and then widened; the double 0.025 would differ.
  EXPECT_EQ(boost::any_cast<double>(root.at("thick")), static_cast<double>(25.0f / 1000.0f));
  EXPECT_TRUE(boost::any_cast<bool>(root.at("on")));
  EXPECT_EQ(boost::any_cast<std::string>(root.at("level")), "h");
  // Nested maps are stored as values in the root map, so reading w takes two casts. The value 1.5
  // has no unit and is exact in single precision.
  EXPECT_EQ(boost::any_cast<double>(boost::any_cast<const ParameterMap&>(root.at("box")).at("w")), 1.5);
  EXPECT_EQ(boost::any_cast<int>(boost::any_cast<const ParameterMap&>(root.at("ta")).at("p")), 12);
  // No one touched q, so its false is the default filled in for a missing value.
  EXPECT_FALSE(boost::any_cast<bool>(boost::any_cast<const ParameterMap&>(root.at("tb")).at("q")));
  EXPECT_EQ(boost::any_cast<double>(boost::any_cast<const ParameterMap&>(root.at("pop")).at("z")),
            static_cast<double>(4.0f / 1000.0f));
}

// A session over the collection and colour editors: pick a colour, set a
// black body's temperature, add and rename a list item, add a multi-map
// entry and edit it, edit a vector element; the grid is shown and kept. OK
// gives the root map with every edit.
TEST_F(ParamsDialogTest, EndToEndSessionWithCollectionsAndColours) {
  using Rows = std::vector<boost::any>;
  ParameterMap grid = describe("g", "grid");
  // A grid describes its columns with a list of maps; the bind name k is the key under which each
  // row below keeps its cell.
  grid["grid_cols"] = Rows{ParameterMap{{"bind", std::string("k")}, {"type", std::string("string")},
                                        {"name", std::wstring(L"Key")}}};
  // The name solid links a kind of entry to its descriptors: the starting entry layers 1 carries
  // the same __descriptor_name__.
  ParameterMap solid = describe("layers", "parameter_map", {{"__descriptor_name__", std::string("solid")}});
  solid["parameter_map"] = Descriptors{describe("t", "double", {{"default", 0.1}})};
  ParameterMap layers = describe("layers", "multi_map", {{"parameter_map_style", std::string("tabbed")}});
  layers["parameter_map"] = Descriptors{solid};
  ParameterMap vector = describe("vec", "parameter_vector");
  // For a vector, parameter_map is a single descriptor shared by the elements, not a list as for a
  // nested map.
  vector["parameter_map"] = describe("x", "double", {{"name", std::wstring(L"Layer")}});
  const Descriptors list{describe("c", "color"), describe("b", "blackbody"), grid, describe("l", "string_list"),
                         vector, layers};
  const Rows rows{ParameterMap{{"k", std::wstring(L"one")}}, ParameterMap{{"k", std::wstring(L"two")}}};
  const ParameterMap start{
      {"c", ci::math::vec4<float>(0.0f, 0.0f, 0.0f, 1.0f)},
      {"b", std::make_pair(6500.0f, 1.0f)},
      {"g", rows},
      {"l", std::vector<std::string>{"a"}},
      {"vec", Rows{ParameterMap{{"name", std::wstring(L"A")}, {"value", 1.0}},
                   ParameterMap{{"name", std::wstring(L"B")}, {"value", 2.0}}}},
      {"layers", ParameterMap{{"layers 1", ParameterMap{{"__descriptor_name__", std::string("solid")}, {"t", 0.2}}}}}};
  auto* dialog = Make<VexalParamsDlg>(list, start);
  VexalParamsPanel* panel = dialog->GetPanel();

  auto edit = [&] {
    auto* colour = editor_of<ColorDescriptorGUI>(panel, "c");
    // SetColour sends no event, so the picker event is sent by hand with the same colour.
    colour->GetPicker()->SetColour(wxColour(255, 128, 0));
    wxColourPickerEvent picked(colour->GetPicker(), colour->GetPicker()->GetId(), wxColour(255, 128, 0));
    send(colour->GetPicker(), picked);

    auto* body = editor_of<BlackbodyDescriptorGUI>(panel, "b");
    type_into(body->GetTemperatureEditor()->GetTextCtrl(), "3000");
    leave(body->GetTemperatureEditor()->GetTextCtrl());

    auto* strings = editor_of<StringListDescriptorGUI>(panel, "l");
    // The new item goes to the top of the list, which is why the rename below works on index 0 and
    // the result is Kept, then a.
    testing::Click(strings->GetAddButton());
    wxListEvent renamed(wxEVT_LIST_END_LABEL_EDIT, strings->GetList()->GetId());
    // The event goes out while the item still has its old text, so a handler that read the list at
    // once would miss the new label.
    send(strings->GetList(), renamed);
    strings->GetList()->SetItemText(0, "Kept");  // what the list does after the handlers

    auto* entries = editor_of<MultiMapDescriptorGUI>(panel, "layers");
    // An ASSERT in this lambda leaves the lambda only, not the test, and needs the lambda to
    // return nothing.
    ASSERT_NE(entries, nullptr);
    testing::Click(entries->GetAddButton());
    // The added entry takes the next number after layers 1. It is looked up after the click, in
    // the nested panel, since it did not exist before.
    auto* added = editor_of<ParameterMapDescriptorGUI>(entries->GetNestedPanel(), "layers 2");
    ASSERT_NE(added, nullptr);
    auto* t = editor_of<DoubleDescriptorGUI>(added->GetNestedPanel(), "t");
    type_into(t->GetTextCtrl(), "0.5");
    leave(t->GetTextCtrl());

    auto* elements = editor_of<ParameterVectorDescriptorGUI>(panel, "vec");
    // Vector elements are bound by their index written as text, counted from zero, so 1 is the
    // second element.
    auto* second = editor_of<DoubleDescriptorGUI>(elements->GetNestedPanel(), "1");
    type_into(second->GetTextCtrl(), "7");
    leave(second->GetTextCtrl());
    // Runs what the handlers above may have queued for later, so that such work is done before the
    // dialog is confirmed.
    wxTheApp->ProcessPendingEvents();
  };
  edit();
  int result = 0;
  wxTEST_DIALOG(result = dialog->ShowModal(), press_ok());
  ASSERT_EQ(result, wxID_OK);

  const ParameterMap& root = dialog->GetParameterMap();
  const auto colour = boost::any_cast<ci::math::vec4<float>>(root.at("c"));
  EXPECT_EQ(colour.x, 1.0f);
  // The green channel 128 maps to 128 / 255, about 0.502, and is compared with a tolerance; 255
  // and 0 map exactly to 1 and 0. Alpha keeps its starting 1.
  EXPECT_NEAR(colour.y, 128.0f / 255.0f, 1e-6);
  EXPECT_EQ(colour.z, 0.0f);
  EXPECT_EQ(colour.w, 1.0f);
  using Body = std::pair<float, float>;
  // The temperature is the first of the pair. The second number was not edited and must stay at 1.
  EXPECT_EQ(boost::any_cast<Body>(root.at("b")), Body(3000.0f, 1.0f));
  // The grid was not edited, so this checks that its two rows survive the conforming and the
  // commit.
  EXPECT_EQ(boost::any_cast<Rows>(root.at("g")).size(), 2u);
  EXPECT_EQ(boost::any_cast<std::vector<std::string>>(root.at("l")), (std::vector<std::string>{"Kept", "a"}));
  const auto values = boost::any_cast<Rows>(root.at("vec"));
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(boost::any_cast<double>(values[0]), 1.0);
  EXPECT_EQ(boost::any_cast<double>(values[1]), 7.0);
  const auto& entries = boost::any_cast<const ParameterMap&>(root.at("layers"));
  // The old entry keeps 0.2, neither reset to the default 0.1 nor touched by the edit of the new
  // entry.
  EXPECT_EQ(boost::any_cast<double>(boost::any_cast<const ParameterMap&>(entries.at("layers 1")).at("t")), 0.2);
  EXPECT_EQ(boost::any_cast<double>(boost::any_cast<const ParameterMap&>(entries.at("layers 2")).at("t")), 0.5);
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
