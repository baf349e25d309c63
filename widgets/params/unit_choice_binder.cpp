/*
 * Converts between the numbers typed in text slots and stored units, using one record per bound
 * field. Reading and writing use the units manager's current conversion, while a change of system
 * goes through the conversion remembered in the record. RefreshUnits therefore has to run after
 * such a change, before fields are read again.
 */
#include "widgets/params/unit_choice_binder.h"

#include "engine/core/number_format.h"
#include "engine/core/number_parse.h"

namespace VexalmorinthapelWidgets {

namespace {

double leading_value(const TextSlot& field) {
  double v = 0.0;
  ci::read_leading_number(field.GetText(), v);
  return v;
}

}  // namespace

void UnitChoiceBinder::Bind(TextSlot* field, TextSlot* unitLabel, const std::wstring& format) {
  Binding b;
  b.field = field;
  b.unitLabel = unitLabel;
  b.format = format;
  if (unitLabel) b.unitKey = unitLabel->GetText();
  // An index stays valid when the vector grows, where a pointer would not. Binding a field again
  // points it at the newer record.
  m_bindingOf[field] = static_cast<int>(m_bindings.size());
  m_bindings.push_back(std::move(b));
}

const UnitChoiceBinder::Binding* UnitChoiceBinder::Find(const TextSlot* field) const {
  const auto it = m_bindingOf.find(field);
  if (it != m_bindingOf.end()) return &m_bindings[it->second];
  // An unbound field borrows the first record's unit and format.
  return m_bindings.empty() ? nullptr : &m_bindings.front();
}

UnitChoiceBinder::Binding* UnitChoiceBinder::Find(const TextSlot* field) {
  return const_cast<Binding*>(static_cast<const UnitChoiceBinder*>(this)->Find(field));
}

double UnitChoiceBinder::GetValueSI(const TextSlot* field) const {
  if (!m_units || !field) return 0.0;
  const Binding* b = Find(field);
  const std::wstring unit = b ? b->unitKey : std::wstring();
  return (leading_value(*field) - m_units->GetOffset(unit)) / m_units->GetFactor(unit);
}

void UnitChoiceBinder::SetValueSI(TextSlot* field, double value) {
  if (!m_units || !field) return;
  Binding* b = Find(field);
  if (!b) return;
  const double factor = m_units->GetFactor(b->unitKey);
  const double offset = m_units->GetOffset(b->unitKey);
  field->SetText(ci::format_number(value * factor + offset, b->format));
  // Only a field's own record learns the conversion its text now carries.
  if (b->field == field) {
    b->shownFactor = factor;
    b->shownOffset = offset;
  }
}

void UnitChoiceBinder::RefreshUnits() {
  if (!m_units) return;
  for (Binding& b : m_bindings) {
    if (!b.unitLabel) continue;
    // Read before the label is overwritten, since the comparison below decides whether the number
    // is converted.
    const std::wstring old = b.unitLabel->GetText();
    const std::wstring label = m_units->GetLabel(b.unitKey);
    b.unitLabel->SetText(label);
    if (label == old || !b.field) continue;
    // Going from Celsius to Fahrenheit, 20 gives (20 - 0) / 1 = 20 stored, then 20 x 1.8 + 32 = 68
    // shown.
    const double stored = (leading_value(*b.field) - b.shownOffset) / b.shownFactor;
    b.shownFactor = m_units->GetFactor(b.unitKey);
    b.shownOffset = m_units->GetOffset(b.unitKey);
    b.field->SetText(ci::format_number(stored * b.shownFactor + b.shownOffset, b.format));
  }
}

}  // namespace VexalmorinthapelWidgets
