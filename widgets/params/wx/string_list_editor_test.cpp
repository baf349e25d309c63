// The string-list editor in a parameter panel: the buttons, their dead ends
// and an edited label reaching the panel's map.
#include "widgets/params/wx/string_list_editor.h"

#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/frame.h>
#include <wx/gbsizer.h>
#include <wx/listctrl.h>

#include "widgets/params/testing/described_parameters.h"
#include "widgets/params/wx/params_panel.h"
#include "widgets/wx/testing/gui_test_environment.h"
#include "widgets/wx/testing/modal_answers.h"

namespace VexalmorinthapelWidgets {
namespace {

using ci::ParameterMap;
using Texts = std::vector<std::string>;
using testing::Click;
using testing::describe;

// Each test gets a real panel with one list parameter, "l", holding two wide texts. Tests act on
// the editor's controls and check the panel's map, so the whole way from click to stored value is
// covered.
class StringListEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_ = new wxFrame(nullptr, wxID_ANY, "list test", wxDefaultPosition, wxSize(500, 400));
    panel_ = new VexalParamsPanel(frame_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, 15, 0, 0, 5,
                                  5, "VexalParamsPanel", VexalParamsPanelOptions());
    // Installed before the map is pushed, yet the first click is expected to bring the count to 1,
    // so filling the panel must not count as a change.
    panel_->SetParameterChangedFunction([this] { ++changes_; });
    panel_->PushParameterMap({describe("l", "string_list")}, {{"l", std::vector<std::wstring>{L"a", L"Wärme"}}});
    editor_ = dynamic_cast<StringListDescriptorGUI*>(panel_->GetEditors().at("l").get());
    ASSERT_NE(editor_, nullptr);
  }
  // Deleting the frame deletes the panel, its child window; `panel_` and `editor_` are only
  // borrowed.
  void TearDown() override { delete frame_; }

  // The cast throws if the map holds any other type, so this also checks that the wide input was
  // stored as narrow strings.
  Texts Stored() { return boost::any_cast<Texts>(panel_->GetParameterMap().at("l")); }
  void Select(long item) { editor_->GetList()->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED); }

  wxFrame* frame_ = nullptr;
  VexalParamsPanel* panel_ = nullptr;
  StringListDescriptorGUI* editor_ = nullptr;
  int changes_ = 0;
};

TEST_F(StringListEditorTest, WideValuesAreHeldAsUtf8AndShown) {
  // The letter ä is U+00E4, which UTF-8 encodes as the two bytes C3 A4.
  EXPECT_EQ(Stored(), (Texts{"a", "W\xC3\xA4rme"}));
  EXPECT_EQ(editor_->GetList()->GetItemText(1), wxString(L"Wärme"));
}

TEST_F(StringListEditorTest, ButtonsAndTheirDeadEnds) {
  Click(editor_->GetAddButton());
  EXPECT_EQ(Stored(), (Texts{"New item", "a", "W\xC3\xA4rme"}));
  EXPECT_EQ(changes_, 1);

  Click(editor_->GetDownButton());  // nothing selected
  Select(0);
  // Row 0 has nowhere to go, so the operation reports no change and the count below stays at 1.
  // The selection survives for the next click, since the list is not redrawn.
  Click(editor_->GetUpButton());  // already on top
  EXPECT_EQ(Stored(), (Texts{"New item", "a", "W\xC3\xA4rme"}));
  EXPECT_EQ(changes_, 1);

  Click(editor_->GetDownButton());
  EXPECT_EQ(Stored(), (Texts{"a", "New item", "W\xC3\xA4rme"}));
  // The selection has to follow the moved item from row 0 to row 1; the Remove click below relies
  // on it to delete "New item" and not "a".
  EXPECT_EQ(editor_->GetList()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 1);
  Click(editor_->GetRemoveButton());
  EXPECT_EQ(Stored(), (Texts{"a", "W\xC3\xA4rme"}));
  // Add, move down and remove make three; the two dead ends add nothing.
  EXPECT_EQ(changes_, 3);
}

TEST_F(StringListEditorTest, AnEditedLabelReachesTheMap) {
  wxListCtrl* list = editor_->GetList();
  wxListEvent end(wxEVT_LIST_END_LABEL_EDIT, list->GetId());
  end.SetEventObject(list);
  // The handler only queues an event here. Had it read the list at once, it would have stored the
  // old label "a".
  list->ProcessWindowEvent(end);
  list->SetItemText(0, L"Kälte");  // what the control does after the handlers
  // Delivers the queued event now that the new label is in place; no event loop runs in the test
  // to do it.
  wxTheApp->ProcessPendingEvents();
  EXPECT_EQ(Stored(), (Texts{"K\xC3\xA4lte", "W\xC3\xA4rme"}));
}

// A missing resource folder neither moves the working folder nor leaves the
// buttons without pictures.
TEST(StringListEditor, MissingResourceFolderGivesStockArt) {
  const wxString before = wxGetCwd();
  wxFrame frame(nullptr, wxID_ANY, "icons");
  auto* sizer = new wxGridBagSizer();
  frame.SetSizer(sizer);
  // The null callback is enough because nothing here reports a change. The editor is declared
  // after the frame and so is destroyed before it.
  StringListDescriptorGUI editor(describe("l", "string_list"), nullptr, nullptr, "/no/such/folder");
  editor.CreateControls(&frame, sizer, VexalParamsPanelOptions(), 0, 0);
  EXPECT_EQ(wxGetCwd(), before);
  for (wxBitmapButton* b : {editor.GetAddButton(), editor.GetRemoveButton(), editor.GetUpButton(), editor.GetDownButton()})
    EXPECT_TRUE(b->GetBitmapLabel().IsOk());
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
