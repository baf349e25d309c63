// The boundary side panel and its variant pages as windows: the layouts
// (sizer order, cells, bindings), the rows placed from the page models, the
// tool buttons, edits reaching the model and its callbacks, the simple
// layout and the unit switch. Events are sent to the handlers as the toolkit
// sends them.
#include "widgets/boundary/wx/boundary_panel.h"

#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/gbsizer.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

#include "widgets/boundary/wx/boundary_panel_dialogs.h"
#include "widgets/boundary/wx/boundary_properties_panel.h"
#include "widgets/boundary/wx/surface_resistance_dialogs.h"
#include "widgets/library/testing/library_test_support.h"
#include "widgets/library/wx/tree_library_ctrl.h"
#include "widgets/params/wx/params_panel.h"
#include "widgets/params/wx/simple_editors.h"
#include "widgets/params/testing/described_parameters.h"
#include "widgets/testing/scripted_prompter.h"
#include "widgets/wx/testing/gui_test_environment.h"
#include "widgets/wx/testing/modal_answers.h"

namespace VexalmorinthapelWidgets {
namespace {

using ci::ParameterMap;
using testing::Choose;
using testing::Click;

// The panel with its layout's members in reach.
struct PanelParts : VexalBoundaryPanel {
  using VexalBoundaryPanel::VexalBoundaryPanel;
  using VexalBoundaryPanelBase::m_activeCheck;
  using VexalBoundaryPanelBase::m_addButton;
  using VexalBoundaryPanelBase::m_addCoupleButton;
  using VexalBoundaryPanelBase::m_algorithmsNotebook;
  using VexalBoundaryPanelBase::m_assignToLineButton;
  using VexalBoundaryPanelBase::m_assignToLineStripButton;
  using VexalBoundaryPanelBase::m_boundaryList;
  using VexalBoundaryPanelBase::m_boundaryToIncreaseChoice;
  using VexalBoundaryPanelBase::m_boundaryToIncreaseLabel;
  using VexalBoundaryPanelBase::m_clearAssignmentsButton;
  using VexalBoundaryPanelBase::m_cloneButton;
  using VexalBoundaryPanelBase::m_colorLabel;
  using VexalBoundaryPanelBase::m_colorPicker;
  using VexalBoundaryPanelBase::m_couplesGrid;
  using VexalBoundaryPanelBase::m_editCoupleButton;
  using VexalBoundaryPanelBase::m_editGroupsButton;
  using VexalBoundaryPanelBase::m_getBoundaryButton;
  using VexalBoundaryPanelBase::m_groupText;
  using VexalBoundaryPanelBase::m_groupingParamsPanel;
  using VexalBoundaryPanelBase::m_groupsGrid;
  using VexalBoundaryPanelBase::m_increasedBoundaryChoice;
  using VexalBoundaryPanelBase::m_increasedBoundaryLabel;
  using VexalBoundaryPanelBase::m_increasedResistanceSizer;
  using VexalBoundaryPanelBase::m_infoText;
  using VexalBoundaryPanelBase::m_libraryButton;
  using VexalBoundaryPanelBase::m_listButtonsSizer;
  using VexalBoundaryPanelBase::m_listSizer;
  using VexalBoundaryPanelBase::m_mainCoupleChoice;
  using VexalBoundaryPanelBase::m_mainSizer;
  using VexalBoundaryPanelBase::m_moveDownButton;
  using VexalBoundaryPanelBase::m_moveUpButton;
  using VexalBoundaryPanelBase::m_nameLabel;
  using VexalBoundaryPanelBase::m_nameText;
  using VexalBoundaryPanelBase::m_notesText;
  using VexalBoundaryPanelBase::m_propertiesGridSizer;
  using VexalBoundaryPanelBase::m_propertiesNotebook;
  using VexalBoundaryPanelBase::m_propertiesSizer;
  using VexalBoundaryPanelBase::m_removeButton;
  using VexalBoundaryPanelBase::m_removeCoupleButton;
  using VexalBoundaryPanelBase::m_toleranceChoice;
  using VexalBoundaryPanelBase::m_typeChoice;
  using VexalBoundaryPanelBase::m_typeLabel;
};

// A well-formed boundary that the tests load as it is or damage on purpose. Only "id" varies, so
// two of them share the name "Outside" unless a test renames one. "mold" takes its settings from
// "dew" of the same boundary, which does not count as depending on another boundary.
ParameterMap air_boundary(int id) {
  // The stored C++ types matter as much as the values: a reader asks for int, std::wstring or
  // std::string exactly, so a bare string literal here would be read as a mistyped key.
  return {{"id", id},
          {"name", std::wstring(L"Outside")},
          {"type", std::string("environment_air")},
          {"color", ci::math::vec4<float>(0.0f, 0.0f, 1.0f, 1.0f)},
          {"flows", ParameterMap{{"air_temperature", 20.0}}},
          {"dew", ParameterMap{}},
          {"mold", ParameterMap{{"base", std::string("dew")}}}};
}

// ProcessWindowEvent runs the handlers before it returns, so a test can check the result on the
// next line. Setting the text with ChangeValue sends no event, which makes this call the one that
// triggers the store.
void Enter(wxTextCtrl* text) {
  wxCommandEvent e(wxEVT_TEXT_ENTER, text->GetId());
  e.SetEventObject(text);
  text->ProcessWindowEvent(e);
}
// Imitates losing the focus without moving it, so the test needs no active window. Focus events do
// not travel up to the parent as command events do, so the event has to be sent to the text
// control itself.
void Leave(wxTextCtrl* text) {
  wxFocusEvent e(wxEVT_KILL_FOCUS, text->GetId());
  e.SetEventObject(text);
  text->ProcessWindowEvent(e);
}

// Gives each test a fresh panel in a frame that is never shown. IsShown() on a child still works
// there, because it reports the child's own flag and not whether it can be seen on the screen.
class BoundaryPanelTest : public ::testing::Test {
 protected:
  // The counters are hooked up before the units are set, so whatever setup reports is counted as
  // well; LoadSecond clears them before a test counts edits.
  void SetUp() override {
    frame_ = new wxFrame(nullptr, wxID_ANY, "boundaries", wxDefaultPosition, wxSize(420, 900));
    panel_ = new PanelParts(frame_);
    panel_->SetBoundaryChangedFunction([this] { ++boundaryChanged_; });
    panel_->SetLayoutChangedFunction([this] { ++layoutChanged_; });
    panel_->SetUnits(testing::si());
  }
  // The frame deletes its child windows, so panel_ goes with it and must not be deleted
  // separately.
  void TearDown() override { delete frame_; }

  // Two boundaries listed, the second selected and loaded (the pages
  // offer the other boundary's settings).
  void LoadSecond() {
    // The second argument is the position to select: 1 is "Outside", which leaves "Inside" at 0 as
    // the other boundary.
    panel_->FillBoundaryList({L"Inside", L"Outside"}, 1);
    panel_->SetBoundary(air_boundary(1), 1);
    // Clearing after the load means the counters hold only what the test itself causes.
    boundaryChanged_ = layoutChanged_ = 0;
  }
  // Pages are numbered as in the notebook: 0 is "Flows", 1 "Dew" and 2 "Mold".
  BoundaryPropertiesPanel* Flows() { return panel_->Page(0); }

  wxFrame* frame_ = nullptr;
  PanelParts* panel_ = nullptr;
  int boundaryChanged_ = 0, layoutChanged_ = 0;
};

// ---- layouts ----------------------------------------------------------------------------

TEST_F(BoundaryPanelTest, ANewPanelShowsItsLayoutAtRest) {
  // The iterator moves on with each check, so the expectations below must stay in sizer order. The
  // size is asserted first because a shorter list would take the iterator past its end.
  const wxSizerItemList& items = panel_->m_mainSizer->GetChildren();
  ASSERT_EQ(items.size(), 9u);
  auto it = items.begin();
  EXPECT_TRUE((*it++)->IsSizer()) << "tool row";
  EXPECT_EQ((*it++)->GetSizer(), panel_->m_listSizer);
  EXPECT_EQ((*it++)->GetWindow(), panel_->m_infoText);
  EXPECT_EQ((*it++)->GetSizer(), panel_->m_propertiesSizer);
  EXPECT_EQ((*it++)->GetWindow(), panel_->m_libraryButton);
  EXPECT_TRUE((*it++)->IsSpacer());
  EXPECT_EQ((*it++)->GetWindow(), panel_->m_algorithmsNotebook);
  EXPECT_TRUE((*it++)->IsSpacer());
  EXPECT_EQ((*it++)->GetSizer(), panel_->m_increasedResistanceSizer);

  EXPECT_EQ(panel_->m_algorithmsNotebook->GetPageText(panel_->m_algorithmsNotebook->GetSelection()), "Coupling");
  EXPECT_EQ(panel_->m_toleranceChoice->GetStringSelection(), "Low");
  EXPECT_FALSE(panel_->m_activeCheck->GetValue());
  EXPECT_EQ(panel_->m_boundaryList->GetCount(), 0u);
  EXPECT_EQ(panel_->m_couplesGrid->GetColLabelValue(0), "Internal");
  EXPECT_EQ(panel_->m_couplesGrid->GetColLabelValue(1), "External");
  // Both grids are displays: the user may resize the columns but neither edit cells nor reorder
  // columns.
  for (wxGrid* grid : {panel_->m_couplesGrid, panel_->m_groupsGrid}) {
    EXPECT_EQ(grid->GetNumberRows(), 0);
    EXPECT_EQ(grid->GetNumberCols(), 2);
    EXPECT_FALSE(grid->IsEditable());
    EXPECT_FALSE(grid->CanDragColMove());
    EXPECT_TRUE(grid->CanDragColSize(0));
  }
  EXPECT_FALSE(panel_->m_mainSizer->IsShown(panel_->m_propertiesSizer)) << "no boundary yet";
  // 25 handlers with one control each plus four controls on the shared last handler: 25 + 4 = 29.
  EXPECT_EQ(VexalBoundaryPanelBase::Connections().size(), 29u);

  // The pages and what "Type:" offers.
  const char* const titles[] = {"Flows", "Dew", "Mold"};
  // "Dew" and "Mold" carry the same flag, so a test of the flag alone cannot tell these two apart.
  const int flags[] = {1, 2, 2};
  ASSERT_EQ(panel_->m_propertiesNotebook->GetPageCount(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(panel_->m_propertiesNotebook->GetPageText(i), titles[i]);
    EXPECT_EQ(panel_->Page(i)->Model().KindFlags(), flags[i]);
  }
  // The order is relied on elsewhere: choosing entry 1 has to store "fixed_temperature".
  ASSERT_EQ(panel_->m_typeChoice->GetCount(), 2u);
  EXPECT_EQ(panel_->m_typeChoice->GetString(0), "Environment air");
  EXPECT_EQ(panel_->m_typeChoice->GetString(1), "Boundary temperature");
}

// Sizes, cells and flags the layout gives: a table read back from the
// sizers.
TEST_F(BoundaryPanelTest, LayoutSizesCellsAndFlags) {
  EXPECT_EQ(panel_->m_infoText->GetMinSize().y, 60);
  EXPECT_TRUE(panel_->m_infoText->IsMultiLine());
  EXPECT_FALSE(panel_->m_infoText->IsEditable());
  EXPECT_EQ(panel_->m_notesText->GetMaxSize().y, 50);
  EXPECT_EQ(panel_->m_couplesGrid->GetMinSize().y, 120);
  EXPECT_EQ(panel_->m_groupsGrid->GetMinSize().y, 120);
  EXPECT_EQ(panel_->m_couplesGrid->GetRowLabelSize(), 0);
  EXPECT_EQ(panel_->m_groupsGrid->GetColLabelSize(), 0);
  // One expected place in a grid: the control, the sizer that holds it, its cell and its exact
  // sizer flags.
  struct Cell {
    wxWindow* window;
    wxGridBagSizer* grid;
    int row, column, flags;
  };
  wxGridBagSizer* block = panel_->m_propertiesGridSizer;
  // PanelParts does not expose this grid, so it is found through one of its controls. The cast
  // gives null if the check box sits in another kind of sizer, and the assertion then stops before
  // the table uses it.
  auto* increased = dynamic_cast<wxGridBagSizer*>(panel_->m_activeCheck->GetContainingSizer());
  ASSERT_NE(increased, nullptr);
  // Flags are compared for equality, so an extra flag fails as well as a missing one. The border
  // is 5 in every row, but a sizer applies it only on the sides its flags name: the property block
  // names none and gets no margin from it, while the lower block does.
  const Cell cells[] = {
      {panel_->m_typeChoice, block, 0, 1, wxEXPAND},
      {panel_->m_nameText, block, 1, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL},
      {panel_->m_colorPicker, block, 2, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL},
      {panel_->m_groupText, block, 3, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL},
      {panel_->m_notesText, block, 4, 1, wxEXPAND},
      {panel_->m_activeCheck, increased, 0, 1, wxALL | wxALIGN_CENTER_VERTICAL},
      {panel_->m_boundaryToIncreaseChoice, increased, 1, 1, wxLEFT | wxALIGN_CENTER_VERTICAL},
      {panel_->m_increasedBoundaryChoice, increased, 2, 1, wxLEFT | wxALIGN_CENTER_VERTICAL},
      {panel_->m_toleranceChoice, increased, 3, 1, wxEXPAND | wxLEFT},
  };
  // The trace adds the control's window name to a failure, since the expectations are the same
  // lines for every row.
  for (const Cell& c : cells) {
    SCOPED_TRACE(c.window->GetName());
    EXPECT_EQ(c.grid->GetItemPosition(c.window), wxGBPosition(c.row, c.column));
    EXPECT_EQ(c.grid->GetItem(c.window)->GetFlag(), c.flags);
    EXPECT_EQ(c.grid->GetItem(c.window)->GetBorder(), 5);
  }
  EXPECT_EQ(panel_->m_listButtonsSizer->GetItemCount(), 5u);
  EXPECT_EQ(panel_->m_toleranceChoice->GetCount(), 3u);
}

// The events the panel leaves alone travel on to whatever the bridge binds
// on the panel itself.
TEST_F(BoundaryPanelTest, UnhandledEventsReachThePanel) {
  // Keeps the senders in order of arrival, so the final comparison finds lost, doubled and
  // reordered events alike.
  std::vector<wxObject*> seen;
  // The event is not skipped here, so it ends at the panel instead of travelling on to the frame.
  const auto record = [&seen](wxCommandEvent& e) { seen.push_back(e.GetEventObject()); };
  panel_->Bind(wxEVT_BUTTON, record);
  panel_->Bind(wxEVT_CHOICE, record);
  panel_->Bind(wxEVT_LISTBOX, record);
  // The assign, get and "Library" buttons are left out because the panel acts on them itself, as
  // other tests show.
  const std::vector<wxWindow*> buttons = {
      panel_->m_clearAssignmentsButton, panel_->m_addButton,         panel_->m_removeButton,
      panel_->m_cloneButton,            panel_->m_moveUpButton,      panel_->m_moveDownButton,
      panel_->m_addCoupleButton,        panel_->m_removeCoupleButton, panel_->m_editCoupleButton,
      panel_->m_editGroupsButton};
  for (wxWindow* b : buttons) Click(b);
  // The list needs two entries before entry 1 can be chosen. Filling it must not send an event, or
  // the choice would appear twice in the result.
  panel_->FillCoupleLists({L"a", L"b"}, 0);
  Choose(panel_->m_mainCoupleChoice, 1);
  panel_->FillBoundaryList({L"x", L"y"}, 0);
  // Selecting an item from code sends no event in wxWidgets, so the list's event is built by hand.
  wxCommandEvent listed(wxEVT_LISTBOX, panel_->m_boundaryList->GetId());
  listed.SetEventObject(panel_->m_boundaryList);
  panel_->m_boundaryList->ProcessWindowEvent(listed);

  // Ten buttons, then the choice and the list: twelve senders in the order the events were sent.
  std::vector<wxObject*> expected(buttons.begin(), buttons.end());
  expected.push_back(panel_->m_mainCoupleChoice);
  expected.push_back(panel_->m_boundaryList);
  EXPECT_EQ(seen, expected);
}

// The page layout alone: every control at the cell the row table gives it,
// and 30 handlers.
TEST(BoundaryPropertiesLayout, ControlsSitAtTheirCells) {
  // Both windows are on the stack and the page is declared last. It is therefore destroyed first
  // and leaves the frame's child list, so the frame does not delete it a second time.
  wxFrame frame(nullptr, wxID_ANY, "page");
  BoundaryPropertiesPanelBase page(&frame);
  wxGridBagSizer* grid = page.GridSizer();
  // Equal counts here, together with the loop finding a window for every control, mean the grid
  // holds nothing beyond the listed controls.
  EXPECT_EQ(grid->GetChildren().size(), static_cast<std::size_t>(kPropertyControlCount));
  // Relies on the enum running from 0 to kPropertyControlCount - 1 without gaps. The cell comes
  // back through the three reference arguments, and only columns are spanned; the row span is
  // always 1.
  for (int i = 0; i < kPropertyControlCount; ++i) {
    int row = 0, column = 0, span = 0;
    property_control_cell(static_cast<PropertyControl>(i), row, column, span);
    wxWindow* w = page.Control(static_cast<PropertyControl>(i));
    ASSERT_NE(w, nullptr) << i;
    EXPECT_EQ(grid->GetItemPosition(w), wxGBPosition(row, column)) << i;
    EXPECT_EQ(grid->GetItemSpan(w), wxGBSpan(1, span)) << i;
  }
  // Twelve choices and buttons with one event each, and nine text fields with two each: 12 + 18 =
  // 30.
  EXPECT_EQ(BoundaryPropertiesPanelBase::Connections().size(), 30u);
}

// Every control event reaches the handler the connection table names: a
// recording layout, each control's event sent in table order.
struct RecordingPanelBase : VexalBoundaryPanelBase {
  using VexalBoundaryPanelBase::VexalBoundaryPanelBase;
  // Handler names in the order they ran, to be compared with the names taken from the macro list.
  std::vector<std::string> called;
#define OMBREL_RECORD(name, Event) \
  void name(Event& e) override {   \
    called.push_back(#name);       \
    e.Skip();                      \
  }
  // Replaces the whole handler list with overrides that note their own name. They still skip the
  // event, as the default handlers do, so the recording does not change where it goes next.
  OMBREL_BOUNDARY_PANEL_HANDLERS(OMBREL_RECORD)
  void Fire() {
    // Sends a command event as if from the control. The id and the event object are both filled
    // in, so a handler that looks at either sees the real sender.
    const auto command = [](wxWindow* w, wxEventType type) {
      wxCommandEvent e(type, w->GetId());
      e.SetEventObject(w);
      w->ProcessWindowEvent(e);
    };
    const auto focus = [](wxWindow* w) {
      wxFocusEvent e(wxEVT_KILL_FOCUS, w->GetId());
      e.SetEventObject(w);
      w->ProcessWindowEvent(e);
    };
    // The calls from here on must follow the order of the handler macro, because the recorded
    // names are compared element by element.
    for (wxWindow* w : {m_assignToLineButton, m_assignToLineStripButton, m_clearAssignmentsButton,
                        m_getBoundaryButton})
      command(w, wxEVT_BUTTON);
    // The button release goes before the selection because OnBoundaryListLeftUp stands before
    // OnBoundaryListSelected in the list.
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetEventObject(m_boundaryList);
    m_boundaryList->ProcessWindowEvent(up);
    command(m_boundaryList, wxEVT_LISTBOX);
    for (wxWindow* w : {m_addButton, m_removeButton, m_cloneButton, m_moveUpButton, m_moveDownButton})
      command(w, wxEVT_BUTTON);
    command(m_typeChoice, wxEVT_CHOICE);
    focus(m_nameText);
    command(m_nameText, wxEVT_TEXT_ENTER);
    // This event's constructor takes the sender itself, so no separate SetEventObject call is
    // needed.
    wxColourPickerEvent picked(m_colorPicker, m_colorPicker->GetId(), *wxRED);
    m_colorPicker->ProcessWindowEvent(picked);
    focus(m_groupText);
    command(m_groupText, wxEVT_TEXT_ENTER);
    focus(m_notesText);
    command(m_notesText, wxEVT_TEXT_ENTER);
    command(m_libraryButton, wxEVT_BUTTON);
    for (wxWindow* w : {m_addCoupleButton, m_removeCoupleButton, m_editCoupleButton}) command(w, wxEVT_BUTTON);
    command(m_mainCoupleChoice, wxEVT_CHOICE);
    command(m_editGroupsButton, wxEVT_BUTTON);
    // From here four events, one from the check box and three from the choices, end in the same
    // handler and record its name four times.
    command(m_activeCheck, wxEVT_CHECKBOX);
    for (wxWindow* w : {m_boundaryToIncreaseChoice, m_increasedBoundaryChoice, m_toleranceChoice})
      command(w, wxEVT_CHOICE);
  }
};

// The same recording for a variant page. Here controls and handlers do not share: 30 events are
// sent and 30 different handler names are expected.
struct RecordingPropertiesBase : BoundaryPropertiesPanelBase {
  using BoundaryPropertiesPanelBase::BoundaryPropertiesPanelBase;
  std::vector<std::string> called;
  OMBREL_BOUNDARY_PROPERTIES_HANDLERS(OMBREL_RECORD)
#undef OMBREL_RECORD
  void Fire() {
    // Takes the wxEvent base class, so focus events and command events can go through the same
    // helper.
    const auto send = [](wxWindow* w, wxEvent& e) {
      e.SetEventObject(w);
      w->ProcessWindowEvent(e);
    };
    const auto choice = [&send](wxWindow* w) {
      wxCommandEvent e(wxEVT_CHOICE, w->GetId());
      send(w, e);
    };
    const auto button = [&send](wxWindow* w) {
      wxCommandEvent e(wxEVT_BUTTON, w->GetId());
      send(w, e);
    };
    // Produces two records per text field, first for losing the focus and then for Enter, which is
    // how the handler list pairs them.
    const auto field = [&send](wxWindow* w) {
      wxFocusEvent lost(wxEVT_KILL_FOCUS, w->GetId());
      send(w, lost);
      wxCommandEvent enter(wxEVT_TEXT_ENTER, w->GetId());
      send(w, enter);
    };
    choice(m_useSettingsChoice);
    choice(m_airTemperatureTypeChoice);
    button(m_airTemperatureEditButton);
    field(m_airTemperatureText);
    field(m_airTemperatureFactorText);
    choice(m_temperatureTypeChoice);
    button(m_temperatureEditButton);
    field(m_temperatureText);
    field(m_temperatureFactorText);
    choice(m_resistanceTypeChoice);
    button(m_resistanceTypeButton);
    field(m_resistanceText);
    button(m_resistanceButton);
    choice(m_humidityTypeChoice);
    button(m_humidityEditButton);
    field(m_humidityText);
    field(m_phiSatText);
    choice(m_flowRateTypeChoice);
    button(m_flowRateEditButton);
    field(m_flowRateText);
    field(m_analysisGroupText);
  }
};

TEST(BoundaryLayouts, EveryControlEventReachesItsHandler) {
#define OMBREL_NAME(name, Event) #name,
  // The macro turns the handler list into quoted names, each followed by a comma; the comma left
  // at the end is allowed in a braced list.
  const std::vector<std::string> panelHandlers = {OMBREL_BOUNDARY_PANEL_HANDLERS(OMBREL_NAME)};
  const std::vector<std::string> pageHandlers = {OMBREL_BOUNDARY_PROPERTIES_HANDLERS(OMBREL_NAME)};
#undef OMBREL_NAME
  wxFrame frame(nullptr, wxID_ANY, "layouts");
  // Allocated with new because the frame takes ownership and deletes both layouts when it goes out
  // of scope.
  auto* panel = new RecordingPanelBase(&frame);
  panel->Fire();
  // The table's handler column: the four increased-resistance controls share
  // the last handler.
  std::vector<std::string> expected(panelHandlers.begin(), panelHandlers.end());
  // The list already ends with one copy of the shared name, so three more make four: 26 + 3 = 29
  // expected records.
  expected.insert(expected.end(), 3, panelHandlers.back());
  EXPECT_EQ(panel->called, expected);

  auto* page = new RecordingPropertiesBase(&frame);
  page->Fire();
  EXPECT_EQ(page->called, pageHandlers);
}

// ---- rows -------------------------------------------------------------------------------

// The shown controls are exactly the page model's placement, at its cells
// and spans; lines are centred, not stretched; the rest is hidden.
TEST_F(BoundaryPanelTest, RowsFollowThePagePlacement) {
  // The three maps go into the same panel one after another, so controls left over from the
  // previous placement would be caught. The empty map covers a page without any stored type.
  for (const ParameterMap& flows :
       {ParameterMap{{"air_temperature_type", std::string("climatic_zone")}},
        ParameterMap{{"air_temperature_type", std::string("int_ext_prop")}}, ParameterMap{}}) {
    ParameterMap boundary = air_boundary(1);
    boundary["flows"] = flows;
    // The -1 names no list item, since this test needs only the pages and leaves the boundary list
    // empty.
    panel_->SetBoundary(boundary, -1);
    BoundaryPropertiesPanel* page = Flows();
    const auto& placement = page->Model().Placement();
    ASSERT_FALSE(placement.empty());
    // Marks the controls the model has placed, indexed by the enum value; the last loop then
    // demands that the unmarked ones are hidden.
    std::vector<bool> placed(kPropertyControlCount, false);
    for (const PropertyPlacement& p : placement) {
      wxWindow* w = page->Control(p.control);
      placed[static_cast<int>(p.control)] = true;
      EXPECT_EQ(page->GridSizer()->GetItemPosition(w), wxGBPosition(p.row, p.column));
      EXPECT_EQ(page->GridSizer()->GetItemSpan(w), wxGBSpan(1, p.span));
      const int flags = page->GridSizer()->GetItem(w)->GetFlag();
      EXPECT_EQ(flags, property_placement_flags(p.alignment));
      if (dynamic_cast<wxStaticLine*>(w)) EXPECT_FALSE(flags & wxEXPAND) << "lines are centred";
      EXPECT_TRUE(w->IsShown());
    }
    for (int i = 0; i < kPropertyControlCount; ++i)
      if (!placed[i]) EXPECT_FALSE(page->Control(static_cast<PropertyControl>(i))->IsShown()) << i;
  }
}

// ---- tools ------------------------------------------------------------------------------

TEST_F(BoundaryPanelTest, ToolButtonsShowTheActiveTool) {
  wxBitmapButton* tools[] = {panel_->m_assignToLineButton, panel_->m_assignToLineStripButton,
                             panel_->m_getBoundaryButton};
  // Taken before the first click, so that the end of the test can tell whether the button ever
  // kept another look.
  const wxColour clearLook = panel_->m_clearAssignmentsButton->GetBackgroundColour();
  // Each round clicks a tool that is still enabled, since only the tool clicked before is
  // disabled. After clicking tool 1, for example, tool 1 is disabled and coloured while 0 and 2
  // are enabled again.
  for (int clicked = 0; clicked < 3; ++clicked) {
    Click(tools[clicked]);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(tools[i]->IsEnabled(), i != clicked) << clicked << i;
      if (i == clicked) EXPECT_EQ(tools[i]->GetBackgroundColour(), wxColour(150, 150, 255));
    }
  }
  // Clearing is an action and not a tool that stays active, so this button remains enabled and
  // keeps its colour after the click and the reset.
  Click(panel_->m_clearAssignmentsButton);
  panel_->ResetToolButtons();
  for (wxBitmapButton* b : tools) {
    EXPECT_TRUE(b->IsEnabled());
    EXPECT_NE(b->GetBackgroundColour(), wxColour(150, 150, 255));
  }
  EXPECT_TRUE(panel_->m_clearAssignmentsButton->IsEnabled());
  EXPECT_EQ(panel_->m_clearAssignmentsButton->GetBackgroundColour(), clearLook);
}

// ---- edits ------------------------------------------------------------------------------

TEST_F(BoundaryPanelTest, NameAndColourEditsReachTheCopy) {
  LoadSecond();
  panel_->m_nameText->ChangeValue("Garden");
  // Enter and the following loss of focus each store and report, although the text is the same the
  // second time; this is why two changes are expected.
  Enter(panel_->m_nameText);
  Leave(panel_->m_nameText);
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", panel_->GetBoundary()), L"Garden");
  EXPECT_EQ(boundaryChanged_, 2);

  wxColourPickerEvent picked(panel_->m_colorPicker, panel_->m_colorPicker->GetId(), wxColour(255, 128, 0));
  // Setting the colour from code sends no event, so the picker and the event are given the same
  // colour by hand, as after a real pick.
  panel_->m_colorPicker->SetColour(wxColour(255, 128, 0));
  panel_->m_colorPicker->ProcessWindowEvent(picked);
  const auto colour = ci::parameter_value<ci::math::vec4<float>>("color", panel_->GetBoundary());
  EXPECT_EQ(colour.x, 1.0f);
  // Channels are stored as fractions of 255: 255 gives 1.0 and 128 gives 128 / 255 = 0.50196.
  // Alpha, which the event does not set here, is expected to be 1.
  EXPECT_NEAR(colour.y, 0.50196f, 1e-5f);
  EXPECT_EQ(colour.z, 0.0f);
  EXPECT_EQ(colour.w, 1.0f);
  EXPECT_EQ(panel_->m_colorPicker->GetColour(), wxColour(255, 128, 0));
  EXPECT_EQ(boundaryChanged_, 3);
  // Name and colour edits change no row, so they must not ask for a new layout.
  EXPECT_EQ(layoutChanged_, 0);
}

// A type change rebuilds every page and lays out, but is no boundary edit.
TEST_F(BoundaryPanelTest, ATypeChangeRelaysOutWithoutABoundaryChange) {
  LoadSecond();
  // Entry 1 reads "Boundary temperature" to the user, while the boundary stores the key
  // "fixed_temperature".
  Choose(panel_->m_typeChoice, 1);
  EXPECT_EQ(ci::parameter_value<std::string>("type", panel_->GetBoundary()), "fixed_temperature");
  // Only a lower bound, because the test does not fix how often a rebuild of the pages may report.
  EXPECT_GE(layoutChanged_, 1);
  EXPECT_EQ(boundaryChanged_, 0);
  EXPECT_TRUE(Flows()->Control(PropertyControl::TemperatureField)->IsShown());
  EXPECT_FALSE(Flows()->Control(PropertyControl::AirTemperatureField)->IsShown());
}

// Value fields store through the binder without relayout; a page's type
// choice stores with relayout.
TEST_F(BoundaryPanelTest, PageEditsStoreAndReport) {
  LoadSecond();
  wxTextCtrl* air = Flows()->Field(PropertyField::AirTemperature);
  EXPECT_EQ(air->GetValue(), "20.000");
  // ChangeValue alone stores nothing; the value reaches the boundary when the field is left.
  air->ChangeValue("21.5");
  Leave(air);
  // The cast to a reference throws if "flows" holds anything but a ParameterMap, so a wrong type
  // fails the test as well.
  const auto& flows = boost::any_cast<const ParameterMap&>(panel_->GetBoundary().at("flows"));
  EXPECT_DOUBLE_EQ(ci::parameter_value<double>("air_temperature", flows), 21.5);
  EXPECT_EQ(boundaryChanged_, 1);
  EXPECT_EQ(layoutChanged_, 0);

  // The base choice ("Use settings:") is the one type-like choice shown here.
  wxChoice* base = Flows()->ChoiceControl(PropertyChoice::Base);
  ASSERT_GE(base->GetCount(), 2u);
  // Entry 1 refers to the other listed boundary, "Inside" at position 0. Two keys are therefore
  // stored: "base" names the variant to take settings from, and "base_boundary_id" is 0.
  Choose(base, 1);
  // Looked up again instead of reusing the earlier reference, which need not survive an edit that
  // stores the page anew.
  const auto& after = boost::any_cast<const ParameterMap&>(panel_->GetBoundary().at("flows"));
  EXPECT_EQ(ci::parameter_value<std::string>("base", after), "flows");
  EXPECT_EQ(ci::parameter_value<int>("base_boundary_id", after), 0);
  EXPECT_EQ(boundaryChanged_, 2);
  EXPECT_GE(layoutChanged_, 1);
}

// The resistance type choice and its ">>" are the layout's alone.
TEST_F(BoundaryPanelTest, ResistanceTypeControlsChangeNothing) {
  LoadSecond();
  // A copy and not a reference, since otherwise the boundary would be compared with itself at the
  // end.
  const ParameterMap before = panel_->GetBoundary();
  Click(Flows()->Control(PropertyControl::ResistanceTypeButton));
  wxCommandEvent chosen(wxEVT_CHOICE, Flows()->ChoiceControl(PropertyChoice::ResistanceType)->GetId());
  chosen.SetEventObject(Flows()->ChoiceControl(PropertyChoice::ResistanceType));
  Flows()->ChoiceControl(PropertyChoice::ResistanceType)->ProcessWindowEvent(chosen);
  EXPECT_EQ(boundaryChanged_, 0);
  EXPECT_EQ(panel_->GetBoundary().size(), before.size());
}

// The resistance ">>" of the "flows" page opens the EN ISO 6946 dialog, that
// of a condensation page the EN ISO 13788 one, each with its corner at the
// button on the screen; OK stores the dialog's resistance and shows it.
TEST_F(BoundaryPanelTest, ResistanceDialogsOpenAtTheirButton) {
  LoadSecond();
  // Ties a notebook page to the boundary key it edits and to the dialog its button must open.
  struct Case {
    int page;
    const char* variant;
    bool iso6946;
  };
  for (const Case c : {Case{0, "flows", true}, Case{1, "dew", false}}) {
    SCOPED_TRACE(c.variant);
    BoundaryPropertiesPanel* page = panel_->Page(c.page);
    // The page is brought to the front before the corner is measured, so the button is in the
    // place where a user would click it.
    panel_->m_propertiesNotebook->SetSelection(static_cast<std::size_t>(c.page));
    wxWindow* button = page->Control(PropertyControl::ResistanceButton);
    // The same conversion of the button's own (0, 0) that BoundaryPanelDialogs makes for its
    // anchor, so the dialog's position can be compared exactly.
    const wxPoint corner = button->ClientToScreen(wxPoint(0, 0));
    double shown = -1;
    // Shared by both dialogs through their common base class. It runs while the dialog is open,
    // notes the resistance for the later checks and answers as if OK had been pressed.
    const auto check = [&](VexalParamsDlg* d, double resistance) {
      EXPECT_EQ(d->GetPosition(), corner);
      shown = resistance;
      return wxID_OK;
    };
    // The dialog class is a template argument and has to be known when compiling, so the two kinds
    // need separate branches. wxTEST_DIALOG also fails if the expected dialog does not open.
    if (c.iso6946) {
      wxTEST_DIALOG(Click(button), testing::AnswerModal<VexalISO6946ResistanceDlg>([&](VexalISO6946ResistanceDlg* d) {
                      return check(d, d->GetResistance());
                    }));
    } else {
      wxTEST_DIALOG(Click(button), testing::AnswerModal<VexalISO13788ResistanceDlg>([&](VexalISO13788ResistanceDlg* d) {
                      return check(d, d->GetResistance());
                    }));
    }
    const auto& variant = boost::any_cast<const ParameterMap&>(panel_->GetBoundary().at(c.variant));
    // The boundary keeps the dialog's number in full, and the inputs of the calculation are stored
    // next to it under their own key.
    EXPECT_DOUBLE_EQ(ci::parameter_value<double>("surface_resistance", variant), shown);
    EXPECT_TRUE(variant.count("surface_resistance_computation"));
    double field = -1;
    EXPECT_TRUE(page->Field(PropertyField::SurfaceResistance)->GetValue().ToDouble(&field));
    // The field shows rounded text. A tolerance of 5e-4 is half a step of the third decimal, the
    // most that rounding to three decimals can add.
    EXPECT_NEAR(field, shown, 5e-4);
  }
}

// The increased-resistance block shows its map (absent keys: off, 0, 0,
// "High"); each of its four controls sends the whole block to the callback.
TEST_F(BoundaryPanelTest, IncreasedResistanceBlock) {
  // Keeps a copy of every map sent, so both the number of calls and the content of the last one
  // can be checked.
  std::vector<ParameterMap> sent;
  panel_->SetIncreasedResistanceChangedFunction([&sent](const ParameterMap& m) { sent.push_back(m); });
  panel_->FillIncreasedResistance({L"a", L"b", L"c"}, {});
  EXPECT_FALSE(panel_->m_activeCheck->GetValue());
  EXPECT_EQ(panel_->m_boundaryToIncreaseChoice->GetSelection(), 0);
  EXPECT_EQ(panel_->m_toleranceChoice->GetStringSelection(), "High");
  // The two boundary keys are positions in the name list: 2 selects "c" and 1 selects "b".
  panel_->FillIncreasedResistance({L"a", L"b", L"c"}, {{"active", true}, {"boundary_to_increase", 2},
                                                       {"increased_boundary", 1}, {"tolerance", 0}});
  EXPECT_TRUE(panel_->m_activeCheck->GetValue());
  EXPECT_EQ(panel_->m_boundaryToIncreaseChoice->GetStringSelection(), "c");
  EXPECT_EQ(panel_->m_increasedBoundaryChoice->GetStringSelection(), "b");

  // Three edits, three maps. The last one must carry them together: tolerance 1, increased
  // boundary 0 and inactive, with the untouched boundary_to_increase still 2.
  Choose(panel_->m_toleranceChoice, 1);
  Choose(panel_->m_increasedBoundaryChoice, 0);
  // SetValue changes the tick without an event, so the click is completed by the event sent below.
  panel_->m_activeCheck->SetValue(false);
  wxCommandEvent ticked(wxEVT_CHECKBOX, panel_->m_activeCheck->GetId());
  ticked.SetEventObject(panel_->m_activeCheck);
  panel_->m_activeCheck->ProcessWindowEvent(ticked);
  ASSERT_EQ(sent.size(), 3u);
  const ParameterMap& last = sent.back();
  EXPECT_FALSE(ci::parameter_value<bool>("active", last));
  EXPECT_EQ(ci::parameter_value<int>("boundary_to_increase", last), 2);
  EXPECT_EQ(ci::parameter_value<int>("increased_boundary", last), 0);
  EXPECT_EQ(ci::parameter_value<int>("tolerance", last), 1);
}

// The grouping page shows the map it is given and sends the whole map
// after an edit.
TEST_F(BoundaryPanelTest, GroupingEditsReachTheirCallback) {
  std::vector<ParameterMap> sent;
  panel_->SetGroupingChangedFunction([&sent](const ParameterMap& m) { sent.push_back(m); });
  panel_->SetGroupingParameters({{"group_by", std::string("group")}, {"connected_only", true}});
  VexalParamsPanel* grouping = panel_->m_groupingParamsPanel;
  // Editors are found by parameter name and held through a base class, so the cast is needed to
  // get at the choice control.
  auto* groupBy = dynamic_cast<ChoiceDescriptorGUI*>(grouping->GetEditors().at("group_by").get());
  ASSERT_NE(groupBy, nullptr);
  // The choice shows "group" at position 2, while position 0 chosen below stores "none".
  EXPECT_EQ(groupBy->GetChoice()->GetSelection(), 2);
  Choose(groupBy->GetChoice(), 0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(ci::parameter_value<std::string>("group_by", sent[0]), "none");
  // Not edited, yet part of the map that is sent: the receiver gets complete settings and has
  // nothing to merge.
  EXPECT_TRUE(ci::parameter_value<bool>("connected_only", sent[0]));
}

// A curve ">>" does nothing until a curve editor is installed; then the
// editor gets the panel as parent and its OK writes the curve.
TEST_F(BoundaryPanelTest, CurveButtonsUseTheInstalledEditor) {
  LoadSecond();
  ParameterMap b = air_boundary(1);
  b["flows"] = ParameterMap{{"air_temperature_type", std::string("curve")}};
  // This load must not count as an edit, because the test later expects exactly one change, the
  // one made by the editor.
  panel_->SetBoundary(b, -1);
  wxWindow* button = Flows()->Control(PropertyControl::AirTemperatureTypeButton);
  // Without an editor of the owner's the button opens the time-curve
  // editor dialog (tested with the curve dialogs); an installed one replaces it.
  wxWindow* parentSeen = nullptr;
  // BoundaryPanelDialogs::Curve calls an installed function in place of the base class dialog.
  // Returning true stands for OK, and the point added to the request is what must end up in the
  // boundary.
  panel_->OwnDialogs().SetCurveEditor([&parentSeen](wxWindow* parent, CurveEditRequest& request) {
    parentSeen = parent;
    request.curve.AddPoint(0.0, 12.0);
    return true;
  });
  Click(button);
  EXPECT_EQ(parentSeen, panel_);
  EXPECT_EQ(boundaryChanged_, 1);
  const auto& flows = boost::any_cast<const ParameterMap&>(panel_->GetBoundary().at("flows"));
  // Reading the curve needs the exact type it is stored as; get_parameter returns false instead of
  // filling it when the key is absent.
  ci::numeric::InterpolationCurveBuilder<double> stored;
  ASSERT_TRUE(ci::get_parameter("air_temperature_curve", flows, stored));
  ASSERT_EQ(stored.keys.size(), 1u);
  EXPECT_EQ(stored.keys[0].value, 12.0);
}

// The selection moves at once but the event waits in the queue, so code that calls SelectBoundary
// cannot count on the list handlers having run when it returns.
TEST_F(BoundaryPanelTest, SelectBoundaryQueuesTheListEvent) {
  panel_->FillBoundaryList({L"a", L"b", L"c"}, 0);
  std::vector<int> selected;
  panel_->Bind(wxEVT_LISTBOX, [&selected](wxCommandEvent& e) { selected.push_back(e.GetInt()); });
  panel_->SelectBoundary(2);
  EXPECT_TRUE(selected.empty()) << "queued, not processed at once";
  EXPECT_EQ(panel_->m_boundaryList->GetSelection(), 2);
  // Delivers the queued event without a running event loop.
  wxTheApp->ProcessPendingEvents();
  EXPECT_EQ(selected, std::vector<int>{2});
}

// A choice in the list, clicked or made by SelectBoundary, stays selected
// when a boundary is loaded afterwards without naming an item (as the
// bridge loads the chosen boundary).
TEST_F(BoundaryPanelTest, ChosenListItemSurvivesTheNextShowing) {
  wxListBox* list = panel_->m_boundaryList;
  // The two rounds choose different items, 2 by click and 1 by SelectBoundary, so a selection left
  // from the first round cannot pass for the second.
  for (bool clicked : {true, false}) {
    // Refilling with -1 starts the round with no item selected.
    panel_->FillBoundaryList({L"a", L"b", L"c"}, -1);
    const int chosen = clicked ? 2 : 1;
    if (clicked) {
      list->SetSelection(chosen);
      // The event carries the chosen position itself, because SetSelection sends none and a
      // handler may read it from the event.
      wxCommandEvent e(wxEVT_LISTBOX, list->GetId());
      e.SetEventObject(list);
      e.SetInt(chosen);
      list->ProcessWindowEvent(e);
    } else {
      panel_->SelectBoundary(chosen);
      wxTheApp->ProcessPendingEvents();
    }
    // With -1 the load names no item, so the panel has to fall back on the choice made just
    // before.
    panel_->SetBoundary(air_boundary(chosen), -1);
    EXPECT_EQ(list->GetSelection(), chosen) << (clicked ? "clicked" : "SelectBoundary");
    EXPECT_EQ(panel_->GetSelectedBoundary(), chosen);
  }
}

// ---- simple layout and units ---------------------------------------------------------------

TEST_F(BoundaryPanelTest, SimpleLayoutKeepsNameAndColour) {
  // Switched before the boundary is loaded, so the test also shows that loading does not bring the
  // hidden controls back.
  panel_->SetSimpleLayout();
  LoadSecond();
  EXPECT_FALSE(panel_->m_listSizer->IsShown(panel_->m_listButtonsSizer));
  EXPECT_TRUE(panel_->m_libraryButton->IsShown()) << "the library is reached from this layout";
  // The couple names the room where the surface resistances do not: its
  // page alone stays.
  EXPECT_TRUE(panel_->m_algorithmsNotebook->IsShown());
  ASSERT_EQ(panel_->m_algorithmsNotebook->GetPageCount(), 1u);
  EXPECT_EQ(panel_->m_algorithmsNotebook->GetPageText(0), "Coupling");
  EXPECT_TRUE(panel_->m_addCoupleButton->IsShown());
  // The casts give the braced list one element type, which the loop needs since the controls are
  // of different classes.
  for (wxWindow* hidden : {static_cast<wxWindow*>(panel_->m_boundaryToIncreaseLabel),
                           static_cast<wxWindow*>(panel_->m_boundaryToIncreaseChoice),
                           static_cast<wxWindow*>(panel_->m_increasedBoundaryLabel),
                           static_cast<wxWindow*>(panel_->m_increasedBoundaryChoice),
                           static_cast<wxWindow*>(panel_->m_typeLabel), static_cast<wxWindow*>(panel_->m_typeChoice),
                           static_cast<wxWindow*>(panel_->m_groupText), static_cast<wxWindow*>(panel_->m_notesText)})
    EXPECT_FALSE(hidden->IsShown()) << hidden->GetName();
  wxGridBagSizer* grid = panel_->m_propertiesGridSizer;
  // The hidden rows leave the grid altogether. Name and colour move up from rows 1 and 2 to rows 0
  // and 1, and their labels move with them, which makes four items.
  EXPECT_EQ(grid->GetChildren().size(), 4u);
  EXPECT_EQ(grid->GetItemPosition(panel_->m_nameLabel), wxGBPosition(0, 0));
  EXPECT_EQ(grid->GetItemPosition(panel_->m_nameText), wxGBPosition(0, 1));
  EXPECT_EQ(grid->GetItemPosition(panel_->m_colorLabel), wxGBPosition(1, 0));
  EXPECT_EQ(grid->GetItemPosition(panel_->m_colorPicker), wxGBPosition(1, 1));
  EXPECT_TRUE(panel_->m_nameText->IsShown());

  // Page(2) still works with only two notebook pages, so page numbers given to Page() are not
  // notebook positions in this layout.
  ASSERT_EQ(panel_->m_propertiesNotebook->GetPageCount(), 2u);
  // The "Mold" page is off the notebook and still fed.
  EXPECT_EQ(ci::parameter_value<std::string>("base", panel_->Page(2)->Model().ParameterMap()), "dew");
}

// SI, US and back to SI: the shown numbers come back as they were.
TEST_F(BoundaryPanelTest, UnitsThereAndBack) {
  LoadSecond();
  wxTextCtrl* air = Flows()->Field(PropertyField::AirTemperature);
  EXPECT_EQ(air->GetValue(), "20.000");
  auto us = std::make_shared<ci::UnitsManager>();
  us->SetSystem(L"US");
  panel_->SetUnits(us);
  // 20 degrees Celsius are 20 * 9 / 5 + 32 = 68 degrees Fahrenheit.
  EXPECT_EQ(air->GetValue(), "68.000");
  panel_->SetUnits(testing::si());
  EXPECT_EQ(air->GetValue(), "20.000");
  // The stored number stays in SI units throughout. Only the text is converted, so switching back
  // and forth cannot build up rounding errors.
  EXPECT_DOUBLE_EQ(ci::parameter_value<double>(
                       "air_temperature", boost::any_cast<const ParameterMap&>(panel_->GetBoundary().at("flows"))),
                   20.0);
}

// Bad boundaries: an unknown or mistyped "type" hides the property block,
// mistyped keys and climatic indices outside the tables show empty texts;
// nothing throws.
TEST_F(BoundaryPanelTest, BadBoundariesHideOrShowNothing) {
  // Empty tables make any climatic index fall outside them, so the country 7 used below has no
  // entry.
  panel_->SetClimaticData({});
  struct Case {
    const char* what;
    ParameterMap boundary;
    bool block;
  };
  // Starts from a good boundary and spoils single keys. Its "type" stays valid, so the property
  // block is shown and the faulty values really reach the controls.
  ParameterMap mistyped = air_boundary(1);
  mistyped["name"] = 5;
  mistyped["color"] = std::string("red");
  mistyped["flows"] = ParameterMap{{"air_temperature_type", std::string("climatic_zone")},
                                   {"air_temperature_climatic_country", 7},
                                   {"air_temperature", std::string("warm")}};
  // The mistyped boundary has to stay last, because the checks after the loop look at what it
  // leaves on the screen.
  const Case cases[] = {
      {"empty", {}, false},
      {"unknown type", {{"type", std::string("lava")}}, false},
      {"type of another kind", {{"type", 3}}, false},
      {"mistyped keys", mistyped, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NO_THROW(panel_->SetBoundary(c.boundary, -1));
    EXPECT_EQ(panel_->m_mainSizer->IsShown(panel_->m_propertiesSizer), c.block);
  }
  // An integer under "name" gives an empty text and a string under "color" gives black, so nothing
  // from an earlier boundary stays visible.
  EXPECT_TRUE(panel_->m_nameText->GetValue().empty());
  EXPECT_EQ(panel_->m_colorPicker->GetColour(), *wxBLACK);
  EXPECT_TRUE(static_cast<wxTextCtrl*>(Flows()->Control(PropertyControl::AirTemperatureInfo))->GetValue().empty());
}

// In the simple layout a climatic-zone temperature still shows its summary.
TEST_F(BoundaryPanelTest, SimpleLayoutShowsTheZoneSummary) {
  panel_->SetSimpleLayout();
  ParameterMap b = air_boundary(1);
  b["flows"] = ParameterMap{{"air_temperature_type", std::string("climatic_zone")}};
  panel_->SetBoundary(b, -1);
  // The summary is the only trace of the climatic zone here, since the choice that selects this
  // type is hidden in the simple layout.
  EXPECT_TRUE(Flows()->Control(PropertyControl::AirTemperatureInfo)->IsShown());
  EXPECT_FALSE(Flows()->Control(PropertyControl::AirTemperatureTypeChoice)->IsShown());
}

// Grids filled while hidden never get columns narrower than 30 pixels.
TEST_F(BoundaryPanelTest, GridsFilledWhileHiddenKeepUsableColumns) {
  panel_->SetSimpleLayout();  // the algorithm pages are hidden
  // The pairs are positions in the name list, so {0, 1} becomes a row with "Inside" on the left
  // and "Outside" on the right.
  panel_->FillCouplesGrid({{0, 1}}, {L"Inside", L"Outside"});
  // "g1" has two members and gives two rows, with the group name in the first column and the
  // member in the second; "empty" has none and gives no row.
  panel_->FillGroupsGrid({{0, 1}, {}}, {L"Inside", L"Outside"}, {L"g1", L"empty"});
  EXPECT_GE(panel_->m_couplesGrid->GetColSize(0), 30);
  EXPECT_GE(panel_->m_couplesGrid->GetColSize(1), 30);
  EXPECT_EQ(panel_->m_couplesGrid->GetCellValue(0, 1), "Outside");
  EXPECT_GE(panel_->m_groupsGrid->GetColSize(1), 30);
  ASSERT_EQ(panel_->m_groupsGrid->GetNumberRows(), 2) << "an empty group adds no row";
  EXPECT_EQ(panel_->m_groupsGrid->GetCellValue(0, 0), "g1");
  EXPECT_EQ(panel_->m_groupsGrid->GetCellValue(1, 1), "Outside");
}

// ---- boundary library --------------------------------------------------------------------

// The panel over a scratch folder: "data" holds the program's libraries,
// "user" the user's; messages go to a scripted prompter.
class BoundaryPanelLibraryTest : public testing::ScratchFolder {
 protected:
  // The scratch folder is created first because Path() builds on it. The prompter is installed
  // before any library is opened, so messages are recorded and no message box blocks the test.
  void SetUp() override {
    ScratchFolder::SetUp();
    frame_ = new wxFrame(nullptr, wxID_ANY, "boundaries", wxPoint(0, 0), wxSize(420, 900));
    panel_ = new PanelParts(frame_);
    panel_->SetPrompter(&prompter_);
    panel_->SetBoundaryChangedFunction([this] { ++changed_; });
    // Reads listed_ when the panel asks and not now, so a test may fill the list after the setup.
    panel_->SetBoundaryListProvider([this](std::vector<ParameterMap>& all) { all = listed_; });
    panel_->SetUnits(testing::si());
    panel_->SetFolders(Path("data"), Path("user"), Path("fonts"));
    panel_->FillBoundaryList({L"Inside", L"Outside"}, 1);
  }
  // Deleting the frame can still write the user library of an open window, so the folder has to be
  // removed afterwards.
  void TearDown() override {
    delete frame_;
    ScratchFolder::TearDown();
  }
  using Frame = BoundaryLibraryWindow::Frame;
  using Node = TreeLibraryModel<LibraryBoundary>::NodePtr;

  // "Library" as the user clicks it; the window it shows.
  Frame* Open() {
    // Clicking again while the window is open does not repeat its messages, so a test may call
    // this at any time.
    Click(panel_->m_libraryButton);
    return panel_->GetLibraryWindow();
  }
  // File nodes follow the order of the model's files: 0 is the program's library and 1 the user's.
  // Tests fetch the node anew after each action instead of holding on to it.
  static Node UserNode(Frame* window) { return window->GetPanel()->GetModel().FileNodes().at(1); }
  // The library buttons act on the selected tree item, so the node has to be selected before the
  // click.
  static void Press(Frame* window, const Node& node, wxWindow* button) {
    auto* tree = window->GetPanel()->GetTree();
    tree->SelectItem(tree->GetNodeItem(node));
    Click(button);
  }
  // The program's library has the same file name and differs only in its folder.
  std::wstring UserFile() const { return Path("user") + L"/boundaries.bin"; }

  wxFrame* frame_ = nullptr;
  PanelParts* panel_ = nullptr;
  testing::ScriptedPrompter prompter_;
  std::vector<ParameterMap> listed_;
  int changed_ = 0;
};

// "Library" opens the window beside the panel over the panel's folders.
// "Add item" stores the shown boundary without its link to itself; one whose
// "dew" takes its settings from another boundary is refused with the
// message and adds nothing. Sending the stored item back gives the shown
// boundary its values under its own "id" and reports the edit; an older flat
// value is converted; with no boundary selected nothing is applied.
TEST_F(BoundaryPanelLibraryTest, AddAndSendThroughTheWindow) {
  // "flows" refers to base_boundary_id 1, which is this boundary's own id. That is a link to
  // itself and not a dependency, so adding it must succeed and drop the key.
  ParameterMap own = air_boundary(1);
  own["flows"] = ParameterMap{{"air_temperature", 20.0}, {"base", std::string("none")}, {"base_boundary_id", 1}};
  panel_->SetBoundary(own, 1);
  Frame* window = Open();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->IsShown());
  EXPECT_EQ(window->GetParent(), panel_);
  EXPECT_EQ(window->GetPanel()->GetModel().Files().at(1).path, UserFile());
  EXPECT_EQ(window->GetPanel()->GetModel().Files().at(0).path, Path("data") + L"/boundaries.bin");

  auto* buttons = window->GetPanel();
  Press(window, UserNode(window), buttons->m_addItemButton);
  ASSERT_EQ(UserNode(window)->children.size(), 1u);
  // Copied, so the checks do not depend on the tree keeping this node.
  const ParameterMap stored = UserNode(window)->children[0]->value.parameterMap;
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", stored), L"Outside");
  EXPECT_FALSE(ci::has_parameter("base_boundary_id", boost::any_cast<const ParameterMap&>(stored.at("flows"))));

  // Here "dew" takes its settings from boundary 0, a different one. A library item could not carry
  // that along, so the item count must stay at 1.
  ParameterMap dependent = air_boundary(1);
  dependent["dew"] = ParameterMap{{"base", std::string("flows")}, {"base_boundary_id", 0}};
  panel_->SetBoundary(dependent, 1);
  Press(window, UserNode(window), buttons->m_addItemButton);
  EXPECT_EQ(UserNode(window)->children.size(), 1u);
  ASSERT_EQ(prompter_.shown.size(), 1u);
  EXPECT_EQ(prompter_.shown[0].caption, L"Error");
  EXPECT_EQ(prompter_.shown[0].text,
            L"Selected boundary depends on another boundary. Please remove this dependency before performing this "
            L"operation.");

  // The new name differs from the stored one, so the return to "Outside" can only come from the
  // item sent back.
  ParameterMap other = air_boundary(1);
  other["name"] = std::wstring(L"Renamed");
  panel_->SetBoundary(other, 1);
  changed_ = 0;
  Press(window, UserNode(window)->children[0], buttons->m_sendItemButton);
  EXPECT_EQ(changed_, 1);
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", panel_->GetBoundary()), L"Outside");
  EXPECT_EQ(ci::parameter_value<int>("id", panel_->GetBoundary()), 1);
  EXPECT_EQ(panel_->m_nameText->GetValue(), "Outside");

  // Has neither "id", "type" nor "flows", only values at the top level. After applying it the
  // boundary must have a "flows" map and still its own id 1.
  LibraryBoundary flat;
  flat.parameterMap = {{"name", std::wstring(L"Wall")}, {"air_temperature", 5.0f}, {"surface_resistance", 0.13f}};
  EXPECT_TRUE(panel_->ApplyLibraryBoundary(flat));
  EXPECT_EQ(ci::parameter_value<int>("id", panel_->GetBoundary()), 1);
  EXPECT_TRUE(ci::has_parameter("flows", panel_->GetBoundary()));
  EXPECT_EQ(changed_, 2);

  // With no item selected there is no boundary to write to, so the call returns false and reports
  // no change.
  panel_->FillBoundaryList({L"Inside", L"Outside"}, -1);
  EXPECT_FALSE(panel_->ApplyLibraryBoundary(flat));
  EXPECT_EQ(changed_, 2);
}

// "Add every item" takes the project's boundaries from the bridge's list; the
// window's closing writes the user file, and a new window reads it back.
// The panel going writes the file of a window still open.
TEST_F(BoundaryPanelLibraryTest, UserFileWrittenOnCloseAndWhenThePanelGoes) {
  listed_ = {air_boundary(0), air_boundary(1)};
  // Without this both boundaries would be called "Outside" and could not be told apart in the
  // listing.
  listed_[0]["name"] = std::wstring(L"Inside");
  Frame* window = Open();
  Press(window, UserNode(window), window->GetPanel()->m_addEveryItemButton);
  ASSERT_FALSE(UserNode(window)->children.empty());
  window->Close();
  // The panel forgets the window as soon as it closes, so the old pointer must not be used and the
  // next click makes a new window.
  EXPECT_EQ(panel_->GetLibraryWindow(), nullptr);
  EXPECT_TRUE(std::filesystem::exists(ci::wide_to_utf8(UserFile())));

  window = Open();
  ASSERT_NE(window, nullptr);
  const std::string read = testing::render(UserNode(window));
  EXPECT_NE(read.find("Inside"), std::string::npos) << read;
  EXPECT_NE(read.find("Outside"), std::string::npos) << read;
  // Removed so that the file found at the end can only have been written while the panel was being
  // destroyed.
  std::filesystem::remove(ci::wide_to_utf8(UserFile()));
  // Takes the panel and its open library window along; panel_ and window must not be used after
  // this line.
  delete frame_;
  frame_ = nullptr;
  EXPECT_TRUE(std::filesystem::exists(ci::wide_to_utf8(UserFile())));
  EXPECT_TRUE(prompter_.shown.empty());
  frame_ = new wxFrame(nullptr, wxID_ANY, "again");  // for TearDown
}

// A damaged user file: the window tells the user once, with the file's path,
// and shows the user's library empty; closing it leaves the file as it was.
// Once a boundary is added, closing keeps the damaged file aside (".bak")
// and writes the library.
TEST_F(BoundaryPanelLibraryTest, DamagedUserFileIsToldAndLeftUntilSomethingIsAdded) {
  Write(UserFile(), "not a library");
  Frame* window = Open();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(UserNode(window)->children.empty());
  ASSERT_EQ(prompter_.shown.size(), 1u);
  EXPECT_EQ(prompter_.shown[0].caption, L"Warning");
  EXPECT_NE(prompter_.shown[0].text.find(UserFile()), std::wstring::npos);
  // Clicks "Library" while the window is still open, which must not repeat the warning.
  Click(panel_->m_libraryButton);
  EXPECT_EQ(prompter_.shown.size(), 1u) << "told once per window";
  window->Close();
  // Nothing was added, so closing has nothing to save and must not replace the unreadable content.
  EXPECT_EQ(Read(UserFile()), "not a library");

  // Gives "Add item" a boundary to store, since the first half of the test never loaded one.
  panel_->SetBoundary(air_boundary(1), 1);
  window = Open();
  // The count covers the whole test: one message from the first window and one from this new one.
  EXPECT_EQ(prompter_.shown.size(), 2u);
  Press(window, UserNode(window), window->GetPanel()->m_addItemButton);
  window->Close();
  // The damaged content survives under the added ending, while the original name now holds the new
  // library.
  EXPECT_EQ(Read(UserFile() + L".bak"), "not a library");
  window = Open();
  // Reading the file once more shows that it is whole again and contains just the added boundary.
  EXPECT_EQ(testing::render(UserNode(window)), "User boundaries[Outside]");
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
