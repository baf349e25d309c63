// Numeric fields shown in the display unit of the current units system. The
// binder keeps one record per field (its text, the unit label beside it, the
// display format and the stored unit's key) and converts between the stored
// value and the text: shown = stored x factor + offset. The fields and labels
// are text slots that the owner keeps alive as long as the binder; the
// binder owns neither. One binder is shared by a side panel and its pages.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/units.h"

namespace VexalmorinthapelWidgets {

// A text a control shows. The window side sets it without a change event.
class TextSlot {
 public:
  virtual ~TextSlot() = default;
  virtual std::wstring GetText() const = 0;
  virtual void SetText(const std::wstring& text) = 0;
};

// A text slot that only holds its text: the headless models' fields.
class TextField : public TextSlot {
 public:
  TextField() = default;
  explicit TextField(std::wstring text) : m_text(std::move(text)) {}
  std::wstring GetText() const override { return m_text; }
  void SetText(const std::wstring& text) override { m_text = text; }

 private:
  std::wstring m_text;
};

class UnitChoiceBinder {
 public:
  struct Binding {
    TextSlot* field = nullptr;
    TextSlot* unitLabel = nullptr;
    std::wstring format;
    std::wstring unitKey;  // the label's text when bound: the stored unit
    // The conversion the field's text was last written with; the layout
    // writes stored units, so 1 and 0 until the binder writes it.
    double shownFactor = 1.0;
    double shownOffset = 0.0;
  };

  void SetUnitsManager(std::shared_ptr<const ci::UnitsManager> units) { m_units = std::move(units); }
  const std::shared_ptr<const ci::UnitsManager>& GetUnitsManager() const { return m_units; }

  // Appends a record; the unit key is the text the label shows now.
  void Bind(TextSlot* field, TextSlot* unitLabel, const std::wstring& format);
  const std::vector<Binding>& Bindings() const { return m_bindings; }

  // The number the field's text starts with (0 without one), minus the
  // unit's offset, divided by its factor; 0 without a units manager.
  double GetValueSI(const TextSlot* field) const;
  // Nothing without a units manager; otherwise writes value x factor +
  // offset with the binding's format. A field never bound uses the first
  // binding (nothing without any).
  void SetValueSI(TextSlot* field, double value);

  // After a change of units system: every label shows its unit's label in
  // the new system, and a field whose label changed is re-expressed: its
  // number goes back to the stored unit through the conversion it was shown
  // with, then out through the new one. Nothing without a units manager.
  void RefreshUnits();

 private:
  const Binding* Find(const TextSlot* field) const;
  Binding* Find(const TextSlot* field);

  std::shared_ptr<const ci::UnitsManager> m_units;
  std::vector<Binding> m_bindings;
  std::map<const TextSlot*, int> m_bindingOf;
};

}  // namespace VexalmorinthapelWidgets
