// The materials editor's layouts on a display: every control where the form
// puts it, with its own identifier (the bridge tells controls apart by it),
// every event reaching its handler in table order, and the states the real
// windows start from.
#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/gbsizer.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "widgets/library/wx/tree_library_panel.h"
#include "widgets/materials/material_library.h"
#include "widgets/materials/materials_layout_tables.h"
#include "widgets/materials/wx/construction_materials_base.h"
#include "widgets/materials/wx/construction_materials_panel_base.h"
#include "widgets/wx/testing/gui_test_environment.h"

namespace VexalmorinthapelWidgets {
namespace {

namespace fs = std::filesystem;

#define OMBREL_RECORDING_HANDLER(name, Event) \
  void name(Event& e) override {             \
    hits.push_back(#name);                   \
    e.Skip();                                \
  }
#define OMBREL_HANDLER_NAME(name, Event) #name,

class RecordingPanel : public VexalConstructionMaterialsPanelBase {
 public:
  explicit RecordingPanel(wxWindow* parent) : VexalConstructionMaterialsPanelBase(parent) {}
  OMBREL_MATERIALS_PANEL_HANDLERS(OMBREL_RECORDING_HANDLER)
  std::vector<std::string> hits;

  using VexalConstructionMaterialsPanelBase::m_colorPicker;
  using VexalConstructionMaterialsPanelBase::m_eraseAllMaterialsButton;
  using VexalConstructionMaterialsPanelBase::m_mainSizer;
  using VexalConstructionMaterialsPanelBase::m_nameText;
  using VexalConstructionMaterialsPanelBase::m_notesText;
  using VexalConstructionMaterialsPanelBase::m_propertiesSizer;
  using VexalConstructionMaterialsPanelBase::m_textureButton;
  using VexalConstructionMaterialsPanelBase::m_texturePanel;
  using VexalConstructionMaterialsPanelBase::m_textureScaleText;
};

class RecordingLibrary : public VexalConstructionMaterialsBase {
 public:
  explicit RecordingLibrary(wxWindow* parent)
      : VexalConstructionMaterialsBase(parent, wxID_ANY, "Material Library", wxDefaultPosition, wxDefaultSize,
                                       materials_layout::kMaterialsLibraryStyle) {}
  OMBREL_MATERIALS_LIBRARY_HANDLERS(OMBREL_RECORDING_HANDLER)
  std::vector<std::string> hits;

  using VexalConstructionMaterialsBase::m_computeIso10456Button;
  using VexalConstructionMaterialsBase::m_dryCheck;
  using VexalConstructionMaterialsBase::m_fractile50Radio;
  using VexalConstructionMaterialsBase::m_fractile90Radio;
  using VexalConstructionMaterialsBase::m_nameText;
  using VexalConstructionMaterialsBase::m_notebook;
  using VexalConstructionMaterialsBase::m_resultSizer;
  using VexalConstructionMaterialsBase::m_treeLibraryPanel;
  using VexalConstructionMaterialsBase::m_uni10351Panel;
  using VexalConstructionMaterialsBase::m_uni1745Panel;
  using VexalConstructionMaterialsBase::m_usageChoice;
};

// Every window below `root`, depth first in creation order (a child panel's
// controls right after the panel).
void collect_windows(wxWindow* root, std::vector<wxWindow*>& out) {
  for (wxWindow* w : root->GetChildren()) {
    out.push_back(w);
    if (dynamic_cast<wxPanel*>(w) && !dynamic_cast<wxBitmapButton*>(w)) collect_windows(w, out);
  }
}

// Sends a control the events its kind raises, in a fixed order: clicks,
// selections, toggles, focus loss then Enter, colour, spin down then up.
void raise_events(wxWindow* w) {
  auto command = [w](wxEventType type) {
    wxCommandEvent e(type, w->GetId());
    e.SetEventObject(w);
    w->ProcessWindowEvent(e);
  };
  if (dynamic_cast<wxButton*>(w) || dynamic_cast<wxBitmapButton*>(w)) {
    command(wxEVT_BUTTON);
  } else if (dynamic_cast<wxChoice*>(w)) {
    command(wxEVT_CHOICE);
  } else if (dynamic_cast<wxCheckBox*>(w)) {
    command(wxEVT_CHECKBOX);
  } else if (dynamic_cast<wxListBox*>(w)) {
    command(wxEVT_LISTBOX);
  } else if (dynamic_cast<wxRadioButton*>(w)) {
    command(wxEVT_RADIOBUTTON);
  } else if (dynamic_cast<wxTextCtrl*>(w)) {
    wxFocusEvent lost(wxEVT_KILL_FOCUS, w->GetId());
    lost.SetEventObject(w);
    w->ProcessWindowEvent(lost);
    command(wxEVT_TEXT_ENTER);
  } else if (auto* picker = dynamic_cast<wxColourPickerCtrl*>(w)) {
    wxColourPickerEvent e(picker, w->GetId(), *wxRED);
    w->ProcessWindowEvent(e);
  } else if (dynamic_cast<wxSpinButton*>(w)) {
    for (wxEventType type : {wxEVT_SPIN_DOWN, wxEVT_SPIN_UP}) {
      wxSpinEvent e(type, w->GetId());
      e.SetEventObject(w);
      w->ProcessWindowEvent(e);
    }
  }
}

// Builds windows from the program folder (the build tree), where the icons are.
class MaterialsLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    fs::current_path(OMBREL_BINARY_DIR);
    frame_ = new wxFrame(nullptr, wxID_ANY, "main", wxDefaultPosition, wxSize(400, 900));
  }
  void TearDown() override {
    frame_->Destroy();
    wxTheApp->ProcessIdle();
    fs::current_path(previous_);
  }
  fs::path previous_;
  wxFrame* frame_ = nullptr;
};

std::string text_of(wxWindow* w) {
  return w ? std::string(w->GetLabel().utf8_str()) : std::string("<none>");
}

TEST_F(MaterialsLayoutTest, PanelMembersAndIdentifiers) {
  // 79 windows (75 on the panel, 4 on the texture panel) besides the two
  // member sizers: each its own identifier, so an identifier names exactly
  // one control.
  auto* panel = new RecordingPanel(frame_);
  EXPECT_EQ(panel->GetName(), "panel");
  std::vector<wxWindow*> windows;
  collect_windows(panel, windows);
  EXPECT_EQ(panel->GetChildren().size(), 75u);
  EXPECT_EQ(panel->m_texturePanel->GetChildren().size(), 4u);
  ASSERT_EQ(windows.size(), 79u);
  std::set<int> ids;
  for (wxWindow* w : windows) ids.insert(w->GetId());
  EXPECT_EQ(ids.size(), windows.size());
  EXPECT_EQ(ids.count(wxID_ANY), 0u);
}

TEST_F(MaterialsLayoutTest, PanelGridRowsAndCells) {
  auto* panel = new RecordingPanel(frame_);
  wxGridBagSizer* grid = panel->m_propertiesSizer;
  EXPECT_EQ(grid->GetItemCount(), 56u);
  // Column 0 holds each row's label; the cavity and flow rows stand on top
  // although they are made last.
  const char* labels[] = {"Cavity type:",     "Flow direction:",       "Name:",         "Isotropic:",
                          "Const. conductivity:", "Conductivity:",     "Conductivity Y:", "Conductivity:",
                          "Conductivity Y:",  "Eq. conductivity:",     "Emissivity:",   "Volumetric mass:",
                          "Dynamic viscosity:", "Conductivity:",        "Specific heat:", "Vapour diffusion (μ):",
                          "Color:",           "Texture:",              "Thickness:",    "Layer thickness:",
                          "Notes"};
  static_assert(std::size(labels) == materials_layout::kGridRows);
  for (int row = 0; row < materials_layout::kGridRows; ++row) {
    wxSizerItem* item = grid->FindItemAtPosition(wxGBPosition(row, 0));
    ASSERT_NE(item, nullptr) << row;
    EXPECT_EQ(text_of(item->GetWindow()), labels[row]) << row;
  }
  // Units and buttons to the right, the empty cell of the vapour row, spans.
  struct Cell {
    int row, column;
    const char* label;  // null: an empty cell
    int rowSpan, columnSpan;
  } const cells[] = {
      {5, 2, "W/mK", 1, 1},  {5, 3, "R", 1, 2},     {6, 3, "R", 1, 2},    {9, 3, "λeq,s", 1, 2},
      {7, 1, "Edit", 1, 1},  {8, 1, "Edit", 1, 1},  {11, 2, "kg/m³", 1, 1}, {12, 2, "kg/ms", 1, 1},
      {14, 2, "J/kgK", 1, 1}, {15, 2, nullptr, 0, 0}, {15, 3, "Sd", 1, 1},  {15, 4, "δ", 1, 1},
      {18, 2, "mm", 1, 1},   {19, 2, "mm", 1, 1},
  };
  for (const Cell& c : cells) {
    wxGBSizerItem* item = grid->FindItemAtPosition(wxGBPosition(c.row, c.column));
    if (!c.label) {
      EXPECT_EQ(item, nullptr) << c.row << "," << c.column;
      continue;
    }
    ASSERT_NE(item, nullptr) << c.row << "," << c.column;
    EXPECT_EQ(text_of(item->GetWindow()), c.label);
    EXPECT_EQ(item->GetSpan(), wxGBSpan(c.rowSpan, c.columnSpan)) << c.label;
  }
  EXPECT_EQ(grid->GetItemSpan(panel->m_notesText), wxGBSpan(1, 4));
  EXPECT_EQ(grid->GetItemPosition(panel->m_notesText), wxGBPosition(20, 1));
  EXPECT_EQ(grid->GetItemPosition(panel->m_texturePanel), wxGBPosition(17, 1));
  EXPECT_TRUE(grid->FindItem(panel->m_notesText)->GetFlag() & wxEXPAND);
  // No two items share a cell, and the grid is 21 x 5.
  std::set<std::pair<int, int>> taken;
  int lastRow = 0, lastColumn = 0;
  for (wxSizerItem* s : grid->GetChildren()) {
    auto* item = static_cast<wxGBSizerItem*>(s);
    for (int r = 0; r < item->GetSpan().GetRowspan(); ++r)
      for (int c = 0; c < item->GetSpan().GetColspan(); ++c) {
        const std::pair cell{item->GetPos().GetRow() + r, item->GetPos().GetCol() + c};
        EXPECT_TRUE(taken.insert(cell).second) << cell.first << "," << cell.second;
        lastRow = std::max(lastRow, cell.first);
        lastColumn = std::max(lastColumn, cell.second);
      }
  }
  EXPECT_EQ(lastRow + 1, materials_layout::kGridRows);
  EXPECT_EQ(lastColumn + 1, materials_layout::kGridColumns);
}

TEST_F(MaterialsLayoutTest, PanelInitialState) {
  auto* panel = new RecordingPanel(frame_);
  std::vector<wxWindow*> windows;
  collect_windows(panel, windows);
  int texts = 0, checks = 0, choices = 0, bitmapButtons = 0;
  for (wxWindow* w : windows) {
    if (auto* t = dynamic_cast<wxTextCtrl*>(w)) {
      ++texts;
      EXPECT_TRUE(t->IsEmpty());
      EXPECT_TRUE(t->HasFlag(wxTE_PROCESS_ENTER));
      // Numbers are right-aligned; the name, the notes and the scale are not.
      const bool number = t != panel->m_nameText && t != panel->m_notesText && t != panel->m_textureScaleText;
      EXPECT_EQ(t->HasFlag(wxTE_RIGHT), number) << t->GetId();
    } else if (auto* c = dynamic_cast<wxCheckBox*>(w)) {
      ++checks;
      EXPECT_FALSE(c->GetValue());
    } else if (auto* ch = dynamic_cast<wxChoice*>(w)) {
      ++choices;
      EXPECT_EQ(ch->GetCount(), 0u);
      EXPECT_EQ(ch->GetSelection(), wxNOT_FOUND);
    } else if (dynamic_cast<wxBitmapButton*>(w)) {
      ++bitmapButtons;
    }
  }
  EXPECT_EQ(texts, 14);
  EXPECT_EQ(checks, 5);
  EXPECT_EQ(choices, 3);
  EXPECT_EQ(bitmapButtons, 14);
  EXPECT_TRUE(panel->m_notesText->IsMultiLine());
  EXPECT_EQ(panel->m_colorPicker->GetColour(), *wxBLACK);
  EXPECT_FALSE(panel->m_textureButton->GetBitmapLabel().IsOk());
  EXPECT_EQ(panel->m_textureButton->GetMinSize().y, 35);
  EXPECT_EQ(panel->m_textureScaleText->GetMinSize().x, 40);
  EXPECT_EQ(panel->m_textureButton->GetToolTipText(), "Change texture");
  // The thirteen icon buttons: icons found in the program folder, tool tips.
  const auto rows = materials_layout::materials_panel_icon_buttons();
  ASSERT_EQ(rows.size(), 13u);
  std::vector<wxString> tips;
  for (wxWindow* w : panel->GetChildren())
    if (auto* b = dynamic_cast<wxBitmapButton*>(w)) {
      EXPECT_TRUE(b->GetBitmapLabel().IsOk());
      tips.push_back(b->GetToolTipText());
    }
  ASSERT_EQ(tips.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(tips[i], wxString::FromUTF8(rows[i].toolTip));
  EXPECT_EQ(tips[5], "Erase all materials");
}

TEST_F(MaterialsLayoutTest, PanelEventsReachTheirHandlersInTableOrder) {
  // Each control raises what its kind raises, in creation order: the
  // handlers fire in the table's order, each once, and the labels, unit
  // texts and apply check boxes reach none.
  auto* panel = new RecordingPanel(frame_);
  EXPECT_EQ(VexalConstructionMaterialsPanelBase::Connections().size(), 60u);
  std::vector<wxWindow*> windows;
  collect_windows(panel, windows);
  for (wxWindow* w : windows) raise_events(w);
  const std::vector<std::string> table{OMBREL_MATERIALS_PANEL_HANDLERS(OMBREL_HANDLER_NAME)};
  EXPECT_EQ(panel->hits, table);

  EXPECT_TRUE(panel->DisconnectEvents());
  EXPECT_FALSE(panel->DisconnectEvents());
  panel->hits.clear();
  for (wxWindow* w : windows) raise_events(w);
  EXPECT_TRUE(panel->hits.empty());
}

TEST_F(MaterialsLayoutTest, UnoverriddenClickTravelsToThePanel) {
  // The erase-all button keeps the layout's skipping handler: the click
  // goes on to a handler bound on the panel, which knows the button by its
  // identifier.
  struct ErasePanel : VexalConstructionMaterialsPanelBase {
    using VexalConstructionMaterialsPanelBase::VexalConstructionMaterialsPanelBase;
    using VexalConstructionMaterialsPanelBase::m_eraseAllMaterialsButton;
  };
  auto* panel = new ErasePanel(frame_);
  int seen = wxID_NONE;
  panel->Bind(wxEVT_BUTTON, [&seen](wxCommandEvent& e) { seen = e.GetId(); });
  wxCommandEvent click(wxEVT_BUTTON, panel->m_eraseAllMaterialsButton->GetId());
  click.SetEventObject(panel->m_eraseAllMaterialsButton);
  panel->m_eraseAllMaterialsButton->ProcessWindowEvent(click);
  EXPECT_EQ(seen, panel->m_eraseAllMaterialsButton->GetId());
}

TEST_F(MaterialsLayoutTest, LibraryWindowAsMade) {
  auto* window = new RecordingLibrary(frame_);
  EXPECT_EQ(window->GetName(), "frame");
  for (long bit : {long(wxFRAME_FLOAT_ON_PARENT), long(wxFRAME_TOOL_WINDOW), long(wxFRAME_NO_TASKBAR),
                   long(wxTAB_TRAVERSAL), long(wxDEFAULT_FRAME_STYLE)})
    EXPECT_EQ(materials_layout::kMaterialsLibraryStyle & bit, bit);
  // The notebook: never below 500 x 400, "Custom" shown first.
  wxAuiNotebook* book = window->m_notebook;
  EXPECT_TRUE(book->HasFlag(wxAUI_NB_SCROLL_BUTTONS));
  EXPECT_GE(book->GetMinSize().x, 500);
  EXPECT_GE(book->GetMinSize().y, 400);
  EXPECT_GE(book->GetSize().x, 500);
  EXPECT_GE(book->GetSize().y, 400);
  ASSERT_EQ(book->GetPageCount(), 3u);
  EXPECT_EQ(book->GetPageText(0), "Custom");
  EXPECT_EQ(book->GetPageText(1), "UNI 1745");
  EXPECT_EQ(book->GetPageText(2), "UNI 10351");
  EXPECT_EQ(book->GetSelection(), 0);
  // The custom materials library, renaming in place allowed.
  EXPECT_EQ(window->m_treeLibraryPanel->GetName(), "VexalTreeLibraryPanel");
  EXPECT_EQ(window->m_treeLibraryPanel->GetParent(), book->GetPage(0));
  window->m_treeLibraryPanel->GetModel().Init(L"Materials", {});
  EXPECT_TRUE(window->m_treeLibraryPanel->GetModel().Root() != nullptr);
  // UNI 1745: one radio group with "P = 90%" on; the computation waits.
  EXPECT_TRUE(window->m_fractile90Radio->GetValue());
  EXPECT_FALSE(window->m_fractile50Radio->GetValue());
  window->m_fractile50Radio->SetValue(true);
  EXPECT_FALSE(window->m_fractile90Radio->GetValue());
  EXPECT_FALSE(window->m_computeIso10456Button->IsEnabled());
  EXPECT_EQ(window->m_usageChoice->GetSelection(), wxNOT_FOUND);
  // The result block belongs to the frame, read-only, below the notebook.
  EXPECT_EQ(window->m_resultSizer->GetItemCount(), 13u);
  for (wxSizerItem* item : window->m_resultSizer->GetChildren()) {
    EXPECT_EQ(item->GetWindow()->GetParent(), window);
    if (auto* t = dynamic_cast<wxTextCtrl*>(item->GetWindow())) {
      EXPECT_FALSE(t->IsEditable());
    }
  }
  EXPECT_EQ(window->m_resultSizer->GetItemSpan(window->m_nameText), wxGBSpan(1, 2));
  EXPECT_EQ(window->m_resultSizer->GetItemPosition(window->m_dryCheck), wxGBPosition(4, 2));
  EXPECT_FALSE(window->m_dryCheck->GetValue());
  window->Destroy();
}

TEST_F(MaterialsLayoutTest, LibraryEventsReachTheirHandlersInTableOrder) {
  auto* window = new RecordingLibrary(frame_);
  EXPECT_EQ(VexalConstructionMaterialsBase::Connections().size(), 18u);
  wxCloseEvent close(wxEVT_CLOSE_WINDOW, window->GetId());
  close.SetEventObject(window);
  close.SetCanVeto(true);
  window->ProcessWindowEvent(close);
  wxAuiNotebookEvent changed(wxEVT_AUINOTEBOOK_PAGE_CHANGED, window->m_notebook->GetId());
  changed.SetEventObject(window->m_notebook);
  window->m_notebook->ProcessWindowEvent(changed);
  for (wxWindow* page : {window->m_uni1745Panel, window->m_uni10351Panel}) {
    std::vector<wxWindow*> controls;
    collect_windows(page, controls);
    for (wxWindow* w : controls) raise_events(w);
  }
  std::vector<wxWindow*> frameChildren;
  for (wxSizerItem* item : window->m_resultSizer->GetChildren()) frameChildren.push_back(item->GetWindow());
  // The result fields connect nothing: only "Dry" reaches its handler.
  for (wxWindow* w : frameChildren) {
    if (!dynamic_cast<wxTextCtrl*>(w)) raise_events(w);
  }
  const std::vector<std::string> table{OMBREL_MATERIALS_LIBRARY_HANDLERS(OMBREL_HANDLER_NAME)};
  EXPECT_EQ(window->hits, table);
  EXPECT_TRUE(window->DisconnectEvents());
  EXPECT_FALSE(window->DisconnectEvents());
  window->Destroy();
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
