/*
 * Edits a float vector as a row of single-number editors, one per component. SetValue splits the
 * vector among them; when one reports a change, its callback runs NotifyChanged here, which
 * gathers the components into a new vector and reports that as a whole. The component editors
 * exist from construction on, while their controls appear only in CreateControls.
 */
#include "widgets/params/wx/vector_editors.h"

#include <wx/gbsizer.h>
#include <wx/stattext.h>

#include "engine/core/math/vec.h"

namespace VexalmorinthapelWidgets {

namespace {

// A value of neither type reads as 0. For a vec2 any index other than 0 gives y, so callers must
// keep `i` below the component count.
float component(const boost::any& v, int i) {
  if (const auto* a = boost::any_cast<ci::math::vec2<float>>(&v)) return i == 0 ? a->x : a->y;
  if (const auto* b = boost::any_cast<ci::math::vec3<float>>(&v)) return i == 0 ? b->x : (i == 1 ? b->y : b->z);
  return 0.0f;
}

}  // namespace

FloatVecDescriptorGUI::FloatVecDescriptorGUI(const ci::ParameterMap& descriptor, ValueChangedCallback changed,
                                             UnitsPtr units, int alternatives, int count)
    : ParamDescriptorGUI(descriptor, std::move(changed), units, alternatives), count_(count) {
  static const char* const kNames[] = {"X", "Y", "Z", "W"};
  for (int i = 0; i < count_; ++i) {
    ci::ParameterMap d = descriptor;
    d["type"] = std::string("float");
    d["name"] = std::wstring(i < 4 ? std::wstring(kNames[i], kNames[i] + 1) : std::wstring(L"-"));
    d["bind"] = std::to_string(i);
    // The default belongs to the whole vector and would not suit a single float; the remaining
    // entries of the descriptor are passed on.
    d.erase("default");
    // The callback holds `this`, so the component editors must not outlive this object. `units` is
    // copied, not moved, because each component needs it.
    components_.push_back(std::make_shared<FloatDescriptorGUI>(d, [this](const std::string&) { NotifyChanged(); },
                                                               units, -1, true));
  }
}

void FloatVecDescriptorGUI::CreateControls(wxWindow* parent, wxGridBagSizer* sizer,
                                           const VexalParamsPanelOptions& options, int row, int column) {
  auto* labelSizer = new wxGridBagSizer(0, 0);
  label_ = new wxStaticText(parent, wxID_ANY, DescriptorText("name", descriptor_), wxDefaultPosition, wxDefaultSize, 0,
                            "staticText");
  labelSizer->Add(label_, wxGBPosition(0, 0), wxGBSpan(1, 1), wxALIGN_CENTER_VERTICAL | wxALL, options.border);
  sizer->Add(labelSizer, wxGBPosition(row, column), wxGBSpan(1, 1), wxALIGN_CENTER_VERTICAL, 0);
  // With `alternatives_` at 1 the column after the label stays free: three components take offsets
  // 2 to 4 and `columns_` becomes 5. Otherwise they take 1 to 3 and it becomes 4.
  int e = alternatives_ == 1 ? 2 : 1;
  for (int i = 0; i < count_; ++i, ++e) {
    auto* inner = new wxGridBagSizer(0, 0);
    components_[static_cast<std::size_t>(i)]->CreateControls(parent, inner, options, 0, 0);
    sizer->Add(inner, wxGBPosition(row, column + e), wxGBSpan(1, 1),
               i == 0 ? wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT : wxALIGN_CENTER_VERTICAL, 0);
  }
  rows_ = 1;
  columns_ = e;
}

void FloatVecDescriptorGUI::SetValue(const boost::any& value) {
  boost::any v = value;
  ConformValue(v);
  for (int i = 0; i < count_; ++i) components_[static_cast<std::size_t>(i)]->SetValue(component(v, i));
  // Assigned last, so the conformed vector stands even if a component reported a change while
  // being set.
  value_ = v;
}

void FloatVecDescriptorGUI::GetPosition(wxPoint& out) {
  if (label_) out += label_->GetPosition();
}

void FloatVecDescriptorGUI::NotifyChanged() {
  float c[3] = {0, 0, 0};
  // Reads every component, not just the changed one: with 1, 2, 3 shown and Y set to 5, the result
  // is (1, 5, 3). A component that holds no float counts as 0.
  for (int i = 0; i < count_ && i < 3; ++i)
    if (const auto* f = boost::any_cast<float>(&components_[static_cast<std::size_t>(i)]->GetValue())) c[i] = *f;
  if (count_ == 2)
    value_ = ci::math::vec2<float>(c[0], c[1]);
  else
    value_ = ci::math::vec3<float>(c[0], c[1], c[2]);
  ParamDescriptorGUI::NotifyChanged();
}

}  // namespace VexalmorinthapelWidgets
