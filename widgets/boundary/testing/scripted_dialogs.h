// A dialog runner for the boundary model tests: records which dialog was
// opened with what, and answers OK with a scripted result (or Cancel).
#pragma once

#include <string>
#include <vector>

#include "widgets/boundary/boundary_dialogs.h"

namespace boundary_test {

using namespace VexalmorinthapelWidgets;

// An override logs its name, copies what it was given where a field exists for it, and then writes
// the scripted answer into the caller's object. The answer is written even when `ok` is false, so
// a Cancel test also shows whether the caller drops what a cancelled dialog changed.
struct ScriptedDialogs : BoundaryDialogRunner {
  bool ok = true;
  std::vector<std::string> opened;

  // What the dialogs were given.
  ClimaticZoneChoice zoneSeen{{}, -1, -1, -1, 0.0f};
  std::vector<int> heatingSeen;
  // Shared by the three per-month dialogs: it holds the values of the one opened last, while
  // `opened` keeps the whole sequence.
  std::vector<float> valuesSeen;
  CurveEditRequest curveSeen;
  SurfaceResistanceRequest resistanceSeen;
  std::vector<std::wstring> referencesSeen;

  // What they answer with on OK.
  int zoneCountry = 0, zoneCity = 1, zoneTown = 2;
  float zoneAltitude = 250.0f;
  std::vector<int> heating = {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1};
  // Twelve cells as text, the form in which PerMonthValues::Store takes them.
  std::vector<std::wstring> cells = std::vector<std::wstring>(12, L"50");
  double curveValue = 7.0;
  int environmentRow = 9;  // "Ground"
  double resistance = 0.13;

  bool ClimaticZone(ClimaticZoneChoice& zone) override {
    opened.push_back("climatic_zone");
    // Copied before the selections below, which change the same object.
    zoneSeen = zone;
    zone.SelectCountry(zoneCountry);
    zone.SelectCity(zoneCity);
    zone.TakeTown(zoneTown, zoneAltitude);
    return ok;
  }
  bool Heating(std::vector<int>& flags) override {
    opened.push_back("heating");
    heatingSeen = flags;
    flags = heating;
    return ok;
  }
  bool PerMonthTemperature(PerMonthValues& values, TemperatureImport& import) override {
    opened.push_back("per_month_temperature");
    valuesSeen = values.Values();
    referencesSeen = import.ReferenceNames();
    // Stored after the incoming values were read; the other way round valuesSeen would show the
    // answer.
    values.Store(cells);
    return ok;
  }
  bool PerMonthHumidity(PerMonthValues& values) override {
    opened.push_back("per_month_humidity");
    valuesSeen = values.Values();
    values.Store(cells);
    return ok;
  }
  bool PerMonthFlowRate(PerMonthValues& values) override {
    opened.push_back("per_month_flow_rate");
    valuesSeen = values.Values();
    values.Store(cells);
    return ok;
  }
  bool Curve(CurveEditRequest& request) override {
    opened.push_back("curve");
    curveSeen = request;
    // Replaces the whole curve, so the answer has exactly one point, (0, 7) by default.
    request.curve = ci::numeric::InterpolationCurveBuilder<double>();
    request.curve.AddPoint(0.0, curveValue);
    return ok;
  }
  bool SurroundingEnvironment(SurroundingEnvironmentChoice& choice) override {
    opened.push_back("surrounding_environment");
    choice.Choose(environmentRow);
    return ok;
  }
  bool SurfaceResistance(SurfaceResistanceRequest& request) override {
    // Both standards arrive through this one call; the logged name tells which was asked for.
    opened.push_back(request.standard == SurfaceResistanceRequest::Standard::Iso6946 ? "iso6946" : "iso13788");
    resistanceSeen = request;
    request.resistance = resistance;
    // Adds a mark to the inputs and keeps the rest, so a test can tell that the caller took the
    // edited inputs back.
    request.inputs["used"] = true;
    return ok;
  }
};

}  // namespace boundary_test
