// The moisture question and the construction layers layout on a display:
// the question's fixed size, its two radio buttons in one group with
// neither on and the answer OK gives; the layers layout's fields, cells,
// picture and its only two connections (the "N:" field).
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/gbsizer.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <string>
#include <vector>

#include "widgets/materials/wx/construction_layers_dlg_base.h"
#include "widgets/materials/wx/humidity_uni10456_dlg.h"
#include "widgets/wx/testing/gui_test_environment.h"
#include "widgets/wx/testing/modal_answers.h"
#include "widgets/wx/testing/sizer_rows.h"

namespace VexalmorinthapelWidgets {
namespace {

namespace fs = std::filesystem;
using testing::CellRow;
using testing::cell_rows;
using testing::SizerRow;
using testing::sizer_rows;
using Rows = std::vector<SizerRow>;

// Plain UTF-8 strings let the expectations compare with ordinary literals.
std::string utf8_of(const wxString& s) { return std::string(s.utf8_str()); }

// Opens the dialog's controls to the tests and overrides no handler, so a pick or a click runs the
// dialog's own code.
class Question : public VexalConstructionMaterialsHumidityUNI10456Dlg {
 public:
  using VexalConstructionMaterialsHumidityUNI10456Dlg::VexalConstructionMaterialsHumidityUNI10456Dlg;
  using HumidityUNI10456Dlg::m_buttonSizerCancel;
  using HumidityUNI10456Dlg::m_buttonSizerOK;
  using HumidityUNI10456Dlg::m_humidity50Radio;
  using HumidityUNI10456Dlg::m_humidity80Radio;
  using HumidityUNI10456Dlg::m_promptLabel;

  // A click on a radio button as the user makes it: the toolkit turns it
  // on (and the rest of its group off), then the event goes out.
  static void Pick(wxRadioButton* radio) {
    // SetValue raises no event by itself, so the event is built by hand afterwards; a handler that
    // reads the button then finds it already on.
    radio->SetValue(true);
    wxCommandEvent e(wxEVT_RADIOBUTTON, radio->GetId());
    e.SetEventObject(radio);
    e.SetInt(1);
    // Handlers run inside this call, so their effects are in place when Pick returns.
    radio->ProcessWindowEvent(e);
  }
};

// Stands in for a real layers dialog: it overrides the two handlers of the "N:" field to note
// their calls and leaves the rest of the layout as built.
class Layers : public VexalConstructionLayersDlgBase {
 public:
  explicit Layers(wxWindow* parent)
      : VexalConstructionLayersDlgBase(parent, wxID_ANY, "Construction Layers", wxDefaultPosition, wxDefaultSize,
                                       wxDEFAULT_DIALOG_STYLE | wxCLIP_CHILDREN) {}
  // Skip lets the focus event go on to the toolkit's own processing, which a native text field
  // relies on.
  void OnLayerCountKillFocus(wxFocusEvent& e) override {
    hits.push_back("kill focus");
    e.Skip();
  }
  void OnLayerCountEnter(wxCommandEvent& e) override {
    hits.push_back("enter");
    e.Skip();
  }
  // Calls in order of arrival, so a test can check sequence and count in one comparison.
  std::vector<std::string> hits;

  using VexalConstructionLayersDlgBase::m_angleText;
  using VexalConstructionLayersDlgBase::m_layerCountLabel;
  using VexalConstructionLayersDlgBase::m_layerCountText;
  using VexalConstructionLayersDlgBase::m_layersPanel;
  using VexalConstructionLayersDlgBase::m_layersSizer;
  using VexalConstructionLayersDlgBase::m_layoutBitmap;
  using VexalConstructionLayersDlgBase::m_lengthText;
  using VexalConstructionLayersDlgBase::m_mainSizer;
};

// Each test gets a fresh parent frame. The dialogs live on the test's stack and are gone before
// TearDown destroys that frame.
class MaterialsDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Read before the change below: the current folder belongs to the whole process, and TearDown
    // has to put it back for later tests.
    previous_ = fs::current_path();
    fs::current_path(OMBREL_BINARY_DIR);  // the program folder, where the pictures are
    // With this position and size the frame's centre is asked to be at (490, 380), that is 40 +
    // 450 and 30 + 350.
    frame_ = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(40, 30), wxSize(900, 700));
  }
  void TearDown() override {
    frame_->Destroy();
    // Destroy only schedules a top-level window for deletion; the idle pass deletes it now, before
    // the next test makes its own frame.
    wxTheApp->ProcessIdle();
    fs::current_path(previous_);
  }
  fs::path previous_;
  wxFrame* frame_ = nullptr;
};

TEST_F(MaterialsDialogsTest, MoistureQuestionKeepsItsSizeAndStartsWithNeitherCondition) {
  Question dialog(frame_);
  EXPECT_EQ(utf8_of(dialog.GetTitle()), "Humidity computation");
  EXPECT_EQ(dialog.GetSize(), wxSize(318, 166)) << "neither fitted";
  // Centres are compared, not corners: over a frame centred at (490, 380), a centred 318 x 166
  // dialog would have its corner at (331, 297).
  const wxRect frame = frame_->GetScreenRect(), shown = dialog.GetScreenRect();
  EXPECT_NE(shown.GetPosition() + shown.GetSize() / 2, frame.GetPosition() + frame.GetSize() / 2) << "nor centred";
  // 0 is also the answer for 50 %, so this field alone can't tell an untouched dialog from that
  // choice; the button returned by ShowModal can.
  EXPECT_EQ(dialog.m_humidity80, 0);
  EXPECT_FALSE(dialog.m_humidity50Radio->GetValue());
  EXPECT_FALSE(dialog.m_humidity80Radio->GetValue());
  // Without the group flag on either button, adjacent radio buttons still form one group; the
  // picks below prove it.
  EXPECT_FALSE(dialog.m_humidity50Radio->HasFlag(wxRB_GROUP));
  EXPECT_FALSE(dialog.m_humidity80Radio->HasFlag(wxRB_GROUP));
  const long centre = wxALIGN_CENTER;
  // Each row gives content, proportion, flags and border. The 0x0 spacer alone has proportion 1,
  // so it takes the spare height and keeps the buttons at the bottom.
  const Rows rows = {
      {"spacer 0x10", 0, int(wxEXPAND), 5},
      {"staticText Please select the proper conditions:", 0, int(centre | wxALL), 5},
      {"radioButton Air temperature 23\u00B0C, relative humidity 50%", 0, int(centre | wxALL), 5},
      {"radioButton Air temperature 23\u00B0C, relative humidity 80%", 0, int(centre | wxALL), 5},
      {"spacer 0x0", 1, int(wxEXPAND), 5},
      {"buttons", 0, int(centre), 5},
      {"spacer 0x10", 0, int(wxEXPAND), 5},
  };
  EXPECT_EQ(sizer_rows(dialog.GetSizer()), rows);
  // One group: picking one condition turns the other off.
  Question::Pick(dialog.m_humidity80Radio);
  // Picked while 80 % is on, so the check that 80 % is off shows the group at work and not just
  // the starting state.
  Question::Pick(dialog.m_humidity50Radio);
  EXPECT_TRUE(dialog.m_humidity50Radio->GetValue());
  EXPECT_FALSE(dialog.m_humidity80Radio->GetValue());
  EXPECT_NE(dialog.m_buttonSizerOK->GetId(), dialog.m_buttonSizerCancel->GetId());
  EXPECT_NE(dialog.m_humidity50Radio->GetId(), dialog.m_humidity80Radio->GetId());
}

TEST_F(MaterialsDialogsTest, MoistureAnswerReadsOnlyTheFiftyPercentButton) {
  // OK with neither on answers 80 %, because only the 50 % button is read;
  // Cancel leaves the answer at 0 whatever the buttons show.
  struct Case {
    const char* what;
    // With 0 neither branch of the lambda picks anything, and the dialog keeps its starting state.
    int picked;  // 0: none, 50 or 80
    int button;
    // The value of m_humidity80 after closing: 1 for 80 %, 0 for 50 % or a cancelled question.
    int expected;
  } const cases[] = {
      {"OK, 50 %", 50, wxID_OK, 0},
      {"OK, 80 %", 80, wxID_OK, 1},
      {"OK, neither", 0, wxID_OK, 1},
      {"Cancel, 80 %", 80, wxID_CANCEL, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new dialog for each case, as a radio button left on or an answer from the case before
    // would spoil the "neither" and Cancel cases.
    Question dialog(frame_);
    int result = 0;
    // The hook answers ShowModal in place of a user, so no case waits for input. The lambda picks
    // first and clicks second, because OK reads the 50 % button at the click: with picked = 0 that
    // button is off and the answer becomes 1.
    wxTEST_DIALOG(result = dialog.ShowModal(), testing::AnswerModal<Question>([&c](Question* d) {
                    if (c.picked == 50) Question::Pick(d->m_humidity50Radio);
                    if (c.picked == 80) Question::Pick(d->m_humidity80Radio);
                    testing::Click(c.button == wxID_OK ? d->m_buttonSizerOK : d->m_buttonSizerCancel);
                    return c.button;
                  }));
    EXPECT_EQ(result, c.button);
    EXPECT_EQ(dialog.m_humidity80, c.expected);
  }
}

TEST_F(MaterialsDialogsTest, LayersLayoutFieldsCellsAndPicture) {
  Layers dialog(frame_);
  EXPECT_EQ(utf8_of(dialog.m_layerCountText->GetValue()), "3");
  EXPECT_EQ(utf8_of(dialog.m_lengthText->GetValue()), "200");
  EXPECT_EQ(utf8_of(dialog.m_angleText->GetValue()), "0");
  EXPECT_TRUE(dialog.HasFlag(wxCLIP_CHILDREN));
  const long cv = wxALIGN_CENTER_VERTICAL;
  // Each entry gives content, row, column, row span, column span, flags and border. "N:" is a
  // plain count and has no unit in column 2, and the angle's field is the one cell without
  // vertical centring.
  const std::vector<CellRow> cells = {
      {"staticText N:", 0, 0, 1, 1, int(cv | wxALL), 5},    {"text 3", 0, 1, 1, 1, int(cv | wxALL), 5},
      {"staticText L:", 1, 0, 1, 1, int(cv | wxALL), 5},    {"text 200", 1, 1, 1, 1, int(cv | wxALL), 5},
      {"staticText mm", 1, 2, 1, 1, int(cv | wxALL), 5},    {"staticText \u03B1:", 2, 0, 1, 1, int(cv | wxALL), 5},
      {"text 0", 2, 1, 1, 1, int(wxALL), 5},                {"staticText \u00B0", 2, 2, 1, 1, int(cv | wxALL), 5},
  };
  // The grid is reached through a label it holds; the cast gives null for another kind of sizer,
  // and the ASSERT then stops before cell_rows uses it.
  auto* fields = dynamic_cast<wxGridBagSizer*>(dialog.m_layerCountLabel->GetContainingSizer());
  ASSERT_NE(fields, nullptr);
  EXPECT_EQ(cell_rows(fields), cells);
  // Only "N:" takes Enter; all three are right-aligned.
  EXPECT_TRUE(dialog.m_layerCountText->HasFlag(wxTE_PROCESS_ENTER));
  EXPECT_FALSE(dialog.m_lengthText->HasFlag(wxTE_PROCESS_ENTER));
  EXPECT_FALSE(dialog.m_angleText->HasFlag(wxTE_PROCESS_ENTER));
  for (wxTextCtrl* t : {dialog.m_layerCountText, dialog.m_lengthText, dialog.m_angleText}) {
    EXPECT_TRUE(t->HasFlag(wxTE_RIGHT));
  }
  EXPECT_EQ(dialog.m_layersSizer->GetItemCount(), 0u) << "the rows come from the dialog";
  // Windows added to this sizer must be children of m_layersPanel, not of the dialog, since a
  // sizer lays out children of its containing window.
  EXPECT_EQ(dialog.m_layersSizer->GetContainingWindow(), dialog.m_layersPanel);

  // The picture has proportion 1 and takes any spare height; the line, fields and buttons keep
  // their own.
  const Rows main = {
      {"staticBitmap ", 1, int(wxALIGN_CENTER | wxALL), 5},
      {"staticLine ", 0, int(wxEXPAND | wxALL), 5},
      {"spacer 0x10", 0, int(wxEXPAND), 5},
      {"sizer", 0, int(wxALIGN_CENTER), 5},
      {"spacer 0x10", 0, int(wxEXPAND), 5},
      {"buttons", 0, int(wxALIGN_CENTER | wxALL), 5},
  };
  EXPECT_EQ(sizer_rows(dialog.m_mainSizer), main);
  // Our own picture, rendered into the program folder at build time.
  EXPECT_TRUE(fs::exists(VexalConstructionLayersDlgBase::kLayoutPicture));
  // An existing file may still fail to load, so the bitmap is checked as well as the path.
  EXPECT_TRUE(dialog.m_layoutBitmap->GetBitmap().IsOk());
  EXPECT_TRUE(dialog.m_layoutBitmap->HasFlag(wxBORDER_SIMPLE));
  // Unlike the moisture question, this dialog is fitted to its content, so a changed row changes
  // its size.
  EXPECT_EQ(dialog.GetSize(), dialog.m_mainSizer->ComputeFittingWindowSize(&dialog));
}

TEST_F(MaterialsDialogsTest, OnlyTheLayerCountFieldReachesHandlers) {
  Layers dialog(frame_);
  // Events are sent straight to the field, so the test needs neither real focus nor the
  // process-Enter style. Silence from the other two fields therefore means that no recording
  // handler is connected to them.
  auto send = [](wxTextCtrl* field) {
    wxFocusEvent lost(wxEVT_KILL_FOCUS, field->GetId());
    lost.SetEventObject(field);
    field->ProcessWindowEvent(lost);
    wxCommandEvent enter(wxEVT_TEXT_ENTER, field->GetId());
    enter.SetEventObject(field);
    field->ProcessWindowEvent(enter);
  };
  // The unconnected fields go first, while hits is still empty; after "N:" their silence could not
  // be seen this way.
  send(dialog.m_lengthText);
  send(dialog.m_angleText);
  EXPECT_TRUE(dialog.hits.empty());
  send(dialog.m_layerCountText);
  // The order follows send: focus loss, then Enter, each noted once.
  EXPECT_EQ(dialog.hits, (std::vector<std::string>{"kill focus", "enter"}));
  EXPECT_EQ(VexalConstructionLayersDlgBase::Connections().size(), 2u);
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
