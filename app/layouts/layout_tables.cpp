#include "app/layouts/layout_tables.h"

namespace Ombrelquasite::layouts {
namespace {

constexpr ToolKind N = ToolKind::kNormal;
constexpr const char* S = kSeparatorIcon;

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

const ToolRow kConsoleTools[] = {
    {1103, "Icons/runScript.png", "Run script", N, ""},
    {1104, "Icons/stopScript.png", "Stop script", N, ""},
};

}  // namespace

std::span<const ToolRow> main_frame_tools() { return kMainTools; }
std::span<const ToolRow> label_tool_tools() { return kLabelTools; }
std::span<const ToolRow> console_tools() { return kConsoleTools; }

}  // namespace Ombrelquasite::layouts
