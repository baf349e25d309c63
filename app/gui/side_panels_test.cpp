// The drawing and materials side panels in the real main window, driven as a
// user drives them: a drawing tool, a click on the drawing, Enter and the
// typed entry; Undo from the menu; Escape; the layered construction; the
// materials panel set up for this program, its library window hidden on a
// page change and made again with new settings.
#include "app/gui/side_panel_bridges.h"

#include "app/canvas/gl/gl_canvas.h"
// The GL canvas (with epoxy) before anything else that may include GL.

#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>

#include "app/drawing/wx/construction_layers_dlg.h"
#include "app/drawing/wx/graph_bridges.h"
#include "app/drawing/wx/materials_bridge.h"
#include "app/drawing/boundary_references.h"
#include "app/labels/gui/label_tool_frame.h"
#include "widgets/boundary/testing/scripted_dialogs.h"
#include "widgets/boundary/wx/boundary_panel.h"
#include "widgets/boundary/wx/boundary_properties_panel.h"
#include "widgets/climate/testing/climate_test_support.h"
#include "widgets/library/wx/boundary_library_window.h"
#include "widgets/library/wx/tree_library_ctrl.h"
#include "widgets/testing/scripted_prompter.h"
#include "app/gui/testing/shown_main_frame.h"
#include "app/layouts/layout_tables.h"
#include "app/testing/temp_folder.h"
#include "engine/core/translate.h"
#include "engine/geometry/cycle_geometry.h"
#include "widgets/params/wx/params_dialogs.h"
#include "widgets/params/wx/params_panel.h"
#include "widgets/params/wx/vector_editors.h"
#include "widgets/wx/construction_materials_panel.h"
#include "widgets/wx/primitives_panel.h"
#include "widgets/wx/testing/gui_test_environment.h"
#include "widgets/wx/testing/modal_answers.h"

namespace Ombrelquasite {
namespace {

namespace wt = VexalmorinthapelWidgets::testing;
using VexalmorinthapelWidgets::NumericDescriptorGUI;
using VexalmorinthapelWidgets::FloatVecDescriptorGUI;
using VexalmorinthapelWidgets::VexalConstructionLayersDlg;
using VexalmorinthapelWidgets::VexalParamsDlg;
using VexalmorinthapelWidgets::boundary_couples;
using Lines = ci::geometry::LinesGUIManager;
using P3 = ci::math::vec3<double>;

constexpr double kTol = 0.01;

void panel_key_up(wxWindow* target, int code) {
  wxKeyEvent up(wxEVT_KEY_UP);
  up.m_keyCode = code;
  up.SetEventObject(target);
  target->ProcessWindowEvent(up);
}

void menu(wxFrame* frame, int id) {
  wxCommandEvent command(wxEVT_MENU, id);
  command.SetEventObject(frame);
  frame->ProcessWindowEvent(command);
}

// Types into a dialog's number field and leaves it (for the OK button), as
// the user does.
void type_into(wxTextCtrl* text, const wxString& value) {
  text->ChangeValue(value);
  wxFocusEvent left(wxEVT_KILL_FOCUS, text->GetId());
  left.SetEventObject(text);
  text->ProcessWindowEvent(left);
}

wxTextCtrl* number_field(VexalParamsDlg* dialog, const char* key) {
  auto* editor = dynamic_cast<NumericDescriptorGUI*>(dialog->GetPanel()->GetEditors().at(key).get());
  return editor ? editor->GetTextCtrl() : nullptr;
}

struct DrawingWindow : testing::ShownMainFrame {
  MainFrame& Frame() { return *frame; }
  std::shared_ptr<Lines> LinesEditor() {
    return frame->Controller().Editors().Lines(frame->Controller().CurrentIndices());
  }
  wxBitmapButton* ToolButton(int bit) { return frame->LinesToolsPanel()->GetToolButton(bit); }
  void ClickOnDrawing(double x, double y) {
    LinesEditor()->OnLeftDown(P3(x, y, 0), kTol);
    LinesEditor()->OnLeftUp(P3(x, y, 0), kTol);
  }
};

// Line, one click at (1, 1), the cursor at (1.3, 1.4), Enter on the canvas:
// "Add Line" shows the first vertex in millimetres; typing the length 1000
// adds (1, 1)-(1.6, 1.8). Undo from the menu takes it away, Redo brings it
// back; Escape leaves the tool and releases the buttons.
TEST(SidePanels, LineTypedAfterEnterOnTheDrawing) {
  DrawingWindow w;
  const auto lines = w.LinesEditor();
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(w.Frame().SidePanelsOfDrawing().Primitives().GetGUIManager(), lines) << "handed over";

  wt::Click(w.ToolButton(0));
  EXPECT_EQ(lines->tool, Lines::LineTool);
  EXPECT_FALSE(w.ToolButton(0)->IsEnabled()) << "highlighted";
  w.ClickOnDrawing(1, 1);
  lines->OnMouseMove(P3(1.3, 1.4, 0), false, false, kTol);

  wxString title, firstX, firstY;
  wxTEST_DIALOG(panel_key_up(w.Frame().CanvasWindow(), WXK_RETURN),
                wt::AnswerModal<VexalParamsDlg>([&](VexalParamsDlg* d) {
                  title = d->GetTitle();
                  auto* first = dynamic_cast<FloatVecDescriptorGUI*>(d->GetPanel()->GetEditors().at("v").get());
                  if (first) {
                    firstX = first->GetComponentEditor(0)->GetTextCtrl()->GetValue();
                    firstY = first->GetComponentEditor(1)->GetTextCtrl()->GetValue();
                  }
                  wxTextCtrl* length = number_field(d, "l");
                  if (!length) return wxID_CANCEL;
                  type_into(length, "1000");
                  return wxID_OK;
                }));
  EXPECT_EQ(title, "Add Line");
  EXPECT_EQ(firstX, "1000.00");
  EXPECT_EQ(firstY, "1000.00");
  ASSERT_EQ(lines->graph->arches.size(), 1u);
  const auto* arch = lines->graph->arches[0];
  EXPECT_NEAR(arch->startNode->position.x, 1.0, 1e-6);
  EXPECT_NEAR(arch->endNode->position.x, 1.6, 1e-6);
  EXPECT_NEAR(arch->endNode->position.y, 1.8, 1e-6);
  EXPECT_EQ(lines->tool, Lines::LineTool) << "the tool stays";

  menu(w.frame, layouts::kIdUndo);
  EXPECT_TRUE(lines->graph->arches.empty());
  menu(w.frame, layouts::kIdRedo);
  EXPECT_EQ(lines->graph->arches.size(), 1u);

  panel_key_up(w.Frame().CanvasWindow(), WXK_ESCAPE);
  EXPECT_TRUE(w.ToolButton(0)->IsEnabled());
  EXPECT_FALSE(w.frame->LinesToolsPanel()->GetToolButton(VexalmorinthapelWidgets::kPrimitivesKeyboardBit)->IsEnabled());
  EXPECT_EQ(w.frame->LinesToolsPanel()->GetActiveToolButton(), nullptr);
}

// Typing into a point's components moves the point: the first vertex typed
// as (500, 250) mm starts the line there.
TEST(SidePanels, PointTypedComponentByComponent) {
  DrawingWindow w;
  const auto lines = w.LinesEditor();
  wt::Click(w.ToolButton(0));
  w.ClickOnDrawing(1, 1);
  lines->OnMouseMove(P3(1.3, 1.4, 0), false, false, kTol);
  wxTEST_DIALOG(panel_key_up(w.Frame().CanvasWindow(), WXK_NUMPAD_ENTER),
                wt::AnswerModal<VexalParamsDlg>([&](VexalParamsDlg* d) {
                  auto* first = dynamic_cast<FloatVecDescriptorGUI*>(d->GetPanel()->GetEditors().at("v").get());
                  if (!first) return wxID_CANCEL;
                  type_into(first->GetComponentEditor(0)->GetTextCtrl(), "500");
                  type_into(first->GetComponentEditor(1)->GetTextCtrl(), "250");
                  return wxID_OK;
                }));
  ASSERT_EQ(lines->graph->arches.size(), 1u);
  const auto* arch = lines->graph->arches[0];
  EXPECT_NEAR(arch->startNode->position.x, 0.5, 1e-6);
  EXPECT_NEAR(arch->startNode->position.y, 0.25, 1e-6);
  EXPECT_NEAR(arch->endNode->position.x, 0.8, 1e-6) << "500 mm along the cursor's direction";
  EXPECT_NEAR(arch->endNode->position.y, 0.65, 1e-6);
}

// Layers cancelled: the click stops at the bridge, the canvas keeps no
// capture. Layers, OK: eight points to place, the canvas holds the mouse
// until Escape.
TEST(SidePanels, LayersFromTheDrawingPanel) {
  DrawingWindow w;
  const auto lines = w.LinesEditor();
  wxWindow* canvas = w.Frame().CanvasWindow();
  wxTEST_DIALOG(wt::Click(w.ToolButton(4)),
                wt::AnswerModal<VexalConstructionLayersDlg>([](VexalConstructionLayersDlg*) { return wxID_CANCEL; }));
  EXPECT_NE(lines->tool, Lines::PlaceTool);
  EXPECT_FALSE(canvas->HasCapture());
  EXPECT_EQ(w.frame->LinesToolsPanel()->GetActiveToolButton(), nullptr);

  wxTEST_DIALOG(wt::Click(w.ToolButton(4)), wt::AnswerModal<VexalConstructionLayersDlg>([](VexalConstructionLayersDlg* d) {
                  return d->TransferDataFromWindow() ? wxID_OK : wxID_CANCEL;
                }));
  EXPECT_EQ(lines->tool, Lines::PlaceTool);
  EXPECT_EQ(lines->copiedPositions.size(), 8u);
  EXPECT_EQ(w.frame->LinesToolsPanel()->GetActiveToolButton(), w.ToolButton(4));
  panel_key_up(canvas, WXK_ESCAPE);
  EXPECT_FALSE(canvas->HasCapture());
  EXPECT_NE(lines->tool, Lines::PlaceTool);
}

// Enter outside the drawing mode opens nothing.
TEST(SidePanels, EnterOutsideTheDrawingModeOpensNothing) {
  DrawingWindow w;
  wt::Click(w.ToolButton(0));
  w.ClickOnDrawing(1, 1);
  dynamic_cast<GLCanvas*>(w.Frame().CanvasWindow())->SetMode(kModeAreas, false);
  {
    wxTestingModalHook refuseDialogs;  // any dialog here fails the test
    panel_key_up(w.Frame().CanvasWindow(), WXK_RETURN);
  }
  EXPECT_TRUE(w.LinesEditor()->graph->arches.empty());
}

// The closed-paths bridge has the current elements editor.
TEST(SidePanels, ClosedPathsBridgeHasTheElementsEditor) {
  DrawingWindow w;
  EXPECT_EQ(w.Frame().SidePanelsOfDrawing().ClosedPaths().GetGUIManager(),
            w.Frame().Controller().Editors().Elements(w.Frame().Controller().CurrentIndices()));
}

// The materials panel as this program sets it up: units, the two cavity
// kinds and no flow-direction row, a hidden library window, the
// used-materials source answering for a project without areas; Escape ends
// modify mode; a page change hides the library window.
TEST(SidePanels, MaterialsPanelSetUp) {
  DrawingWindow w;
  auto* panel = w.Frame().MaterialsPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_NE(panel->Binder().GetUnitsManager(), nullptr);
  panel->SelectKind(ci::heat_conduction_2d::kMaterialCavity);
  EXPECT_EQ(panel->ShownRows(), (std::vector<std::string>{"cavity_type", "name", "specific_thermal_capacity", "color",
                                                          "texture", "thickness", "notes"}));
  ASSERT_NE(panel->GetLibraryWindow(), nullptr);
  EXPECT_FALSE(panel->GetLibraryWindow()->IsShown());
  ASSERT_TRUE(panel->usedMaterialsSource);
  std::vector<ci::heat_conduction_2d::Material> used(2);
  panel->usedMaterialsSource(used);
  EXPECT_TRUE(used.empty());
  ASSERT_TRUE(panel->layoutChangedCallback);

  // The materials bridge has the areas editor: "Assign materials" picks its fill tool.
  const auto areas = w.Frame().Controller().Editors().Areas(w.Frame().Controller().CurrentIndices());
  ASSERT_NE(areas, nullptr);
  EXPECT_EQ(w.Frame().SidePanelsOfDrawing().Materials().GetGUIManager(), areas);
  wt::Click(panel->FindWindow(panel->GetControlIds().assign));
  EXPECT_EQ(areas->tool, ci::geometry::AreasGUIManager::FillTool);

  // The pick that starts modify mode (and with it the panel's modify mode)
  // is highlighted on the canvas.
  auto& canvas = dynamic_cast<GLCanvas&>(*w.Frame().CanvasWindow());
  ci::heat_conduction_2d::areas_graph_t::Cycle picked;
  areas->pickedArea = &picked;
  w.Frame().SidePanelsOfDrawing().Materials().OnModifyStarted();
  EXPECT_EQ(canvas.Controller().highlightedMaterial, static_cast<const void*>(&picked));
  EXPECT_TRUE(panel->IsModifying());
  areas->pickedArea = nullptr;

  panel_key_up(w.Frame().CanvasWindow(), WXK_ESCAPE);
  EXPECT_FALSE(panel->IsModifying());

  panel->GetLibraryWindow()->Show();
  wxNotebookEvent turned(wxEVT_NOTEBOOK_PAGE_CHANGED, w.Frame().Notebook()->GetId(), 0, 0);
  turned.SetEventObject(w.Frame().Notebook());
  w.Frame().Notebook()->ProcessWindowEvent(turned);
  EXPECT_FALSE(panel->GetLibraryWindow()->IsShown());
}

// Guards the fill tool against a kind chosen in the Areas page's list after
// a fill: the choice asked for the materials in use through the stages,
// whose run made the areas anew under the editor and sent its tool idle
// with the fill button still shown pressed; the next click picked the
// other area instead of filling it, with no word, until the page changed.
TEST(SidePanels, FillAfterAKindChosenInTheList) {
  DrawingWindow w;
  MainWindowController& c = w.Frame().Controller();
  ASSERT_TRUE(w.LinesEditor()->AddRectangle({0, 0}, {1, 1}));
  ASSERT_TRUE(w.LinesEditor()->AddRectangle({1, 0}, {2, 1}));
  w.Frame().SelectPage(2, true);
  c.WaitForTasks();
  auto* panel = w.Frame().MaterialsPanel();
  const auto areas = c.Editors().Areas(c.CurrentIndices());
  ASSERT_NE(areas, nullptr);
  wt::Click(panel->FindWindow(panel->GetControlIds().assign));
  ASSERT_EQ(areas->tool, ci::geometry::AreasGUIManager::FillTool);
  ASSERT_TRUE(areas->OnLeftDown(P3(0.5, 0.5, 0), kTol)) << "the first area filled";

  auto* kinds = dynamic_cast<wxChoice*>(panel->FindWindow(panel->GetControlIds().kindChoice));
  ASSERT_NE(kinds, nullptr);
  const int insulation = kinds->FindString(ci::translate("10077-2 Insulation"));
  ASSERT_NE(insulation, wxNOT_FOUND);
  wt::Choose(kinds, insulation);
  // What the stages told the editor is applied before the canvas paints.
  c.Editors().ApplyPendingUpdates();
  wt::pump_events();
  c.Editors().ApplyPendingUpdates();
  EXPECT_EQ(areas->tool, ci::geometry::AreasGUIManager::FillTool) << "as the pressed button shows";
  ASSERT_TRUE(areas->OnLeftDown(P3(1.5, 0.5, 0), kTol));
  EXPECT_FALSE(panel->IsModifying()) << "no area picked";
  const auto* filled = [&]() -> const ci::heat_conduction_2d::areas_graph_t::Cycle* {
    for (const auto* a : areas->graph->cycles)
      if (a && !a->parent && ci::geometry::is_point_inside_cycle(*a, {1.5, 0.5}, 1e-9)) return a;
    return nullptr;
  }();
  ASSERT_NE(filled, nullptr);
  EXPECT_EQ(filled->type, ci::heat_conduction_2d::kMaterialInsulationPanel);
}

// New settings make the library window again: the old one writes the user's
// library into the user folder of the language, and the units follow.
TEST(SidePanels, SettingsRemakeTheLibraryWindow) {
  Ombrelquasite::testing::TempFolder home;
  std::filesystem::create_directories(home.path() / "Data" / "en_US");
  testing::ShownMainFrame w(nullptr, OMBREL_BINARY_DIR, home.path().wstring());
  w.frame->Controller().SetShowMessages(false);
  auto* panel = w.frame->MaterialsPanel();
  Settings edited;
  ci::set_parameter("units", *edited.Group("localization"), std::string("US"));
  w.frame->Controller().AcceptSettings(edited.parameters);
  EXPECT_NE(panel->GetLibraryWindow(), nullptr);
  EXPECT_TRUE(std::filesystem::exists(home.path() / "Data" / "en_US" / "customMaterials.bin"));
  EXPECT_EQ(panel->Binder().GetUnitsManager()->GetSystem(), L"US");
}

// The settings move every library at once: a new language takes the
// language's user folder, then a folder of the user's own is used as it is.
// The label library window the user opened is made again over the new
// "labels.bin"; the old windows write their files where they came from.
TEST(SidePanels, EveryLibraryFollowsNewFolders) {
  Ombrelquasite::testing::TempFolder home;
  testing::ShownMainFrame w(nullptr, OMBREL_BINARY_DIR, home.path().wstring());
  w.frame->Controller().SetShowMessages(false);
  auto* tool = dynamic_cast<LabelToolFrame*>(w.frame->LabelTool());
  ASSERT_NE(tool, nullptr);
  const auto labelFile = [tool] {
    auto* library = tool->GetLibraryWindow();
    return library ? std::filesystem::path(library->GetPanel()->GetModel().Files().at(0).path) : std::filesystem::path();
  };
  const auto& boundaries = w.frame->BoundaryPanel()->Model();
  menu(tool, layouts::kIdOpenLabelLibrary);
  tool->GetLibraryWindow()->Hide();
  EXPECT_EQ(labelFile(), home.path() / "Data" / "en_US" / "labels.bin");
  EXPECT_EQ(std::filesystem::path(boundaries.UserFolder()), home.path() / "Data" / "en_US");

  Settings edited;
  ci::set_parameter("language", *edited.Group("localization"), std::string("it_IT"));
  w.frame->Controller().AcceptSettings(edited.parameters);
  EXPECT_EQ(labelFile(), home.path() / "Data" / "it_IT" / "labels.bin");
  EXPECT_EQ(std::filesystem::path(boundaries.UserFolder()), home.path() / "Data" / "it_IT");
  EXPECT_TRUE(std::filesystem::exists(home.path() / "Data" / "en_US" / "customMaterials.bin"));

  const std::filesystem::path own = home.path() / "libraries of mine";
  ci::set_parameter("use_user_data_default_folder", *edited.Group("gui"), false);
  ci::set_parameter("user_data_default_folder", *edited.Group("gui"), own.wstring());
  w.frame->Controller().AcceptSettings(edited.parameters);
  EXPECT_EQ(labelFile(), own / "labels.bin");
  EXPECT_EQ(std::filesystem::path(boundaries.UserFolder()), own);
  EXPECT_TRUE(std::filesystem::exists(home.path() / "Data" / "it_IT" / "customMaterials.bin"));
  // The user's labels went with the folder: nothing is left behind where
  // the user would no longer find them.
  EXPECT_TRUE(std::filesystem::exists(own / "labels.bin"));
  EXPECT_FALSE(std::filesystem::exists(home.path() / "Data" / "it_IT" / "labels.bin"));
}

// The boundary page as a user works it: three boundaries added after the
// project's own, a couple of the first two new ones chosen in its dialog,
// the first new one selected and removed: the warning names the couple, no
// couple is left, the other two stay listed.
TEST(SidePanels, BoundaryCoupleGoesWithItsBoundary) {
  wt::ScriptedPrompter prompter;
  testing::ShownMainFrame w(&prompter);
  auto* panel = w.frame->BoundaryPanel();
  const auto editor = w.frame->Controller().Editors().Boundary(w.frame->Controller().CurrentIndices());
  ASSERT_NE(editor, nullptr);
  const auto ids = panel->GetControlIds();
  const int first = editor->GetBoundaryCount();
  for (int i = 0; i < 3; ++i) wt::Click(panel->FindWindow(ids.add));
  ASSERT_EQ(editor->GetBoundaryCount(), first + 3);
  for (int i = 0; i < 3; ++i) {
    ci::ParameterMap b = editor->GetBoundaryParameters(first + i);
    b["name"] = std::wstring(1, static_cast<wchar_t>(L'A' + i));
    editor->SetBoundaryParameters(first + i, b);
  }
  wxTEST_DIALOG(wt::Click(panel->FindWindow(ids.addCouple)), wt::AnswerModal<VexalParamsDlg>([&](VexalParamsDlg* d) {
                  d->GetParameterMap()["internal_id"] = std::to_string(first);
                  d->GetParameterMap()["external_id"] = std::to_string(first + 1);
                  return wxID_OK;
                }));
  ASSERT_EQ(boundary_couples(editor->GetBoundaryCouplingParameters()).size(), 1u);

  auto* list = dynamic_cast<wxListBox*>(panel->FindWindow(ids.list));
  ASSERT_NE(list, nullptr);
  list->SetSelection(first);
  wxCommandEvent selected(wxEVT_LISTBOX, ids.list);
  selected.SetEventObject(list);
  selected.SetInt(first);
  list->ProcessWindowEvent(selected);
  EXPECT_EQ(editor->currentBoundary, first);
  wt::Click(panel->FindWindow(ids.remove));
  ASSERT_FALSE(prompter.shown.empty());
  EXPECT_EQ(prompter.shown.back().text,
            L"Selected boundary is used by boundary couple \"A / B\". This couple will be removed.");
  EXPECT_TRUE(boundary_couples(editor->GetBoundaryCouplingParameters()).empty());
  EXPECT_EQ(list->GetCount(), static_cast<unsigned>(first + 2));
  EXPECT_EQ(list->GetString(first), "B");
  EXPECT_EQ(list->GetString(first + 1), "C");
}

// The boundary library as a user reaches it on the "Boundary" page: the
// panel shows "Library"; a default boundary sent from the window becomes the
// selected boundary of the case; a case boundary added to "User boundaries"
// is in the user's "boundaries.bin" once the window closes, and the next
// session's library holds it. A damaged file is reported when the library
// opens, shows as an empty user library and is left as it is.
TEST(SidePanels, BoundaryLibraryFromTheBoundaryPage) {
  using Frame = VexalmorinthapelWidgets::BoundaryLibraryWindow::Frame;
  Ombrelquasite::testing::TempFolder home;
  const std::filesystem::path userFile = home.path() / "Data" / "en_US" / "boundaries.bin";
  wt::ScriptedPrompter prompter;
  const auto press = [](Frame* window, const auto& node, wxWindow* button) {
    auto* tree = window->GetPanel()->GetTree();
    tree->SelectItem(tree->GetNodeItem(node));
    wt::Click(button);
  };
  const auto open = [](MainFrame* frame) {
    frame->SelectPage(3, true);
    wt::pump_events();
    auto* panel = frame->BoundaryPanel();
    wxWindow* library = panel->FindWindow(panel->GetControlIds().library);
    EXPECT_TRUE(library && library->IsShownOnScreen()) << "the page shows the Library button";
    wt::Click(library);
    return panel->GetLibraryWindow();
  };
  const auto choose = [](MainFrame* frame, int n) {
    auto* panel = frame->BoundaryPanel();
    auto* list = dynamic_cast<wxListBox*>(panel->FindWindow(panel->GetControlIds().list));
    list->SetSelection(n);
    wxCommandEvent selected(wxEVT_LISTBOX, list->GetId());
    selected.SetEventObject(list);
    selected.SetInt(n);
    list->ProcessWindowEvent(selected);
  };
  std::wstring kept;
  {
    testing::ShownMainFrame w(&prompter, OMBREL_BINARY_DIR, home.path().wstring());
    const auto editor = w.frame->Controller().Editors().Boundary(w.frame->Controller().CurrentIndices());
    ASSERT_NE(editor, nullptr);
    ASSERT_GE(editor->GetBoundaryCount(), 3);
    Frame* window = open(w.frame);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->IsShown());
    const auto& model = window->GetPanel()->GetModel();
    ASSERT_FALSE(model.FileNodes().at(0)->children.empty()) << "the program's default boundaries";
    const auto first = model.FileNodes()[0]->children[0];
    choose(w.frame, 1);
    press(window, first, window->GetPanel()->m_sendItemButton);
    EXPECT_EQ(ci::parameter_value<std::wstring>("name", editor->GetBoundaryParameters(1)),
              ci::parameter_value<std::wstring>("name", first->value.parameterMap));
    EXPECT_EQ(ci::parameter_value<int>("id", editor->GetBoundaryParameters(1)), 1);

    choose(w.frame, 2);
    kept = ci::parameter_value<std::wstring>("name", editor->GetBoundaryParameters(2));
    press(window, model.FileNodes().at(1), window->GetPanel()->m_addItemButton);
    window->Close();
    EXPECT_TRUE(std::filesystem::exists(userFile));
  }
  {
    testing::ShownMainFrame w(&prompter, OMBREL_BINARY_DIR, home.path().wstring());
    Frame* window = open(w.frame);
    ASSERT_NE(window, nullptr);
    const auto& user = window->GetPanel()->GetModel().FileNodes().at(1);
    ASSERT_EQ(user->children.size(), 1u);
    EXPECT_EQ(ci::parameter_value<std::wstring>("name", user->children[0]->value.parameterMap), kept);
  }
  EXPECT_TRUE(prompter.shown.empty());

  std::ofstream(userFile, std::ios::binary | std::ios::trunc) << "damaged";
  {
    testing::ShownMainFrame w(&prompter, OMBREL_BINARY_DIR, home.path().wstring());
    Frame* window = open(w.frame);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->GetPanel()->GetModel().FileNodes().at(1)->children.empty());
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].caption, L"Warning");
    EXPECT_NE(prompter.shown[0].text.find(userFile.wstring()), std::wstring::npos);
    window->Close();
  }
  std::ifstream in(userFile, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "damaged");
}

// Selects boundary n in the Boundary page's list, as a click does.
void choose_boundary(MainFrame* frame, int n) {
  auto* panel = frame->BoundaryPanel();
  auto* list = dynamic_cast<wxListBox*>(panel->FindWindow(panel->GetControlIds().list));
  ASSERT_NE(list, nullptr);
  list->SetSelection(n);
  wxCommandEvent selected(wxEVT_LISTBOX, list->GetId());
  selected.SetEventObject(list);
  selected.SetInt(n);
  list->ProcessWindowEvent(selected);
}

// The climate data of boundary conditions kept in step as the user edits
// them on the "Boundary" page. Boundary 0 of a loaded project (and its
// increased resistance, boundary 1, of the same air) takes its air
// temperature from a climatic zone: a city chosen with the ">>" of its
// "Flows" page goes to every quantity of every kind of it, which the panel
// then shows, and boundary 1 takes boundary 0's air temperature and
// humidity. A temperature typed for boundary 1 stays its own: a user who
// makes it another side's air keeps the room's. Boundary 2 is never
// touched.
TEST(SidePanels, BoundaryClimateFollowsThePanel) {
  using ci::ParameterMap;
  wt::ScriptedPrompter prompter;
  testing::ShownMainFrame w(&prompter, OMBREL_BINARY_DIR, {}, nullptr, climate_test::countries());
  w.frame->SelectPage(3, true);
  wt::pump_events();
  const auto editor = w.frame->Controller().Editors().Boundary(w.frame->Controller().CurrentIndices());
  ASSERT_NE(editor, nullptr);
  ASSERT_GE(editor->GetBoundaryCount(), 3);
  const char* const kinds[] = {"flows", "dew", "mold"};
  const char* const quantities[] = {"air_temperature", "temperature", "humidity"};
  ParameterMap zoned = editor->GetBoundaryParameters(0);
  for (const char* kind : kinds) {
    ParameterMap nested;
    ci::get_parameter(kind, zoned, nested);
    nested["air_temperature_type"] = std::string("climatic_zone");
    nested["air_temperature"] = 18.0;
    nested["humidity"] = 0.6;
    for (const char* q : quantities) {
      nested[std::string(q) + "_climatic_country"] = 0;
      nested[std::string(q) + "_climatic_city"] = 0;
      nested[std::string(q) + "_climatic_town"] = -1;
      nested[std::string(q) + "_climatic_altitude"] = 0.0f;
    }
    zoned[kind] = nested;
  }
  editor->SetBoundaryParameters(0, zoned);
  ParameterMap increased = editor->GetBoundaryParameters(1);
  for (const char* kind : kinds) {
    ParameterMap nested;
    ci::get_parameter(kind, increased, nested);
    nested["air_temperature"] = 18.0;
    nested["humidity"] = 0.6;
    increased[kind] = nested;
  }
  editor->SetBoundaryParameters(1, increased);
  const ParameterMap third = editor->GetBoundaryParameters(2);
  auto* panel = w.frame->BoundaryPanel();
  boundary_test::ScriptedDialogs dialogs;
  panel->SetDialogRunner(&dialogs);
  choose_boundary(w.frame, 0);

  wxButton* zone = panel->Page(0)->EditButton(VexalmorinthapelWidgets::PropertyButton::AirTemperature);
  ASSERT_TRUE(zone->IsShown()) << "the climatic zone's button of the Flows page";
  wt::Click(zone);
  ASSERT_EQ(dialogs.opened, std::vector<std::string>{"climatic_zone"});
  const auto nested = [&](int id, const char* kind) {
    ParameterMap map;
    ci::get_parameter(kind, editor->GetBoundaryParameters(id), map);
    return map;
  };
  for (const char* kind : kinds)
    for (const char* q : quantities) {
      SCOPED_TRACE(std::string(kind) + " " + q);
      const ParameterMap map = nested(0, kind);
      EXPECT_EQ(ci::parameter_value<int>(std::string(q) + "_climatic_city", map), 1);
      EXPECT_EQ(ci::parameter_value<int>(std::string(q) + "_climatic_town", map), 2);
      EXPECT_FLOAT_EQ(ci::parameter_value<float>(std::string(q) + "_climatic_altitude", map), 250.0f);
    }
  ParameterMap shown;
  ci::get_parameter("dew", panel->GetBoundary(), shown);
  EXPECT_EQ(ci::parameter_value<int>("humidity_climatic_city", shown), 1) << "the panel shows what was written";
  for (const char* kind : kinds) {
    EXPECT_DOUBLE_EQ(ci::parameter_value<double>("air_temperature", nested(1, kind)),
                     ci::parameter_value<double>("air_temperature", nested(0, kind)))
        << kind;
    EXPECT_DOUBLE_EQ(ci::parameter_value<double>("humidity", nested(1, kind)),
                     ci::parameter_value<double>("humidity", nested(0, kind)))
        << kind;
  }

  const double room = ci::parameter_value<double>("air_temperature", nested(0, "flows"));
  ASSERT_NE(room, 23.0);
  choose_boundary(w.frame, 1);
  wxTextCtrl* air = panel->Page(0)->Field(VexalmorinthapelWidgets::PropertyField::AirTemperature);
  air->ChangeValue("23");
  wxCommandEvent enter(wxEVT_TEXT_ENTER, air->GetId());
  enter.SetEventObject(air);
  air->ProcessWindowEvent(enter);
  EXPECT_DOUBLE_EQ(ci::parameter_value<double>("air_temperature", nested(1, "flows")), 23.0);
  EXPECT_DOUBLE_EQ(ci::parameter_value<double>("air_temperature", nested(0, "flows")), room);
  for (const char* kind : kinds) {
    ParameterMap before;
    ci::get_parameter(kind, third, before);
    EXPECT_EQ(ci::parameter_value<double>("air_temperature", nested(2, kind)),
              ci::parameter_value<double>("air_temperature", before))
        << kind;
    EXPECT_EQ(ci::parameter_value<int>("air_temperature_climatic_city", nested(2, kind)),
              ci::parameter_value<int>("air_temperature_climatic_city", before))
        << kind;
  }
}

}  // namespace
}  // namespace Ombrelquasite
