// The materials panel on a display: rows by kind, fields in display units,
// the calculators through a fake parameter dialog, textures, modify mode and
// a user's session of clicks and typing.
#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/aui/auibook.h>
#include <wx/gbsizer.h>
#include <wx/listbox.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <optional>

#include "engine/core/image/image_library.h"
#include "widgets/curves/wx/curve_editor_dialogs.h"
#include "widgets/wx/construction_materials_panel.h"
#include "widgets/wx/testing/gui_test_environment.h"
#include "widgets/wx/testing/modal_answers.h"

namespace VexalmorinthapelWidgets {
namespace {

namespace fs = std::filesystem;
using ci::heat_conduction_2d::Material;
namespace hc = ci::heat_conduction_2d;
using Rows = std::vector<std::string>;

// Opens the base class's protected controls to the tests through using-declarations, so a test can
// click a button or read a field without the panel offering accessors for it. A control missing
// from this list stays out of the tests' reach.
class TestPanel : public VexalConstructionMaterialsPanel {
 public:
  // The mask 0xFF sets all eight bits of the kind mask, one for each entry of `kKinds`, so no kind
  // is masked out in these tests.
  explicit TestPanel(wxWindow* parent)
      : VexalConstructionMaterialsPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0xFF, 0x80000,
                                        "VexalConstructionMaterialsPanel") {}
  using Base = VexalConstructionMaterialsPanelBase;
  using Base::m_adiabaticMaterialButton;
  using Base::m_assignMaterialsButton;
  using Base::m_applySameNameCheck;
  using Base::m_applyThicknessCheck;
  using Base::m_cavityMaterialButton;
  using Base::m_cavityTypeChoice;
  using Base::m_clearTextureButton;
  using Base::m_conductivityCurveButton;
  using Base::m_conductivityCurveLabel;
  using Base::m_conductivityLabel;
  using Base::m_conductivityRButton;
  using Base::m_conductivityText;
  using Base::m_conductivityYCurveButton;
  using Base::m_conductivityYCurveLabel;
  using Base::m_conductivityYRButton;
  using Base::m_conductivityYText;
  using Base::m_constantConductivityCheck;
  using Base::m_emissivityText;
  using Base::m_eqConductivityText;
  using Base::m_gasMaterialButton;
  using Base::m_insulationPanelMaterialButton;
  using Base::m_isotropicCheck;
  using Base::m_layerThicknessText;
  using Base::m_layerThicknessUnitLabel;
  using Base::m_libraryButton;
  using Base::m_materialTypeChoice;
  using Base::m_nameText;
  using Base::m_modifyMaterialButton;
  using Base::m_okButton;
  using Base::m_propertiesSizer;
  using Base::m_screwEqConductivityButton;
  using Base::m_standardMaterialButton;
  using Base::m_standardSegmentMaterialButton;
  using Base::m_textureButton;
  using Base::m_textureScaleSpin;
  using Base::m_textureScaleText;
  using Base::m_thicknessText;
  using Base::m_thicknessUnitLabel;
  using Base::m_transparentMaterialButton;
  using Base::m_vapourDeltaButton;
  using Base::m_vapourDiffusionText;
  using Base::m_vapourSdButton;
};

// Stands in for the toolkit's message boxes, which would block a test until someone closed them.
// The panel keeps only a raw pointer to its prompter, so this object has to outlive the panel.
class RecordingPrompter : public Prompter {
 public:
  void Message(const std::wstring& text, const std::wstring& caption) override {
    // Joins caption and text into one string, so a test checks both at once: caption "Error" and
    // text "Bad" are kept as "Error: Bad".
    messages.push_back(caption + L": " + text);
  }
  // Answers no to every question and leaves no record of it, so a question does not change the
  // message count.
  bool Question(const std::wstring&, const std::wstring&) override { return false; }
  std::vector<std::wstring> messages;
};

// Builds the command event a user action would cause and hands it to the control's own handler.
// The call is synchronous: the panel has reacted when it returns. The event carries the control's
// id and the control itself, for handlers that ask for either. It does not look at whether the
// control is enabled or shown, so a test can also reach a hidden button.
void click(wxWindow* control, wxEventType type = wxEVT_BUTTON) {
  wxCommandEvent e(type, control->GetId());
  e.SetEventObject(control);
  control->GetEventHandler()->ProcessEvent(e);
}

void type_and_enter(wxTextCtrl* text, const wxString& value) {
  // ChangeValue sets the text without sending a text event, so the panel hears only of the Enter
  // that follows, not of an edit.
  text->ChangeValue(value);
  click(text, wxEVT_TEXT_ENTER);
}

// The other way to commit a field: the user tabs away instead of pressing Enter. The event is made
// by hand, so the result does not depend on which window has the real focus. Focus events do not
// travel up to the parent, so it goes to the text control itself.
void leave(wxTextCtrl* text, const wxString& value) {
  text->ChangeValue(value);
  wxFocusEvent e(wxEVT_KILL_FOCUS, text->GetId());
  e.SetEventObject(text);
  text->GetEventHandler()->ProcessEvent(e);
}

void tick(wxCheckBox* box, bool on) {
  // SetValue changes the box but sends no event, so the click has to follow. The order matters,
  // since a handler that reads the box must find the new state.
  box->SetValue(on);
  click(box, wxEVT_CHECKBOX);
}

// Sends only the arrow's event and leaves the button's position alone. The new size must therefore
// come from the panel's own state and the direction of the event.
void spin(wxSpinButton* button, wxEventType type) {
  wxSpinEvent e(type, button->GetId());
  e.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(e);
}

std::shared_ptr<ci::UnitsManager> units(const wchar_t* system) {
  auto u = std::make_shared<ci::UnitsManager>();
  u->SetSystem(system);
  return u;
}

// Gives each test a fresh panel in its own frame, with dialogs replaced by a recording prompter
// and SI units set. The tests drive it through events and then read the edited material, the
// controls or the recorded calls.
class MaterialsPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    // The working directory belongs to the whole process, so the old one is kept and put back in
    // TearDown; otherwise later tests would run from here.
    fs::current_path(OMBREL_BINARY_DIR);
    // The toolkit owns the frame and the frame owns the panel: neither is deleted by hand, and
    // destroying the frame takes the panel with it.
    frame_ = new wxFrame(nullptr, wxID_ANY, "main", wxDefaultPosition, wxSize(400, 900));
    panel_ = new TestPanel(frame_);
    panel_->SetPrompter(&prompter_);
    // As the main window sets it up.
    panel_->ConfigureChoices(false, true);
    panel_->EnableDynamicProperties();
    // Without units the numeric fields bound to a unit do not store what is typed, so tests that
    // type a length or conductivity rely on this call.
    panel_->SetUnits(units(L"SI"));
  }
  void TearDown() override {
    // Destroy only schedules a top-level window for deletion, and the idle pass carries it out.
    // Running it here makes the panel go while the prompter it points to still exists and before
    // the working directory changes back. The pointer is null when a test has already destroyed
    // the frame itself.
    if (frame_) frame_->Destroy();
    wxTheApp->ProcessIdle();
    fs::current_path(previous_);
  }
  // The fake calculator dialog answers with these values (SI), or Cancel.
  void Answer(std::optional<ci::ParameterMap> values) {
    // The values are captured by copy, so each call fixes the answer for all later calculator
    // clicks until the next call. The descriptors are ignored: the keys given must be the ones the
    // calculator reads, or it sees a missing value.
    panel_->SetParameterAsker(
        [this, values](const std::wstring& title, const std::vector<ci::ParameterMap>&, TestPanel::UnitsPtr) {
          titles_.push_back(title);
          return values;
        });
  }
  // The key of the row at each grid row, from the cells' first windows.
  Rows GridLabels() {
    // Reads the first column of the sizer from row 0 and stops at the first empty cell. The shown
    // rows must therefore be packed without gaps: if row 3 were left empty, the list would end
    // after three labels and the comparison would fail.
    Rows labels;
    for (int r = 0;; ++r) {
      wxGBSizerItem* item = panel_->m_propertiesSizer->FindItemAtPosition(wxGBPosition(r, 0));
      if (!item) break;
      labels.push_back(std::string(item->GetWindow()->GetLabel().utf8_str()));
    }
    return labels;
  }

  fs::path previous_;
  wxFrame* frame_ = nullptr;
  TestPanel* panel_ = nullptr;
  RecordingPrompter prompter_;
  std::vector<std::wstring> titles_;
};

TEST_F(MaterialsPanelTest, CavityRowsAndChoicesOnceConfigured) {
  click(panel_->m_cavityMaterialButton);
  EXPECT_EQ(panel_->EditedMaterial().type, hc::kMaterialCavity);
  // The panel's own record of its rows is compared first and the real grid after it, so the two
  // cannot drift apart unnoticed.
  EXPECT_EQ(panel_->ShownRows(), (Rows{"cavity_type", "name", "specific_thermal_capacity", "color", "texture",
                                       "thickness", "notes"}));
  EXPECT_EQ(GridLabels(),
            (Rows{"Cavity type:", "Name:", "Specific heat:", "Color:", "Texture:", "Thickness:", "Notes"}));
  ASSERT_EQ(panel_->m_cavityTypeChoice->GetCount(), 2u);
  EXPECT_EQ(panel_->m_cavityTypeChoice->GetString(0), "10077 unventilated");
  EXPECT_EQ(panel_->m_cavityTypeChoice->GetString(1), "10077 slightly ventilated");
  EXPECT_EQ(panel_->m_materialTypeChoice->GetCount(), 9u);

  // Choosing the second cavity kind stores its value, not its position.
  panel_->m_cavityTypeChoice->SetSelection(1);
  click(panel_->m_cavityTypeChoice, wxEVT_CHOICE);
  EXPECT_EQ(panel_->EditedMaterial().cavity_type, hc::kCavity10077SlightlyVentilated);

  // A second configuration changes nothing.
  panel_->ConfigureChoices(true, false);
  EXPECT_EQ(panel_->m_cavityTypeChoice->GetCount(), 2u);
  EXPECT_EQ(panel_->m_materialTypeChoice->GetCount(), 9u);
}

TEST_F(MaterialsPanelTest, ConductivityRowsFollowTheFlags) {
  Material m;
  // With both flags off, the two conductivities are curves, one for each axis, so the grid has an
  // X row and a Y row with curve buttons.
  m.isotropic = false;
  m.constant_conductivity = false;
  panel_->SetMaterial(m);
  EXPECT_EQ(GridLabels(), (Rows{"Name:", "Isotropic:", "Const. conductivity:", "Conductivity X:", "Conductivity Y:",
                                "Volumetric mass:", "Specific heat:", "Emissivity:", "Color:", "Texture:",
                                "Thickness:", "Notes"}));
  EXPECT_TRUE(panel_->m_conductivityYCurveButton->IsShown());

  // An isotropic material needs one conductivity: the Y row goes, and the remaining label loses
  // its axis letter.
  tick(panel_->m_isotropicCheck, true);
  EXPECT_TRUE(panel_->EditedMaterial().isotropic);
  EXPECT_EQ(panel_->m_conductivityCurveLabel->GetLabel(), "Conductivity:");
  EXPECT_FALSE(panel_->m_conductivityYCurveButton->IsShown());

  // The conductivity keeps its row but swaps the curve button for the number field.
  tick(panel_->m_constantConductivityCheck, true);
  EXPECT_TRUE(panel_->m_conductivityText->IsShown());
  EXPECT_FALSE(panel_->m_conductivityCurveButton->IsShown());

  // A material differing only in the isotropic flag brings the Y row back.
  Material anisotropic = panel_->EditedMaterial();
  anisotropic.isotropic = false;
  panel_->SetMaterial(anisotropic);
  EXPECT_TRUE(panel_->m_conductivityYText->IsShown());
}

TEST_F(MaterialsPanelTest, KindChanges) {
  // Sets up one value that survives a change of kind and one that does not: the thickness, typed
  // as 200 mm and stored as 0.2 m, is carried over, while the emissivity of 0.5 falls back to a
  // new material's value. Name, density and gas conductivity are filled with those of air.
  type_and_enter(panel_->m_thicknessText, "200");
  type_and_enter(panel_->m_emissivityText, "0.5");
  click(panel_->m_gasMaterialButton);
  const Material& gas = panel_->EditedMaterial();
  EXPECT_EQ(gas.thickness, 0.2);
  EXPECT_EQ(gas.name, L"Air");
  EXPECT_EQ(gas.volumetricMass, 1.232);
  EXPECT_EQ(gas.gasConductivity, 0.02496);
  EXPECT_EQ(gas.emissivity, Material().emissivity);
  EXPECT_EQ(panel_->m_materialTypeChoice->GetStringSelection(), "Gas");

  // Modifying areas: a segment kind is refused, quietly.
  click(panel_->m_standardMaterialButton);
  panel_->BeginModify();
  // The refusal has to undo the choice on screen as well: both the material and the kind list must
  // still say standard, or the two would disagree.
  click(panel_->m_standardSegmentMaterialButton);
  EXPECT_EQ(panel_->EditedMaterial().type, hc::kMaterialStandard);
  EXPECT_EQ(panel_->m_materialTypeChoice->GetStringSelection(), "Standard");
  panel_->ResetControls();

  // For a gas, SetMaterial copies the gas conductivity into both components of the general
  // conductivity. The value is changed from its default to 0.025 first, so the check cannot pass
  // on leftover numbers.
  Material received = material_of_kind(hc::kMaterialGas, 0.1);
  received.gasConductivity = 0.025;
  panel_->SetMaterial(received);
  EXPECT_EQ(panel_->EditedMaterial().conductivity.x, 0.025);
  EXPECT_EQ(panel_->EditedMaterial().conductivity.y, 0.025);
}

// Typing the name of a new material while its colour is another used
// material's gives it a colour of its own; naming a used material keeps
// the colour.
TEST_F(MaterialsPanelTest, NewMaterialNameGetsItsOwnColour) {
  // The copy takes the panel's present colour and is then listed as used, so the edited material
  // starts out sharing its colour with a used one.
  Material aluminium = panel_->EditedMaterial();
  aluminium.name = L"Aluminium alloy";
  panel_->usedMaterialsSource = [&](std::vector<Material>& list) { list.push_back(aluminium); };
  const auto colour = aluminium.color;
  // This name is in the used list, so the user means that material and the shared colour is right.
  // The next name is not in the list, so the same colour would make two materials look alike.
  type_and_enter(panel_->m_nameText, "Aluminium alloy");
  EXPECT_EQ(panel_->EditedMaterial().color, colour);
  type_and_enter(panel_->m_nameText, "Polyamide");
  EXPECT_NE(panel_->EditedMaterial().color, colour);
  EXPECT_EQ(panel_->EditedMaterial().name, L"Polyamide");
}

// The two lengths of a material, its thickness and a segment's layer
// thickness, are shown, typed and stored in the length unit of the unit
// system, as every other length of the window (the thickness was shown in
// metres beside millimetres); the material keeps metres.
TEST_F(MaterialsPanelTest, FieldsInDisplayUnits) {
  // Each case gives the typed text, the metres it must become and the text shown again. In SI, 250
  // mm is 0.25 m; in US units, 1 inch is 1 / 39.37008 m, about 0.0254 m.
  const struct {
    const wchar_t* system;
    const char* unit;
    const char* typed;
    double metres;
    const char* shown;
  } cases[] = {
      {L"SI", "mm", "250", 0.25, "250.000"},
      {L"US", "in.", "1", 1.0 / 39.37008, "1.000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(wxString(c.system).ToStdString());
    panel_->SetUnits(units(c.system));
    // Pairs each length with the kind whose rows include it: a standard material has a thickness,
    // a standard segment a layer thickness. The last element is a pointer to member, so one loop
    // body checks both fields.
    for (const auto& [button, text, label, field] :
         {std::tuple{panel_->m_standardMaterialButton, panel_->m_thicknessText, panel_->m_thicknessUnitLabel,
                     &Material::thickness},
          std::tuple{panel_->m_standardSegmentMaterialButton, panel_->m_layerThicknessText,
                     panel_->m_layerThicknessUnitLabel, &Material::layer_thickness}}) {
      click(button);
      EXPECT_EQ(label->GetLabel(), c.unit);
      // The number is committed by leaving the field and the bad text below by Enter, so both ways
      // of committing are covered.
      leave(text, c.typed);
      EXPECT_DOUBLE_EQ(panel_->EditedMaterial().*field, c.metres);
      // Redraws the field from the stored metres. The text then proves the conversion back: "250"
      // returns as "250.000", which is not simply what was typed.
      panel_->RefreshControls();
      EXPECT_EQ(text->GetValue(), c.shown);
      // Text without a number keeps the stored value and shows it again.
      type_and_enter(text, "abc");
      EXPECT_DOUBLE_EQ(panel_->EditedMaterial().*field, c.metres);
      EXPECT_EQ(text->GetValue(), c.shown);
    }
  }
  // A material received shows its 50 mm thickness in the unit shown.
  panel_->SetUnits(units(L"SI"));
  panel_->SetMaterial(material_of_kind(hc::kMaterialStandard, 0.05));
  EXPECT_EQ(panel_->m_thicknessText->GetValue(), "50.000");
  // Changing the units only changes what is shown: 0.05 m times 39.37008 is 1.9685 inches, shown
  // with three decimals as 1.969.
  panel_->SetUnits(units(L"US"));
  EXPECT_EQ(panel_->m_thicknessText->GetValue(), "1.969");
}

TEST_F(MaterialsPanelTest, WithoutUnitsABoundFieldKeepsItsValue) {
  // A second panel that skips SetUnits. It is a child of the same frame, so it is destroyed with
  // it and needs no clean-up of its own.
  auto* bare = new TestPanel(frame_);
  bare->SetPrompter(&prompter_);
  // With no units there is no telling what "0.3" measures, so the field must leave the material at
  // its default rather than store a guess.
  type_and_enter(bare->m_thicknessText, "0.3");
  EXPECT_EQ(bare->EditedMaterial().thickness, Material().thickness);
}

// The cases run in order on one panel. A number out of range is moved to the nearest limit with
// one message: 1.5 becomes 1 and -0.2 becomes 0. "0.5abc" is read up to the letters and gives 0.5.
// "abc" has no number, so the 0.5 of the case before stays; moving that case would change its
// expected value.
TEST_F(MaterialsPanelTest, EmissivityMessages) {
  struct Case {
    const char* text;
    double stored;
    std::size_t messages;
  } cases[] = {{"1.5", 1.0, 1}, {"-0.2", 0.0, 1}, {"0.5abc", 0.5, 0}, {"abc", 0.5, 0}};
  for (const Case& c : cases) {
    prompter_.messages.clear();
    leave(panel_->m_emissivityText, c.text);
    // Runs the events still waiting in the queue, so a message the panel puts off until after the
    // focus change is counted in this case and not in the next.
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(panel_->EditedMaterial().emissivity, c.stored) << c.text;
    ASSERT_EQ(prompter_.messages.size(), c.messages) << c.text;
    if (c.messages) EXPECT_EQ(prompter_.messages[0], L"Error: Emissivity value must be between 0 and 1");
  }
}

TEST_F(MaterialsPanelTest, Calculators) {
  // Conductivity is thickness over resistance: 0.05 m / 2 = 0.025, written to the field with five
  // decimals and stored as well.
  Answer(ci::ParameterMap{{"s", 0.05}, {"r", 2.0}});
  click(panel_->m_conductivityRButton);
  EXPECT_EQ(panel_->m_conductivityText->GetValue(), "0.02500");
  EXPECT_DOUBLE_EQ(panel_->EditedMaterial().conductivity.x, 0.025);

  Material anisotropic = panel_->EditedMaterial();
  // The same answer now goes to the Y button, which must fill the Y component. The material is
  // made anisotropic first so that the Y row is shown.
  anisotropic.isotropic = false;
  panel_->SetMaterial(anisotropic);
  click(panel_->m_conductivityYRButton);
  EXPECT_EQ(panel_->m_conductivityYText->GetValue(), "0.02500");
  EXPECT_DOUBLE_EQ(panel_->EditedMaterial().conductivity.y, 0.025);

  // Three answers that must leave 0.025 in place: a zero resistance, which would mean a division
  // by zero, a missing resistance, and Cancel.
  Answer(ci::ParameterMap{{"s", 0.05}, {"r", 0.0}});
  click(panel_->m_conductivityRButton);
  Answer(ci::ParameterMap{{"s", 0.05}});  // a value missing
  click(panel_->m_conductivityRButton);
  Answer(std::nullopt);  // Cancel
  click(panel_->m_conductivityRButton);
  EXPECT_DOUBLE_EQ(panel_->EditedMaterial().conductivity.x, 0.025);
  EXPECT_EQ(titles_[0], L"Conductivity");

  // The expected value follows from pi * ds * lambda / (4 * ls) = pi * 0.004 * 50 / 0.8 = 0.7854,
  // shown as 0.785. The stored value is the rounded one because it is read back from the field, so
  // the material and the screen agree. It lands in the same X conductivity as before.
  Answer(ci::ParameterMap{{"ls", 0.2}, {"ds", 0.004}, {"lambda", 50.0}});
  click(panel_->m_screwEqConductivityButton);
  EXPECT_EQ(panel_->m_eqConductivityText->GetValue(), "0.785");
  EXPECT_NEAR(panel_->EditedMaterial().conductivity.x, 0.785, 1e-12);  // committed as shown

  // The diffusion factor is the equivalent air layer over the thickness: 1.0 / 0.02 = 50.
  Answer(ci::ParameterMap{{"sd", 1.0}, {"s", 0.02}});
  click(panel_->m_vapourSdButton);
  EXPECT_EQ(panel_->m_vapourDiffusionText->GetValue(), "50.000");
  EXPECT_EQ(panel_->EditedMaterial().vapourDiffusion, 50.0);
  EXPECT_EQ(titles_.back(), L"Hygroscopic resistance");

  // The factor is inversely proportional to delta, so a delta of zero has no result and the 50
  // stays. With 19.3 the factor is 193 / 19.3 = 10.
  Answer(ci::ParameterMap{{"delta", 0.0}});
  click(panel_->m_vapourDeltaButton);
  EXPECT_EQ(panel_->EditedMaterial().vapourDiffusion, 50.0);
  Answer(ci::ParameterMap{{"delta", 19.3}});
  click(panel_->m_vapourDeltaButton);
  EXPECT_EQ(panel_->m_vapourDiffusionText->GetValue(), "10.000");
}

TEST_F(MaterialsPanelTest, CurveEditorStoresOnOkOnly) {
  Material::CurveBuilder edited;
  edited.AddPoint(0.0, 0.5);
  edited.AddPoint(20.0, 0.6);
  std::optional<Material::CurveBuilder> answer = edited;
  // The fake editor captures the answer by reference, so the test switches between Cancel and OK
  // by changing one variable instead of setting a new editor.
  panel_->SetCurveEditor([&](wxWindow*, const Material::CurveBuilder&, const std::wstring&, TestPanel::UnitsPtr) {
    return answer;
  });
  const Material before = panel_->EditedMaterial();
  // An empty answer means Cancel: the stored curve must be the one from before the click.
  answer.reset();
  click(panel_->m_conductivityCurveButton);
  EXPECT_TRUE(panel_->EditedMaterial().dy_conductivity_x.IsSameCurve(before.dy_conductivity_x));

  answer = edited;
  // OK on the Y button must change the Y curve alone. The X check catches an editor that writes to
  // the wrong axis.
  click(panel_->m_conductivityYCurveButton);
  EXPECT_TRUE(panel_->EditedMaterial().dy_conductivity_y.IsSameCurve(edited));
  EXPECT_TRUE(panel_->EditedMaterial().dy_conductivity_x.IsSameCurve(before.dy_conductivity_x));
}

// No object of this type is made. The using-declaration makes the protected member nameable from
// here, and the pointer to member formed through it still belongs to the base dialog, so it can be
// applied to the real dialog below without a cast.
struct ConductivityEditorParts : VCMPCurveEditorDlg {
  using VCMPCurveEditorBaseDlg::m_curveEditorPanel;
};

TEST_F(MaterialsPanelTest, EditOpensTheConductivityCurveEditor) {
  // The panel's own editor: the conductivity dialog over the material's
  // curve; what it holds at OK is stored, Cancel keeps the material's.
  Material::CurveBuilder edited;
  edited.AddPoint(-10.0, 0.4);
  edited.AddPoint(30.0, 0.7);
  const Material before = panel_->EditedMaterial();
  // Cancel runs first, while the material still holds its own curve; after an OK the stored curve
  // would equal the edited one and Cancel would prove nothing.
  for (int button : {wxID_CANCEL, wxID_OK}) {
    // Runs the click and answers the modal dialog it opens, so the test does not wait for a user.
    // The callback puts the edited curve into the dialog both times and returns the button, so the
    // button alone decides whether the curve is stored.
    wxTEST_DIALOG(click(panel_->m_conductivityCurveButton),
                  testing::AnswerModal<VCMPCurveEditorDlg>([&](VCMPCurveEditorDlg* d) {
                    EXPECT_EQ(d->GetTitle(), "Curve Editor");
                    (d->*&ConductivityEditorParts::m_curveEditorPanel)->SetCurve(edited);
                    return button;
                  }));
    const auto& stored = panel_->EditedMaterial().dy_conductivity_x;
    EXPECT_TRUE(stored.IsSameCurve(button == wxID_OK ? edited : before.dy_conductivity_x)) << button;
  }
  EXPECT_TRUE(panel_->EditedMaterial().dy_conductivity_y.IsSameCurve(before.dy_conductivity_y));
}

TEST_F(MaterialsPanelTest, TextureSizeSteps) {
  // The arrows move the size in steps of 0.01 and stop at 0.01: from 0.02 down to 0.01, down again
  // with no change, then up to 0.02. Without that limit the second step would give a size of zero.
  leave(panel_->m_textureScaleText, "0.02");
  spin(panel_->m_textureScaleSpin, wxEVT_SPIN_DOWN);
  EXPECT_DOUBLE_EQ(panel_->EditedMaterial().textureSize, 0.01);
  EXPECT_EQ(panel_->m_textureScaleText->GetValue(), "0.01");
  spin(panel_->m_textureScaleSpin, wxEVT_SPIN_DOWN);
  EXPECT_DOUBLE_EQ(panel_->EditedMaterial().textureSize, 0.01);
  spin(panel_->m_textureScaleSpin, wxEVT_SPIN_UP);
  EXPECT_DOUBLE_EQ(panel_->EditedMaterial().textureSize, 0.02);
}

ci::image::bmp_image picture() {
  ci::image::bmp_image image;
  // 32 x 32 pixels with three bytes each make 3072 bytes; the same value in all three channels
  // gives a plain grey.
  std::vector<std::uint8_t> pixels(32 * 32 * 3, 120);
  image.set(ci::image::kPixelFormatRGB, 1, 32, 32, pixels.data());
  return image;
}

TEST_F(MaterialsPanelTest, TexturesMoveBetweenLibraries) {
  std::vector<NamedImageLibrary> libraries{{L"Project images", std::make_shared<ci::image::ImageLibrary>()},
                                           {L"Default", std::make_shared<ci::image::ImageLibrary>(true)},
                                           {L"User", std::make_shared<ci::image::ImageLibrary>()}};
  // Add returns the slot of the picture, which the picker below reports together with library 2,
  // as if the user had chosen it there.
  const int brick = libraries[2].library->Add(picture(), ci::image::ImageID{1, 2, "brick.bmp"}, true);
  panel_->SetImageLibraries(libraries, 2);
  panel_->SetTexturePicker([&](wxWindow*, const std::vector<NamedImageLibrary>&, std::function<void(int, int)>) {
    return std::optional<std::pair<int, int>>({2, brick});
  });
  // Picking a picture from the user library copies it into library 0, the project's own, and the
  // material refers to that copy: library 0, slot 0. The colour is set to white at the same time.
  click(panel_->m_textureButton);
  const Material& m = panel_->EditedMaterial();
  EXPECT_EQ(m.textureLibraryID, 0);
  ASSERT_EQ(libraries[0].library->GetEntries().size(), 1u);
  EXPECT_EQ(m.textureID, 0);
  EXPECT_EQ(m.color, (ci::math::vec4<float>{1.0f, 1.0f, 1.0f, 1.0f}));

  // Handing the material on moves a copy's texture into the current library.
  const Material out = panel_->GetMaterial(true);
  EXPECT_EQ(out.textureLibraryID, 2);
  EXPECT_EQ(out.textureID, brick);  // the same picture is reused
  EXPECT_EQ(panel_->EditedMaterial().textureLibraryID, 0);

  // A removed picture leaves the material untextured.
  int removedLibrary = -1;
  panel_->imageRemovedCallback = [&](int library, int) { removedLibrary = library; };
  // Reports the picture the material uses as removed. The panel has to drop its reference, or the
  // slot number would point to nothing, and pass the news on to its owner.
  panel_->OnImageRemoved(0, m.textureID);
  EXPECT_EQ(panel_->EditedMaterial().textureID, -1);
  EXPECT_EQ(removedLibrary, 0);

  // Sets a texture again first, because the material has none by now and the clear button would
  // have nothing to do.
  click(panel_->m_textureButton);
  click(panel_->m_clearTextureButton);
  EXPECT_EQ(panel_->EditedMaterial().textureLibraryID, -1);
  EXPECT_EQ(panel_->EditedMaterial().textureID, -1);
}

TEST_F(MaterialsPanelTest, GetMaterialReturnsIndependentCopies) {
  type_and_enter(panel_->m_thicknessText, "100");
  // If the returned material shared its data with the edited one, the second entry would change it
  // too and `first` would read 0.3 instead of 0.1.
  Material first = panel_->GetMaterial(false);
  type_and_enter(panel_->m_thicknessText, "300");
  const Material second = panel_->GetMaterial(false);
  EXPECT_EQ(first.thickness, 0.1);
  EXPECT_EQ(second.thickness, 0.3);
}

TEST_F(MaterialsPanelTest, ModifyModeAndTools) {
  // The chosen tool shows as a disabled button. Choosing another must enable the first again, so
  // that one tool at a time is marked.
  click(panel_->m_assignMaterialsButton);
  EXPECT_FALSE(panel_->m_assignMaterialsButton->IsEnabled());
  click(panel_->m_modifyMaterialButton);
  EXPECT_TRUE(panel_->m_assignMaterialsButton->IsEnabled());
  EXPECT_FALSE(panel_->m_modifyMaterialButton->IsEnabled());

  int layoutChanges = 0;
  std::vector<std::wstring> sameName;
  bool thickness = false;
  panel_->layoutChangedCallback = [&] { ++layoutChanges; };
  panel_->applyToSameNameCallback = [&](const Material& m) { sameName.push_back(m.name); };
  panel_->applyThicknessToAllCallback = [&] { thickness = true; };
  // Modify mode shows the OK button, locks the tool buttons so that no other tool can start, and
  // tells the owner once that the layout has changed.
  panel_->BeginModify();
  EXPECT_TRUE(panel_->IsModifying());
  EXPECT_TRUE(panel_->m_okButton->IsShown());
  EXPECT_FALSE(panel_->m_assignMaterialsButton->IsEnabled());
  EXPECT_EQ(layoutChanges, 1);

  // Only the same-name box is ticked. OK must call that callback once with the edited material and
  // leave the thickness callback alone, then end the mode and free the tools.
  panel_->m_applySameNameCheck->SetValue(true);
  click(panel_->m_okButton);
  EXPECT_EQ(sameName, (std::vector<std::wstring>{panel_->EditedMaterial().name}));
  EXPECT_FALSE(thickness);
  EXPECT_FALSE(panel_->IsModifying());
  EXPECT_FALSE(panel_->m_okButton->IsShown());
  EXPECT_TRUE(panel_->m_modifyMaterialButton->IsEnabled());
}

TEST_F(MaterialsPanelTest, UserSession) {
  // Each kind is listed with the rows it must show, from top to bottom. Going through them in one
  // panel also checks that rows of the previous kind do not stay behind.
  struct Kind {
    wxWindow* button;
    Rows rows;
  } kinds[] = {
      {panel_->m_standardMaterialButton,
       {"name", "isotropic", "constant_conductivity", "conductivity_x", "volumetric_mass",
        "specific_thermal_capacity", "emissivity", "color", "texture", "thickness", "notes"}},
      {panel_->m_adiabaticMaterialButton, {"name", "color", "texture", "thickness", "notes"}},
      {panel_->m_insulationPanelMaterialButton,
       {"name", "specific_thermal_capacity", "color", "texture", "thickness", "notes"}},
      {panel_->m_standardSegmentMaterialButton, {"name", "emissivity", "color", "layer_thickness", "notes"}},
      {panel_->m_transparentMaterialButton, {"name", "color", "texture", "thickness", "notes"}},
      {panel_->m_cavityMaterialButton,
       {"cavity_type", "name", "specific_thermal_capacity", "color", "texture", "thickness", "notes"}},
      {panel_->m_gasMaterialButton,
       {"name", "volumetric_mass", "dynamic_viscosity", "gas_conductivity", "specific_thermal_capacity", "color",
        "texture", "thickness", "notes"}},
  };
  for (const Kind& k : kinds) {
    click(k.button);
    EXPECT_EQ(panel_->ShownRows(), k.rows) << k.button->GetToolTipText();
  }
  click(panel_->m_standardMaterialButton);
  type_and_enter(panel_->m_conductivityText, "0.04");
  EXPECT_DOUBLE_EQ(panel_->EditedMaterial().conductivity.x, 0.04);
  // The calculator has to replace a value typed by hand: 0.04 becomes 0.05 / 2 = 0.025.
  Answer(ci::ParameterMap{{"s", 0.05}, {"r", 2.0}});
  click(panel_->m_conductivityRButton);
  EXPECT_DOUBLE_EQ(panel_->EditedMaterial().conductivity.x, 0.025);

  // The library window hands over a material; the bridge hears of it.
  int received = 0;
  panel_->materialReceivedCallback = [&] { ++received; };
  Material clay;
  clay.name = L"Fired clay";
  clay.conductivity = {0.285, 0.285};
  clay.volumetricMass = 1050.0;
  clay.thickness = 0.05;
  // The material must reach the fields as well as the callback: 0.05 m is shown as 50 mm, and
  // fetching gives back the same material.
  panel_->ReceiveMaterial(clay);
  EXPECT_EQ(received, 1);
  EXPECT_EQ(panel_->m_conductivityText->GetValue(), "0.28500");
  EXPECT_EQ(panel_->m_thicknessText->GetValue(), "50.000");
  Material fetched;
  EXPECT_TRUE(panel_->FetchMaterial(fetched));
  EXPECT_EQ(fetched.name, L"Fired clay");
}

// The first window under `root`, depth first, that `match` accepts.
template <class W, class F>
W* find_child(wxWindow* root, F match) {
  // Tests each child before going down into it and skips `root` itself. The cast filters by type
  // first, so `match` is called only with windows of type W. The result is null when nothing fits,
  // which callers have to check.
  for (wxWindow* child : root->GetChildren()) {
    if (auto* w = dynamic_cast<W*>(child); w && match(w)) return w;
    if (W* found = find_child<W>(child, match)) return found;
  }
  return nullptr;
}

TEST_F(MaterialsPanelTest, MaterialFromTheLibraryWindow) {
  // The process id in the name keeps test runs at the same time from sharing a folder.
  const fs::path root = fs::temp_directory_path() / ("materials_panel_" + std::to_string(::getpid()));
  fs::create_directories(root);
  // All three folders point to the temporary one and are set before the library window is created;
  // the user library is expected there at the end.
  panel_->SetFolders(root.wstring(), root.wstring(), root.wstring());
  std::vector<NamedImageLibrary> libraries{{L"Project images", std::make_shared<ci::image::ImageLibrary>()},
                                           {L"Default", std::make_shared<ci::image::ImageLibrary>(true)},
                                           {L"User", std::make_shared<ci::image::ImageLibrary>()}};
  panel_->CreateLibraryWindow(libraries, 2);
  VexalConstructionMaterials* window = panel_->GetLibraryWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->IsShown());
  click(panel_->m_libraryButton);
  EXPECT_TRUE(window->IsShown());
  // Beside the panel, from its top, and tall enough for an opened folder:
  // it opened at its least size (500 x 400), wherever the panel was then.
  const wxRect area = wxGetClientDisplayRect();
  const wxRect placed = window->GetScreenRect(), beside = panel_->GetScreenRect();
  EXPECT_TRUE(area.Contains(placed)) << placed.x << ", " << placed.y << " " << placed.width << " x " << placed.height;
  EXPECT_GE(placed.height, area.height * 2 / 3 - 2);
  EXPECT_NEAR(placed.x, std::min(beside.GetRight() + 1, area.GetRight() + 1 - placed.width), 2);
  EXPECT_NEAR(placed.y, std::min(beside.y, area.GetBottom() + 1 - placed.height), 2);

  auto* notebook = find_child<wxAuiNotebook>(window, [](wxAuiNotebook*) { return true; });
  ASSERT_NE(notebook, nullptr);
  notebook->SetSelection(1);
  // The window may hold several lists, so the right one is found by an entry it contains.
  auto* list = find_child<wxListBox>(window, [](wxListBox* l) { return l->FindString("Fired clay") != wxNOT_FOUND; });
  ASSERT_NE(list, nullptr);
  list->SetSelection(list->FindString("Fired clay"));
  // Setting the selection in code sends no event, so the choice has to be announced for the window
  // to react.
  click(list, wxEVT_LISTBOX);
  auto* density = find_child<wxTextCtrl>(notebook->GetPage(1), [](wxTextCtrl*) { return true; });
  ASSERT_NE(density, nullptr);
  type_and_enter(density, "1050");

  // The panel now holds the material picked in the other window, including the density typed
  // there, without any further step in the panel.
  const Material& m = panel_->EditedMaterial();
  EXPECT_NEAR(m.conductivity.x, 0.285, 1e-12);
  EXPECT_EQ(m.emissivity, 0.9);
  EXPECT_EQ(m.volumetricMass, 1050.0);
  EXPECT_EQ(m.thickness, 0.05);
  EXPECT_EQ(panel_->m_conductivityText->GetValue(), "0.28500");

  panel_->HideLibraryWindow();
  EXPECT_FALSE(window->IsShown());
  frame_->Destroy();  // the window goes with the panel and writes the user library
  // Clears the pointer so that TearDown does not destroy the frame a second time. The idle pass
  // below must come before the file check, since the file is written only when the windows are
  // really deleted.
  frame_ = nullptr;
  wxTheApp->ProcessIdle();
  EXPECT_TRUE(fs::exists(root / "customMaterials.bin"));
  fs::remove_all(root);
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
