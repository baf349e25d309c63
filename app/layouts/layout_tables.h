// What the main window's layouts are made of, as data: the fixed command
// identifiers (one numbering from 1000 shared by all forms, stock numbers
// for commands the toolkit knows), the window styles the real windows pass,
// and the tool bars' tools. The toolkit classes in gui/ build from these.
#pragma once

#include <cstring>
#include <span>
#include <vector>

namespace Ombrelquasite::layouts {

// Main frame: tools 1000-1031 (a tool and its menu item share the number),
// menu-only commands 1032-1042, the notebook 1043.
enum MainFrameId : int {
  kIdMaximizeViewport = 1000,
  kIdNewProject = 1002,
  kIdOpenProject = 1003,
  kIdImportProject = 1004,
  kIdSaveProject = 1005,
  kIdReport = 1007,
  kIdZoomIn = 1009,
  kIdZoomOut = 1010,
  kIdZoomRectangle = 1011,
  kIdZoomExtent = 1012,
  kIdUndo = 1014,
  kIdRedo = 1015,
  kIdToggle3DView = 1017,
  kIdSelectionThresholdSmall = 1019,
  kIdSelectionThresholdLarge = 1020,
  kIdRulerTool = 1021,
  kIdLabelTool = 1023,
  kIdViews = 1024,
  kIdShowAreasList = 1026,
  kIdShowFlowBoundaryAnalysis = 1027,
  kIdShowCondensationBoundaryAnalysis = 1028,
  kIdShowLFactors = 1029,
  kIdShowGFactors = 1030,
  kIdShowGlaser = 1031,
  kIdSaveProjectAs = 1032,
  kIdSaveCompactVersion = 1033,
  kIdExportProject = 1034,
  kIdMergeProject = 1035,
  kIdRunBatchScript = 1036,
  kIdTransform = 1037,
  kIdUsedMaterials = 1038,
  kIdUsedBoundaries = 1039,
  kIdLambdaEq = 1040,
  kIdScriptEditor = 1041,
  kIdPythonConsole = 1042,
  kIdMainNotebook = 1043,
};
// Label tool: tools 1044-1056.
enum LabelToolId : int {
  kIdCreateScreenLabel = 1045,
  kIdCreateWorldLabel = 1046,
  kIdCreateDirectedLabel = 1047,
  kIdCreateDimensionLabel = 1048,
  kIdCreateSampleLabel = 1049,
  kIdRemoveLabels = 1051,
  kIdCloneLabels = 1052,
  kIdInsertTag = 1054,
  kIdOpenLabelLibrary = 1056,
};
// Report editor: menu commands 1057-1093 (tools share them), tool-bar
// placeholders 1094-1098, the side notebook and the templates buttons.
enum ReportEditorId : int {
  kIdClearTemplate = 1057,
  kIdSaveReportAs = 1058,
  kIdPageSetup = 1059,
  kIdPrintReport = 1060,
  kIdPreviewReport = 1061,
  kIdCloseReportEditor = 1062,
  kIdAddRowsColumnsBefore = 1063,
  kIdAddRowsColumnsAfter = 1064,
  kIdDeleteRow = 1065,
  kIdDeleteColumn = 1066,
  kIdBold = 1067,
  kIdItalic = 1068,
  kIdUnderline = 1069,
  kIdAlignLeft = 1070,
  kIdAlignCentre = 1071,
  kIdAlignRight = 1072,
  kIdFont = 1073,
  kIdParagraph = 1074,
  kIdFormat = 1075,
  kIdIndentMore = 1076,
  kIdIndentLess = 1077,
  kIdLineSpacingHalf = 1078,
  kIdLineSpacingSingle = 1079,
  kIdLineSpacingDouble = 1080,
  kIdParagraphSpacingMore = 1081,
  kIdParagraphSpacingLess = 1082,
  kIdManageStyles = 1083,
  kIdInsertSymbol = 1084,
  kIdInsertURL = 1085,
  kIdInsertReportTag = 1086,
  kIdBulletsAndNumbering = 1087,
  kIdNumberList = 1088,
  kIdItemizeList = 1089,
  kIdRenumberList = 1090,
  kIdPromoteList = 1091,
  kIdDemoteList = 1092,
  kIdClearList = 1093,
  kIdReportSideNotebook = 1099,
  kIdAddTemplate = 1100,
  kIdRemoveTemplate = 1101,
  kIdLoadTemplate = 1102,
};
// The toolkit's stock numbers the report editor's menus use.
enum StockId : int {
  kIdStockOpen = 5000,
  kIdStockSave = 5003,
  kIdStockSaveAs = 5004,
  kIdStockUndo = 5007,
  kIdStockRedo = 5008,
  kIdStockCut = 5031,
  kIdStockCopy = 5032,
  kIdStockPaste = 5033,
  kIdStockSelectAll = 5037,
};
inline constexpr int kReportEditorPlaceholders[] = {1094, 1095, 1096, 1097, 1098};
// A menu item without a fixed number gets one from the toolkit.
inline constexpr int kAutomaticId = -1;
// Python console.
enum ConsoleId : int { kIdRunScript = 1103, kIdStopScript = 1104 };
// The toolkit's stock "Exit".
inline constexpr int kIdExit = 5006;

// Window styles the real windows pass to their layouts (toolkit bits).
inline constexpr long kDefaultFrameStyle = 0x20401E40;  // caption, system menu, resize, min, max, close, clip
inline constexpr long kMainFrameStyle = 0x204D1E40;     // + tab traversal, wants all chars, full repaint
inline constexpr long kLabelToolStyle = 0x2008184A;     // caption, system menu, close, resize, tab, float, no task bar
inline constexpr long kViewsFrameStyle = 0x20081C0A;    // caption, system menu, min, close, tab, float, no task bar
inline constexpr long kConsoleStyle = 0x20481E4E;       // default frame + tab, float, tool window, no task bar
inline constexpr long kImageDialogStyle = 0x20401840;   // default dialog + resize border, clip children
inline constexpr long kMessageDialogStyle = 0x20001800; // default dialog

// Where the sash of the main window's splitter stands (side panel width).
inline constexpr int kMainSashPosition = 420;
// Notebook page images are scaled to this.
inline constexpr int kPageIconSize = 24;
// What a notebook tab takes beside its image and text (the toolkit's padding
// and the gap between them), and the strip's ends.
inline constexpr int kTabPadding = 32;
inline constexpr int kTabStripEnds = 24;
// The side panel's width that shows every tab of a strip whose tabs hold
// images and texts of these widths: never below kMainSashPosition.
int side_panel_width_for_tabs(const std::vector<int>& contentWidths);

enum class ToolKind : int { kNormal = 0, kCheck = 1, kRadio = 2 };

// A tool of a tool bar. Separator tools are ordinary tools with the
// separator image and no help; they are never connected.
struct ToolRow {
  int id;
  const char* icon;
  const char* label;      // translated; "" stays empty
  ToolKind kind;
  const char* shortHelp;  // translated; null for none
};
inline constexpr const char* kSeparatorIcon = "Icons/OmbrelquasiteToolSeparator.png";
inline bool is_separator(const ToolRow& t) { return std::strcmp(t.icon, kSeparatorIcon) == 0; }

// A menu item; a null label is a separator. Labels are translated whole,
// accelerator included ("Undo\tCtrl+Z").
struct MenuRow {
  const char* label;
  int id;
  ToolKind kind;
};
struct MenuTable {
  const char* title;
  std::span<const MenuRow> items;
};

std::span<const ToolRow> main_frame_tools();
std::span<const ToolRow> report_editor_tools();
std::span<const MenuTable> report_editor_menus();
std::span<const ToolRow> label_tool_tools();
std::span<const ToolRow> console_tools();

}  // namespace Ombrelquasite::layouts
