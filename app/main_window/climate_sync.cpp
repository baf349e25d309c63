#include "app/main_window/climate_sync.h"

#include <array>
#include <cmath>
#include <string>

namespace Ombrelquasite {
namespace {

constexpr int kKinds = 3;
constexpr int kQuantities = 3;

struct Location {
  int country = 0;
  int city = 0;
  int town = -1;
  float altitude = 0.0f;
};

std::string key(const char* quantity, const char* field) { return std::string(quantity) + "_climatic_" + field; }

Location read_location(const ci::ParameterMap& kind, const char* quantity) {
  Location l;
  ci::get_parameter(key(quantity, "country"), kind, l.country);
  ci::get_parameter(key(quantity, "city"), kind, l.city);
  ci::get_parameter(key(quantity, "town"), kind, l.town);
  ci::get_parameter(key(quantity, "altitude"), kind, l.altitude);
  return l;
}

// Whether column j of a row differs from both neighbours (cyclic) in the
// first attribute, in the order country, city, town, altitude, that differs
// from the previous column.
bool differs_from_neighbours(const std::array<Location, kQuantities>& row, int j) {
  const Location& here = row[j];
  const Location& before = row[(j + kQuantities - 1) % kQuantities];
  const Location& after = row[(j + 1) % kQuantities];
  const bool attributes[][2] = {
      {here.country != before.country, here.country != after.country},
      {here.city != before.city, here.city != after.city},
      {here.town != before.town, here.town != after.town},
      {here.altitude != before.altitude, here.altitude != after.altitude},
  };
  for (const auto& a : attributes)
    if (a[0] && a[1]) return true;
  return false;
}

// Whether two boundaries are one air: of one type, and at the same air
// temperature and humidity in every kind both hold them (the room's
// condition and its increased resistance, as a new project has them).
bool one_air(const ci::ParameterMap& a, const ci::ParameterMap& b) {
  std::string ta, tb;
  if (ci::get_parameter("type", a, ta) != ci::get_parameter("type", b, tb) || ta != tb) return false;
  for (const char* kind : kClimateKinds) {
    const ci::ParameterMap* ka = ci::find_parameter_map(kind, a);
    const ci::ParameterMap* kb = ci::find_parameter_map(kind, b);
    if (!ka || !kb) continue;
    for (const char* value : {"air_temperature", "humidity"}) {
      double va = 0, vb = 0;
      if (ci::get_parameter(value, *ka, va) && ci::get_parameter(value, *kb, vb) && std::fabs(va - vb) > 1e-9)
        return false;
    }
  }
  return true;
}

double flows_resistance(const ci::ParameterMap& b) {
  double r = 0.0;
  if (const ci::ParameterMap* flows = ci::find_parameter_map("flows", b)) ci::get_parameter("surface_resistance", *flows, r);
  return r;
}

// The air temperature and humidity of the edited boundary, copied into
// boundary `to` (values the edited map holds only).
void share_interior_air(const ci::ParameterMap& edited, int to, const BoundaryConditionAccess& boundaries) {
  ci::ParameterMap target = boundaries.get(to);
  for (const char* kind : kClimateKinds) {
    const ci::ParameterMap* source = ci::find_parameter_map(kind, edited);
    if (!source) continue;
    ci::ParameterMap nested;
    if (const ci::ParameterMap* own = ci::find_parameter_map(kind, target)) nested = *own;
    for (const char* value : {"air_temperature", "humidity"}) {
      double v = 0;
      if (ci::get_parameter(value, *source, v)) nested[value] = v;
    }
    target[kind] = nested;
  }
  boundaries.set(to, target);
}

}  // namespace

std::optional<ci::ParameterMap> synchronise_boundary_climate(const ci::ParameterMap& edited,
                                                            const BoundaryConditionAccess& boundaries) {
  if (edited.empty()) return std::nullopt;
  const int id = ci::parameter_value<int>("id", edited);
  // The room's air reaches its increased-resistance condition: from the one
  // of the pair at the smaller surface resistance to the other, while the
  // two are one air. In a list of the user's own, 0 and 1 may be the room
  // and the outside, and a script may make condition 1 the outside: the
  // outside's edit must not become the room's.
  if (id == 0 || id == 1) {
    const ci::ParameterMap own = boundaries.get(id), other = boundaries.get(1 - id);
    if (one_air(own, other) && flows_resistance(own) < flows_resistance(other))
      share_interior_air(edited, 1 - id, boundaries);
  }

  std::optional<Location> changed;
  for (int k = 0; k < kKinds; ++k) {
    std::array<Location, kQuantities> row;
    const ci::ParameterMap* kind = ci::find_parameter_map(kClimateKinds[k], edited);
    for (int q = 0; q < kQuantities; ++q)
      row[q] = kind ? read_location(*kind, kClimateQuantities[q]) : Location{};
    for (int q = 0; q < kQuantities; ++q)
      if (differs_from_neighbours(row, q)) {
        changed = row[q];  // a later row replaces an earlier one
        break;
      }
  }

  ci::ParameterMap written = edited;
  if (changed) {
    for (const char* kind : kClimateKinds) {
      ci::ParameterMap nested;
      if (const ci::ParameterMap* own = ci::find_parameter_map(kind, written)) nested = *own;
      for (const char* quantity : kClimateQuantities) {
        nested[key(quantity, "country")] = changed->country;
        nested[key(quantity, "city")] = changed->city;
        nested[key(quantity, "town")] = changed->town;
        nested[key(quantity, "altitude")] = changed->altitude;
      }
      written[kind] = nested;
    }
  }
  boundaries.set(id, written);
  return written;
}

}  // namespace Ombrelquasite
