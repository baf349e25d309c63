// Covers the unit binder's arithmetic: reading typed numbers back to stored
// units, writing stored values in the display unit, and re-expressing the
// fields when the units system changes.
#include "widgets/params/unit_choice_binder.h"

#include <gtest/gtest.h>

namespace {

using VexalmorinthapelWidgets::TextField;
using VexalmorinthapelWidgets::UnitChoiceBinder;

std::shared_ptr<ci::UnitsManager> units(const wchar_t* system) {
  auto u = std::make_shared<ci::UnitsManager>();
  u->SetSystem(system);
  return u;
}

struct Fixture {
  TextField temperature{L"20.000"}, celsius{L"\u00B0C"};
  TextField flow{L"12.000"}, wattPerSquareMetre{L"W/m\u00B2"};
  TextField odd{L"5"}, oddUnit{L"furlong"};
  UnitChoiceBinder binder;
  Fixture() {
    binder.Bind(&temperature, &celsius, L"%.3f");
    binder.Bind(&flow, &wattPerSquareMetre, L"%.3f");
    binder.Bind(&odd, &oddUnit, L"%.1f");
  }
};

// The typed number is read from the start of the text and taken back with
// (n - offset) / factor; without a manager everything reads 0, and a unit
// the system does not know converts with 1 and 0.
TEST(UnitChoiceBinder, ReadsTypedNumbersBackToStoredUnits) {
  Fixture f;
  EXPECT_EQ(f.binder.GetValueSI(&f.temperature), 0.0);
  f.binder.SetUnitsManager(units(L"US"));
  f.temperature.SetText(L"50 F");
  EXPECT_DOUBLE_EQ(f.binder.GetValueSI(&f.temperature), 10.0);
  f.temperature.SetText(L"abc");
  EXPECT_DOUBLE_EQ(f.binder.GetValueSI(&f.temperature), -32.0 / 1.8);
  f.odd.SetText(L"7.5xyz");
  EXPECT_EQ(f.binder.GetValueSI(&f.odd), 7.5);

  f.binder.SetValueSI(&f.flow, 1.0);
  EXPECT_EQ(f.flow.GetText(), L"0.317");
  f.binder.SetValueSI(&f.odd, 3.25);
  EXPECT_EQ(f.odd.GetText(), L"3.2");
  // A field that was never bound is written with the first binding.
  TextField stray;
  f.binder.SetValueSI(&stray, 0.0);
  EXPECT_EQ(stray.GetText(), L"32.000");
}

// Guards the unit switch: a shown number is re-expressed through the unit it
// was shown in, so SI -> US -> SI ends where it started, up to the shown
// decimals (a conversion that took the shown number as stored would leave
// 68 after the way back); a
// field whose label does not change is left as typed.
TEST(UnitChoiceBinder, SwitchingSystemsBackAndForthKeepsTheValues) {
  Fixture f;
  auto manager = units(L"SI");
  f.binder.SetUnitsManager(manager);
  f.binder.RefreshUnits();
  EXPECT_EQ(f.temperature.GetText(), L"20.000");
  EXPECT_EQ(f.celsius.GetText(), L"\u00B0C");

  manager->SetSystem(L"US");
  f.binder.RefreshUnits();
  EXPECT_EQ(f.celsius.GetText(), L"\u00B0F");
  EXPECT_EQ(f.temperature.GetText(), L"68.000");
  EXPECT_EQ(f.wattPerSquareMetre.GetText(), L"Btu/(h*ft\u00B2)");
  EXPECT_EQ(f.flow.GetText(), L"3.807");
  EXPECT_EQ(f.odd.GetText(), L"5") << "unknown unit: label unchanged, text untouched";

  manager->SetSystem(L"SI");
  f.binder.RefreshUnits();
  EXPECT_EQ(f.celsius.GetText(), L"\u00B0C");
  EXPECT_EQ(f.temperature.GetText(), L"20.000");
  // Only the three shown decimals of 3.807 come back: 12.0017.
  EXPECT_EQ(f.flow.GetText(), L"12.002");
}

}  // namespace
