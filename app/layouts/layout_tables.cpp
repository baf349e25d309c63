/*
 * Holds the rows of four tool bars and of the report editor's menus as constant arrays, and gives
 * them out as spans through one accessor for each table. The spans point into arrays that live as
 * long as the program, so callers may keep them and nothing is copied. The rows carry plain
 * numbers, not the enumerators of layout_tables.h, so a number changed here has to be changed
 * there too. The last function is separate from the tables: it computes a side panel width from
 * tab widths.
 */
#include "app/layouts/layout_tables.h"

#include <algorithm>

#include "engine/core/translate.h"

namespace Ombrelquasite::layouts {
namespace {

using ci::catalog_text;  // the texts the tables hold, for the catalog extraction

constexpr ToolKind N = ToolKind::kNormal;
// Separator rows reuse the very text that is_separator() compares with; a separator with another
// image would pass for an ordinary tool.
constexpr const char* S = kSeparatorIcon;

// Separators use up numbers of the same run, so 1001, 1006 and the like are missing from
// MainFrameId. Help text does not tell the two sorts apart: tools 1000 and 1021 have null help
// without being separators. The radio tools 1019 and 1020 must stay adjacent, because the toolkit
// groups neighbouring radio tools; a row put between them would split the pair.
const ToolRow kMainTools[] = {
    {1000, "Icons/maximizeViewport.png", "tool", N, nullptr},
    {1001, S, "tool", N, nullptr},
    {1002, "Icons/newProject.png", "tool", N, "Create new project"},
    {1003, "Icons/openProject.png", "tool", N, "Open a project"},
    {1004, "Icons/importProject.png", "tool", N, "Import a project"},
    {1005, "Icons/saveProject.png", "tool", N, "Save current project"},
    {1006, S, "tool", N, nullptr},
    {1007, "Icons/printReport.png", "tool", N, "Print report"},
    {1008, S, "tool", N, nullptr},
    {1009, "Icons/zoomIn.png", "tool", N, "Zoom in"},
    {1010, "Icons/zoomOut.png", "tool", N, "Zoom out"},
    {1011, "Icons/zoomRect.png", "tool", N, "Zoom rectangle"},
    {1012, "Icons/zoomExtent.png", "tool", N, "Zoom extent"},
    {1013, S, "tool", N, nullptr},
    {1014, "Icons/undo.png", "tool", N, "Undo last action"},
    {1015, "Icons/redo.png", "tool", N, "Redo last action"},
    {1016, S, "tool", N, nullptr},
    {1017, "Icons/3DView.png", "3D", ToolKind::kCheck, "Toggle 3D view"},
    {1018, S, "tool", N, nullptr},
    {1019, "Icons/selectionThresholdSmall.png", "Selection Threshold Small", ToolKind::kRadio,
     "Set selection threshold small"},
    {1020, "Icons/selectionThresholdBig.png", "Selection Threshold Large", ToolKind::kRadio,
     "Set selection threshold large"},
    {1021, "Icons/rulerTool.png", "tool", ToolKind::kCheck, nullptr},
    {1022, S, "tool", N, nullptr},
    {1023, "Icons/labelTool.png", "Label tool", N, "Open label tool window"},
    {1024, "Icons/viewsTool32.png", "tool", N, "Open views window"},
    {1025, S, "tool", N, nullptr},
    {1026, "Icons/resultsFlowAreas.png", "tool", N, "Show areas list"},
    {1027, "Icons/resultsFlowBoundaries.png", "tool", N, "Show flow boundary analysis"},
    {1028, "Icons/resultsCondensationBoundaries.png", "tool", N, "Show condensation boundary analysis"},
    {1029, "Icons/resultsLFactors.png", "tool", N, "Show L factors result"},
    {1030, "Icons/resultsGFactors.png", "tool", N, "Show g factors result"},
    {1031, "Icons/resultsGlaser.png", "tool", N, "Show Glaser result"},
};

// The screen and world label tools show the same help text, so only icon and number distinguish
// 1045 from 1046. Separators take 1044, 1050, 1053 and 1055, the gaps around the LabelToolId
// values.
const ToolRow kLabelTools[] = {
    {1044, S, "tool", N, nullptr},
    {1045, "Icons/createScreenLabel.png", "", N, "Create new label"},
    {1046, "Icons/createWorldLabel.png", "", N, "Create new label"},
    {1047, "Icons/createDirectedLabel.png", "", N, "Create new directed label"},
    {1048, "Icons/createDimensionLabel.png", "", N, "Create new dimension label"},
    {1049, "Icons/createSampleLabel.png", "", N, "Create new sample label"},
    {1050, S, "tool", N, nullptr},
    {1051, "Icons/removeLabel.png", "Remove Labels", N, "Remove selected labels"},
    {1052, "Icons/cloneLabel.png", "", N, "Clone selected labels"},
    {1053, S, "tool", N, nullptr},
    {1054, "Icons/insertTagInLabel.png", "", N, "Insert tag into label"},
    {1055, S, "tool", N, nullptr},
    {1056, "Icons/labelLibrary.png", "", N, "Open library"},
};

// Numbering goes on after the report editor's last own number, 1102. Help here is an empty text,
// not null as in the separator rows.
const ToolRow kConsoleTools[] = {
    {1103, "Icons/runScript.png", "Run script", N, ""},
    {1104, "Icons/stopScript.png", "Stop script", N, ""},
};

// Each tool that is not a separator repeats the number and kind of a menu item below, for example
// 1067 for bold, a check in both places, so one command serves both. The separators 1094 to 1098
// are also listed in kReportEditorPlaceholders, which has to follow when one is added or removed.
const ToolRow kReportEditorTools[] = {
    {1094, S, "tool", N, nullptr},
    {5000, "Icons/openProject.png", "tool", N, catalog_text("Open template")},
    {5003, "Icons/saveProject.png", "tool", N, catalog_text("Save template")},
    {1061, "Icons/printPreview.png", "tool", N, catalog_text("Print preview")},
    {1095, S, "tool", N, nullptr},
    {1067, "Icons/richTextBold.png", "tool", ToolKind::kCheck, catalog_text("Toggle bold style")},
    {1068, "Icons/richTextItalic.png", "tool", ToolKind::kCheck, catalog_text("Toggle italic style")},
    {1069, "Icons/richTextUnderlined.png", "tool", ToolKind::kCheck, catalog_text("Toggle underline style")},
    {1096, S, "tool", N, nullptr},
    {1070, "Icons/richTextAlignLeft.png", "tool", ToolKind::kCheck, catalog_text("Align left")},
    {1071, "Icons/richTextAlignCentre.png", "tool", ToolKind::kCheck, catalog_text("Align centre")},
    {1072, "Icons/richTextAlignRight.png", "tool", ToolKind::kCheck, catalog_text("Align right")},
    {1097, S, "tool", N, nullptr},
    {1073, "Icons/richTextFont.png", "tool", N, catalog_text("Font properties")},
    {1098, S, "tool", N, nullptr},
    {1076, "Icons/richTextIndentMore.png", "tool", N, catalog_text("More indent")},
    {1077, "Icons/richTextIndentLess.png", "tool", N, catalog_text("Less indent")},
};

constexpr ToolKind C = ToolKind::kCheck;
// The null label alone makes this a separator; 0 only fills the field and is no command number.
constexpr MenuRow kSep = {nullptr, 0, N};

// Numbers from 5000 up are the toolkit's stock commands, mixed here with the form's own 1057 to
// 1062. New commands of the form must stay below the stock range.
const MenuRow kReportFileMenu[] = {
    {catalog_text("Clear template"), 1057, N},
    {catalog_text("Open template..."), 5000, N},
    {catalog_text("Save template"), 5003, N},
    {catalog_text("Save template as..."), 5004, N},
    kSep,
    {catalog_text("Save report as..."), 1058, N},
    kSep,
    {catalog_text("Page setup..."), 1059, N},
    {catalog_text("Print..."), 1060, N},
    {catalog_text("Preview..."), 1061, N},
    kSep,
    {catalog_text("Close"), 1062, N},
};
// The toolkit reads what follows the tab character as the shortcut, so a translation has to keep
// that part intact.
const MenuRow kReportEditMenu[] = {
    {catalog_text("Undo\tCtrl+Z"), 5007, N},
    {catalog_text("Redo\tCtrl+Y"), 5008, N},
    kSep,
    {catalog_text("Cut\tCtrl+X"), 5031, N},
    {catalog_text("Copy\tCtrl+C"), 5032, N},
    {catalog_text("Paste\tCtrl+V"), 5033, N},
    kSep,
    {catalog_text("Add rows and columns before"), 1063, N},
    {catalog_text("Add rows and columns after"), 1064, N},
    {catalog_text("Delete row"), 1065, N},
    {catalog_text("Delete column"), 1066, N},
    kSep,
    {catalog_text("Select All"), 5037, N},
};
// The three alignments are check items, not radio items: the toolkit does not clear the other two
// when one is chosen, so their marks have to be set by code.
const MenuRow kReportFormatMenu[] = {
    {catalog_text("Bold"), 1067, C},
    {catalog_text("Italic"), 1068, C},
    {catalog_text("Underlined"), 1069, C},
    kSep,
    {catalog_text("Align left"), 1070, C},
    {catalog_text("Align centre"), 1071, C},
    {catalog_text("Align right"), 1072, C},
    kSep,
    {catalog_text("Font..."), 1073, N},
    {catalog_text("Paragraph..."), 1074, N},
    {catalog_text("Format..."), 1075, N},
    kSep,
    {catalog_text("More indent"), 1076, N},
    {catalog_text("Less indent"), 1077, N},
    kSep,
    {catalog_text("Half line spacing"), 1078, N},
    {catalog_text("Single line spacing"), 1079, N},
    {catalog_text("Double line spacing"), 1080, N},
    {catalog_text("More paragraph spacing"), 1081, N},
    {catalog_text("Less paragraph spacing"), 1082, N},
    kSep,
    {catalog_text("Manage Styles"), 1083, N},
};
// Rows read left to right, then down. The three items with kAutomaticId have no constant to
// connect to; their number is known only once the toolkit has made the item.
const MenuRow kReportInsertMenu[] = {
    {catalog_text("Symbol..."), 1084, N},        {catalog_text("URL..."), 1085, N},
    {catalog_text("Tag..."), 1086, N},           {catalog_text("Image..."), kAutomaticId, N},
    {catalog_text("Text box"), kAutomaticId, N}, {catalog_text("Table..."), kAutomaticId, N},
};
const MenuRow kReportListsMenu[] = {
    {catalog_text("Bullets and numbering..."), 1087, N},
    kSep,
    {catalog_text("Create number list"), 1088, N},
    {catalog_text("Create item list"), 1089, N},
    {catalog_text("Renumber list"), 1090, N},
    {catalog_text("Promote list"), 1091, N},
    {catalog_text("Demote list"), 1092, N},
    {catalog_text("Clear list"), 1093, N},
};
// Each span takes its length from the array, so a row added to a menu needs no count changed here.
const MenuTable kReportMenus[] = {
    {catalog_text("File"), kReportFileMenu},     {catalog_text("Edit"), kReportEditMenu},
    {catalog_text("Format"), kReportFormatMenu}, {catalog_text("Insert"), kReportInsertMenu},
    {catalog_text("Lists"), kReportListsMenu},
};

}  // namespace

std::span<const ToolRow> report_editor_tools() { return kReportEditorTools; }
std::span<const MenuTable> report_editor_menus() { return kReportMenus; }

std::span<const ToolRow> main_frame_tools() { return kMainTools; }
std::span<const ToolRow> label_tool_tools() { return kLabelTools; }
std::span<const ToolRow> console_tools() { return kConsoleTools; }

// Adds up the strip's ends and, for each tab, its content and padding. Four tabs of 100 give 24 +
// 4 * 132 = 552; three of 50, 60 and 70 give 300, which is raised to 420. An empty list also gives
// 420.
int side_panel_width_for_tabs(const std::vector<int>& contentWidths) {
  int width = kTabStripEnds;
  for (int w : contentWidths) width += w + kTabPadding;
  return std::max(width, kMainSashPosition);
}

}  // namespace Ombrelquasite::layouts
