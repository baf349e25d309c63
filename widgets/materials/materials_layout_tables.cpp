/*
 * Holds the materials editor's icon buttons and property grid cells as constant arrays and hands
 * them out as read-only spans. Array order is the order in which controls are added, while a
 * cell's row, column, spans and flags settle where it lands. Controls are named by string only, so
 * the compiler does not notice when a string and its control's name drift apart. Nothing here
 * changes at run time, and no set-up call is needed before reading the spans.
 */
#include "widgets/materials/materials_layout_tables.h"

namespace VexalmorinthapelWidgets::materials_layout {

namespace {

// The panel's four rows take 3 + 3 + 4 + 3 = 13 entries, but no field marks where a row ends, so
// inserting or moving an entry shifts the positions after it. Tool tips stand here as plain
// English text; nothing in this table translates them.
constexpr IconButtonRow kIconButtons[] = {
    {"m_assignMaterialsButton", "Icons/fillMaterial.png", "Assign materials"},
    {"m_modifyMaterialButton", "Icons/modifyMaterial.png", "Modify material"},
    {"m_getMaterialsButton", "Icons/materialEyedropper.png", "Get materials"},
    {"m_eraseMaterialsButton", "Icons/removeMaterial.png", "Erase materials"},
    {"m_eraseSegmentMaterialsButton", "Icons/removeSegmentMaterial.png", "Erase segment materials"},
    {"m_eraseAllMaterialsButton", "Icons/removeAllMaterials.png", "Erase all materials"},
    {"m_standardMaterialButton", "Icons/standardMaterial.png", "Select standard material"},
    {"m_adiabaticMaterialButton", "Icons/adiabaticMaterial.png", "Select adiabatic material"},
    {"m_insulationPanelMaterialButton", "Icons/insulation10077Material.png",
     "Select 10077-2 panel insulation material"},
    {"m_standardSegmentMaterialButton", "Icons/standardSegmentMaterial.png", "Select standard segment material"},
    {"m_transparentMaterialButton", "Icons/transparentMaterial.png", "Select transparent material"},
    {"m_cavityMaterialButton", "Icons/cavityMaterial.png", "Select cavity material"},
    {"m_gasMaterialButton", "Icons/gasMaterial.png", "Select gas material"},
};

// Most cells: one by one, centred vertically with a border all round.
constexpr int kCell = kCentreVertical | kAll;

// Order and place are independent: the row 9 cells come between the label and the text of row 6,
// and rows 0 and 1 come last. Flags are OR-ed bits, so kCell is 64 + 1 = 65 and kExpand | kCell is
// 81. kAll is a bit of its own, not the union of kLeft, kRight and kBottom.
constexpr GridCell kGrid[] = {
    {"m_nameLabel", 2, 0, 1, 1, kCell},
    {"m_nameText", 2, 1, 1, 2, kExpand | kCell},
    {"m_isotropicLabel", 3, 0, 1, 1, kCell},
    {"m_isotropicCheck", 3, 1, 1, 1, kCell},
    {"m_constantConductivityLabel", 4, 0, 1, 1, kCell},
    {"m_constantConductivityCheck", 4, 1, 1, 1, kCell},
    {"m_conductivityLabel", 5, 0, 1, 1, kCell},
    {"m_conductivityText", 5, 1, 1, 1, kCell},
    {"m_conductivityUnitLabel", 5, 2, 1, 1, kCell},
    {"m_conductivityRButton", 5, 3, 1, 2, kCentre | kRight},
    {"m_conductivityYLabel", 6, 0, 1, 1, kCell},
    {"m_eqConductivityLabel", 9, 0, 1, 1, kCell},
    {"m_eqConductivityText", 9, 1, 1, 1, kCell},
    {"m_eqConductivityUnitLabel", 9, 2, 1, 1, kCell},
    {"m_screwEqConductivityButton", 9, 3, 1, 2, kCentreVertical | kRight},
    {"m_conductivityYText", 6, 1, 1, 1, kCell},
    {"m_conductivityYUnitLabel", 6, 2, 1, 1, kCell},
    {"m_conductivityYRButton", 6, 3, 1, 2, kCentre | kRight},
    {"m_conductivityCurveLabel", 7, 0, 1, 1, kCell},
    {"m_conductivityCurveButton", 7, 1, 1, 1, kExpand | kCell},
    {"m_conductivityYCurveButton", 8, 1, 1, 1, kExpand | kCell},
    {"m_conductivityYCurveLabel", 8, 0, 1, 1, kCell},
    {"m_emissivityLabel", 10, 0, 1, 1, kCell},
    {"m_emissivityText", 10, 1, 1, 1, kCell},
    {"m_volumetricMassLabel", 11, 0, 1, 1, kCell},
    {"m_volumetricMassText", 11, 1, 1, 1, kCell},
    {"m_volumetricMassUnitLabel", 11, 2, 1, 1, kCell},
    {"m_dynamicViscosityLabel", 12, 0, 1, 1, kCell},
    {"m_dynamicViscosityText", 12, 1, 1, 1, kCell},
    {"m_dynamicViscosityUnitLabel", 12, 2, 1, 1, kCell},
    {"m_gasConductivityLabel", 13, 0, 1, 1, kCell},
    {"m_gasConductivityText", 13, 1, 1, 1, kCell},
    {"m_gasConductivityUnitLabel", 13, 2, 1, 1, kCell},
    {"m_specificHeatLabel", 14, 0, 1, 1, kCell},
    {"m_specificHeatText", 14, 1, 1, 1, kCell},
    {"m_specificHeatUnitLabel", 14, 2, 1, 1, kCell},
    {"m_vapourDiffusionLabel", 15, 0, 1, 1, kCell},
    {"m_vapourDiffusionText", 15, 1, 1, 1, kCell},
    {"m_vapourSdButton", 15, 3, 1, 1, kCentreVertical},
    {"m_vapourDeltaButton", 15, 4, 1, 1, kCentreVertical | kRight},
    {"m_colorLabel", 16, 0, 1, 1, kCell},
    {"m_colorPicker", 16, 1, 1, 2, kExpand | kCell},
    {"m_textureLabel", 17, 0, 1, 1, kCell},
    {"m_texturePanel", 17, 1, 1, 2, kExpand | kLeft | kRight},
    {"m_thicknessLabel", 18, 0, 1, 1, kCell},
    {"m_thicknessText", 18, 1, 1, 1, kCell},
    {"m_thicknessUnitLabel", 18, 2, 1, 1, kCell},
    {"m_layerThicknessLabel", 19, 0, 1, 1, kCell},
    {"m_layerThicknessText", 19, 1, 1, 1, kCell},
    {"m_layerThicknessUnitLabel", 19, 2, 1, 1, kCell},
    {"m_notesLabel", 20, 0, 1, 1, kCell},
    {"m_notesText", 20, 1, 1, 4, kExpand | kAll},
    {"m_cavityTypeLabel", 0, 0, 1, 1, kCell},
    {"m_cavityTypeChoice", 0, 1, 1, 2, kExpand | kCell},
    {"m_flowDirectionLabel", 1, 0, 1, 1, kCell},
    {"m_flowDirectionChoice", 1, 1, 1, 2, kExpand | kCell},
};

}  // namespace

// The span takes its length from the array, which has static storage, so it stays valid for the
// whole run.
std::span<const IconButtonRow> materials_panel_icon_buttons() { return kIconButtons; }
// The length follows the array, but kGridRows and kGridColumns do not. The last row used is 20,
// and m_notesText spans columns 1 to 4, hence 21 and 5; a cell beyond that needs the constants
// raised.
std::span<const GridCell> materials_panel_grid() { return kGrid; }

}  // namespace VexalmorinthapelWidgets::materials_layout
