/*
 * Shows a colour on a picker swatch and keeps the stored value in step with the swatch and the
 * number fields beside it. SetValue conforms a copy of the incoming value, updates the controls
 * and stores the copy without notifying. A pick or a field edit goes the other way, through the
 * virtual NotifyChanged, where the compound editors rebuild their pair from the controls before
 * the base class reports the owner's bind. The gain and temperature editors are built in the
 * constructors, so they can hold values before any control exists.
 */
#include "widgets/params/wx/colour_editors.h"

#include <wx/clrpicker.h>
#include <wx/gbsizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <utility>

#include "engine/core/translate.h"
#include "widgets/params/colour_values.h"

namespace VexalmorinthapelWidgets {

namespace {

using Colour = ci::math::vec4<float>;

// A sub-editor's descriptor: the owner's, so its unit, limits, format, control
// type and read-only flag apply, as a float of the given name.
ci::ParameterMap sub_descriptor(const ci::ParameterMap& owner, const char* name) {
  ci::ParameterMap d = owner;
  d["type"] = std::string("float");
  d["name"] = ci::translate(name);
  // The owner's default is a value of its own compound type, which does not fit a single float.
  d.erase("default");
  return d;
}

}  // namespace

// ---- colour -------------------------------------------------------------------------

void ColorDescriptorGUI::CreateControls(wxWindow* parent, wxGridBagSizer* sizer,
                                        const VexalParamsPanelOptions& options, int row, int column) {
  // The label takes a column only when the descriptor has a name, and the picker moves right by
  // that one column.
  const int c = AddDescriptorLabel(descriptor_, parent, sizer, options, row, column, false, false, 1, label_) ? 1 : 0;
  picker_ = new wxColourPickerCtrl(parent, wxID_ANY, *wxBLACK, wxDefaultPosition, wxDefaultSize, 0,
                                   wxDefaultValidator, "colourpicker");
  picker_->SetToolTip(DescriptorText("tooltip", descriptor_));
  picker_->Bind(wxEVT_COLOURPICKER_CHANGED, &ColorDescriptorGUI::OnColourChanged, this);
  sizer->Add(picker_, wxGBPosition(row, column + alternatives_column(alternatives_) + c), wxGBSpan(1, 1),
             wxALIGN_CENTER_VERTICAL | wxALL, options.border);
  rows_ = 1;
  // Stays 3 even without a label, so fields that derived editors place after the swatch start at
  // the same column in every row.
  columns_ = 3;
}

// Nothing is notified here, so setting a value from the panel does not count as an edit. The
// swatch changes only when the conformed value is a plain colour.
void ColorDescriptorGUI::SetValue(const boost::any& value) {
  boost::any v = value;
  ConformValue(v);
  if (const auto* colour = boost::any_cast<Colour>(&v)) ShowColour(*colour);
  value_ = v;
}

// Adds to the caller's point instead of setting it. An editor without a label leaves the point as
// it was.
void ColorDescriptorGUI::GetPosition(wxPoint& out) {
  if (label_) out += label_->GetPosition();
}

void ColorDescriptorGUI::ShowColour(const Colour& colour) {
  // A value may arrive before CreateControls has made the picker. It is then only stored.
  if (!picker_) return;
  const ColourBytes b = colour_to_bytes(colour);
  picker_->SetColour(wxColour(b[0], b[1], b[2], 255));
}

Colour ColorDescriptorGUI::PickerColour() const {
  // Without a picker the colour counts as black.
  const wxColour c = picker_ ? picker_->GetColour() : *wxBLACK;
  return picked_colour({c.Red(), c.Green(), c.Blue()});
}

// NotifyChanged is virtual. For a gained colour or a black body, the plain colour put into value_
// here is replaced by the pair that the override builds before anyone is told.
void ColorDescriptorGUI::OnColourChanged(wxColourPickerEvent& event) {
  event.Skip();
  if (IsReadOnly()) {
    // Undo the pick; the held colour is shown cut down to whole steps.
    Colour held;
    if (const auto* colour = boost::any_cast<Colour>(&value_)) held = *colour;
    else if (const auto* pair = boost::any_cast<std::pair<Colour, float>>(&value_)) held = pair->first;
    // Cutting down differs from the rounding in ShowColour: 0.5 is 127.5 steps, shown as 128 when
    // set and as 127 after an undone pick. The stored value stays 0.5.
    const ColourBytes b = colour_to_bytes_truncated(held);
    picker_->SetColour(wxColour(b[0], b[1], b[2], 255));
    return;
  }
  value_ = PickerColour();
  NotifyChanged();
}

// ---- gained colour -----------------------------------------------------------------

GainedColorDescriptorGUI::GainedColorDescriptorGUI(const ci::ParameterMap& descriptor, ValueChangedCallback changed,
                                                   UnitsPtr units, int alternatives)
    : ColorDescriptorGUI(descriptor, std::move(changed), units, alternatives),
      gain_(std::make_shared<FloatDescriptorGUI>(sub_descriptor(descriptor, "Gain"),
                                                 [this](const std::string&) { NotifyChanged(); }, units, -1, false)) {}

void GainedColorDescriptorGUI::CreateControls(wxWindow* parent, wxGridBagSizer* sizer,
                                              const VexalParamsPanelOptions& options, int row, int column) {
  ColorDescriptorGUI::CreateControls(parent, sizer, options, row, column);
  // An inner sizer puts all of the gain's controls into one cell of the outer grid, which is why
  // the editor counts 4 columns however many the gain uses.
  auto* inner = new wxGridBagSizer(0, 0);
  gain_->CreateControls(parent, inner, options, 0, 0);
  // Column 3 follows from the 3 columns claimed by the base class. The two numbers have to change
  // together.
  sizer->Add(inner, wxGBPosition(row, column + 3), wxGBSpan(1, 1), wxEXPAND | wxALIGN_CENTER_VERTICAL, 0);
  columns_ = 4;
}

void GainedColorDescriptorGUI::SetValue(const boost::any& value) {
  boost::any v = value;
  ConformValue(v);
  if (const auto* pair = boost::any_cast<std::pair<Colour, float>>(&v)) {
    ShowColour(pair->first);
    gain_->SetValue(pair->second);
  }
  value_ = v;
}

// Reached from a pick and from a gain edit alike. The colour is read from the swatch and not from
// value_, so a gain edit stores it in the swatch's whole byte steps. The gain counts as 1 when its
// editor holds no float.
void GainedColorDescriptorGUI::NotifyChanged() {
  float gain = 1.0f;
  if (const auto* g = boost::any_cast<float>(&gain_->GetValue())) gain = *g;
  value_ = std::make_pair(PickerColour(), gain);
  // Calls the base directly to report the owner's bind. The bind that the gain editor passes to
  // its callback is ignored.
  ParamDescriptorGUI::NotifyChanged();
}

// ---- black body ---------------------------------------------------------------------

BlackbodyDescriptorGUI::BlackbodyDescriptorGUI(const ci::ParameterMap& descriptor, ValueChangedCallback changed,
                                               UnitsPtr units, int alternatives)
    : GainedColorDescriptorGUI(descriptor, std::move(changed), units, alternatives) {
  // The temperature is in kelvin whatever the owner's unit: no unit label, no
  // conversion.
  ci::ParameterMap d = sub_descriptor(descriptor, "Temperature");
  d["unit"] = std::wstring();
  temperature_ = std::make_shared<FloatDescriptorGUI>(d, [this](const std::string&) { OnTemperatureChanged(); },
                                                      units, -1, false);
}

void BlackbodyDescriptorGUI::CreateControls(wxWindow* parent, wxGridBagSizer* sizer,
                                            const VexalParamsPanelOptions& options, int row, int column) {
  // Skips the gained colour's own layout, because here the temperature goes between swatch and
  // gain and both sit directly in the outer grid.
  ColorDescriptorGUI::CreateControls(parent, sizer, options, row, column);
  // Counts the columns taken so far, starting at the swatch's 3. If the temperature used 3, the
  // gain would start at column + 6.
  int used = columns_;
  temperature_->CreateControls(parent, sizer, options, row, column + used);
  used += temperature_->GetColumnsUsed();
  gain_->CreateControls(parent, sizer, options, row, column + used);
  used += gain_->GetColumnsUsed();
  columns_ = used;
  rows_ = std::max({1, temperature_->GetRowsUsed(), gain_->GetRowsUsed()});
}

// The pair is temperature first, then gain. The swatch is derived from the temperature and is not
// part of the value.
void BlackbodyDescriptorGUI::SetValue(const boost::any& value) {
  boost::any v = value;
  ConformValue(v);
  if (const auto* pair = boost::any_cast<std::pair<float, float>>(&v)) {
    temperature_->SetValue(pair->first);
    gain_->SetValue(pair->second);
    ShowTemperatureColour(pair->first);
  }
  value_ = v;
}

void BlackbodyDescriptorGUI::NotifyChanged() {
  // Built from the fields only: a colour picked on the swatch does not change
  // a black body.
  float t = 6500.0f, gain = 1.0f;
  // A field that holds no float leaves its fallback in place: 6500 for the temperature, 1 for the
  // gain.
  if (const auto* f = boost::any_cast<float>(&temperature_->GetValue())) t = *f;
  if (const auto* g = boost::any_cast<float>(&gain_->GetValue())) gain = *g;
  value_ = std::make_pair(t, gain);
  ParamDescriptorGUI::NotifyChanged();
}

// The swatch is brought up to date first, so whoever is notified already sees the colour of the
// new temperature.
void BlackbodyDescriptorGUI::OnTemperatureChanged() {
  if (const auto* f = boost::any_cast<float>(&temperature_->GetValue())) ShowTemperatureColour(*f);
  NotifyChanged();
}

void BlackbodyDescriptorGUI::ShowTemperatureColour(float temperature) {
  if (!picker_) return;
  const ColourBytes b = blackbody_bytes(temperature);
  picker_->SetColour(wxColour(b[0], b[1], b[2], 255));
}

}  // namespace VexalmorinthapelWidgets
