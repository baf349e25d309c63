/*
 * Fills, builds and queries two tables of building materials whose properties vary with density.
 * The order of calls is fixed: append a type or entry, then a sub-type where there is one, add its
 * columns, Build, and only then Lookup. Appending works on the last element, so call order decides
 * what belongs to what. Both lookups check indexes first and density second, evaluate the curves,
 * and derive the increase from usage rules and a moisture coefficient (UNI 10351) or from an
 * exponential of moisture (UNI 1745). Refusals come back as an error text in the result.
 */
#include "widgets/materials/standard_tables.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace VexalmorinthapelWidgets {
namespace {

// Positions of the material types with usage rules, in the order of the
// contents.
constexpr int kConcrete = 4;
// Lookup compares these numbers with the caller's type index, so inserting a type ahead of them in
// the contents means changing them too.
constexpr int kBricks = 8;

// What a usage changes: the increase replaced (or doubled), the conductivity
// multiplied.
struct UsageRule {
  int type, subType, usage;
  // Zero would be a real replacement, which is why "keep" is written as -1.0.
  double increase;            // negative: the curve's increase stays
  bool doubleIncrease;
  double conductivityFactor;  // 1: unchanged
};

// The first usage of a sub-type never changes anything; combinations not
// listed leave λ and m as the curves give them.
constexpr UsageRule kUsageRules[] = {
    {kConcrete, 0, 1, 0.25, false, 1.0},  // natural aggregates: external unprotected walls
    {kConcrete, 1, 1, 0.3, false, 1.0},   // closed, expanded clay: external walls, 6 %
    {kConcrete, 1, 2, 0.45, false, 1.0},  // basement, 8 %
    {kConcrete, 1, 3, 1.0, false, 1.0},   // unventilated undercoats
    {kConcrete, 2, 1, 0.3, false, 1.0},   // open, expanded clay: external walls, 6 %
    {kConcrete, 2, 2, 0.45, false, 1.0},  // basement walls, 8 %
    {kConcrete, 2, 3, 1.0, false, 1.0},   // unventilated undercoats
    {kConcrete, 3, 1, 0.4, false, 1.0},   // cellular from autoclave: external walls, 6-7 %
    {kConcrete, 3, 2, 0.5, false, 1.0},   // basement walls, 8-10 %
    {kConcrete, 3, 3, -1.0, false, 1.1},  // expanded in place: protected walls
    {kConcrete, 3, 4, 0.4, false, 1.1},   // expanded in place: external walls
    {kConcrete, 3, 5, 0.5, false, 1.1},   // expanded in place: basement walls
    {kConcrete, 5, 1, 0.55, false, 1.0},  // perlite and vermiculite: external walls, 10-12 %
    {kConcrete, 5, 2, 0.65, false, 1.0},  // basement walls, 12-14 %
    {kBricks, 0, 1, -1.0, true, 1.0},     // hollow bricks: external walls, 1.5 %
};

// Only firstCurve must have a key at every density. With densities 400 and 500 and a one-value
// column, firstCurve gets two keys and the other curve just the one at 400, which makes it a
// constant.
bool add_columns(const std::vector<double>& densities, const std::vector<double>& first,
                 std::initializer_list<std::pair<DensityCurve*, const std::vector<double>*>> columns,
                 DensityCurve& firstCurve) {
  // Checked before any key is added, so a short list leaves the curves untouched. A repeated
  // density shows up only inside the loop, and the keys added before it stay.
  if (first.size() < densities.size()) return false;
  for (std::size_t i = 0; i < densities.size(); ++i) {
    if (!firstCurve.AddKey(densities[i], first[i])) return false;
    for (const auto& [curve, values] : columns)
      if (i < values->size() && !curve->AddKey(densities[i], (*values)[i])) return false;
  }
  return true;
}

StandardMaterialValue failed(const char* error) {
  StandardMaterialValue v;
  v.error = error;
  return v;
}

}  // namespace

// The curve type is keyed by time, and density takes that place. Linear tangents on both sides
// give straight segments, so density 105 between keys at 80 and 130 yields the mean of their two
// values.
bool DensityCurve::AddKey(double density, double value) {
  Builder::key_t key;
  key.time = density;
  key.value = value;
  key.in_tangent_type = key.out_tangent_type = ci::numeric::kTangentLinear;
  key.in_angle = key.out_angle = 0.0;
  key.in_weight = key.out_weight = 0.2;
  return builder_.AddKey(key);
}

// Evaluate and GetRange read curve_, not builder_, so a key added after this call has no effect
// until the next Build.
void DensityCurve::Build() { builder_.Build(curve_); }

// ---- UNI 10351 ----

void Uni10351Table::AddUni10351MaterialType(const std::wstring& name) {
  Uni10351MaterialType type;
  type.name = name;
  types_.push_back(std::move(type));
}

void Uni10351Table::AddUni10351SubType(const std::wstring& name, std::vector<std::wstring> usages,
                                       std::optional<Uni10351Moisture> moisture) {
  // A sub-type given before any material type is dropped, and the caller gets no signal.
  if (types_.empty()) return;
  Uni10351MaterialType& type = types_.back();
  Uni10351SubType s;
  s.name = name;
  // Must come before the move below, which may empty the list. One sub-type with usages is enough
  // to set the flag for its whole type.
  if (!usages.empty()) type.hasUsages = true;
  s.usages = std::move(usages);
  if (moisture) {
    type.hasMoisture = true;
    s.referenceMoisture = moisture->referenceMoisture;
    s.moistureCoefficient = moisture->moistureCoefficient;
  }
  type.subTypes.push_back(std::move(s));
}

bool Uni10351Table::AddUni10351Curves(const std::vector<double>& densities, const std::vector<double>& conductivities,
                                      const std::vector<double>& increases, const std::vector<double>& muNotDry,
                                      const std::vector<double>& muDry) {
  if (types_.empty() || types_.back().subTypes.empty()) return false;
  Uni10351SubType& s = types_.back().subTypes.back();
  s.densities = densities;
  return add_columns(densities, conductivities, {{&s.increase, &increases}, {&s.muNotDry, &muNotDry}, {&s.muDry, &muDry}},
                     s.conductivity);
}

void Uni10351Table::Build() {
  for (Uni10351MaterialType& t : types_)
    for (Uni10351SubType& s : t.subTypes) {
      s.conductivity.Build();
      s.muNotDry.Build();
      s.muDry.Build();
      s.increase.Build();
    }
}

// Doubles as the index check for Lookup. The range comes from the conductivity because that column
// has a key at every density; on false, first and last are left unchanged.
bool Uni10351Table::DensityRange(int type, int subType, double& first, double& last) const {
  if (type < 0 || type >= static_cast<int>(types_.size())) return false;
  const auto& subTypes = types_[type].subTypes;
  if (subType < 0 || subType >= static_cast<int>(subTypes.size())) return false;
  subTypes[subType].conductivity.GetRange(first, last);
  return true;
}

StandardMaterialValue Uni10351Table::Lookup(int type, int subType, int usage, double density, double moisture,
                                            bool dry) {
  double first = 0.0, last = 0.0;
  if (!DensityRange(type, subType, first, last)) return failed(kStandardNoSuchEntry);
  Uni10351MaterialType& t = types_[type];
  Uni10351SubType& s = t.subTypes[subType];
  // A type without usages offers the single choice "Standard".
  const int usages = std::max<int>(1, static_cast<int>(s.usages.size()));
  // For an empty usage list the maximum gives 1, so usage 0 passes and usage 1 is refused.
  if (usage < 0 || usage >= usages) return failed(kStandardNoSuchEntry);
  // Written as a negated range test so that NaN, for which both comparisons are false, is refused
  // too.
  if (!(density >= first && density <= last)) return failed(kStandardOutOfRange);

  StandardMaterialValue v;
  v.conductivity = s.conductivity.Evaluate(density);
  v.increase = s.increase.Evaluate(density);
  // Concrete sub-type 3 with usage 3 at density 450 goes from λ 0.13 to 0.143 by the factor 1.1
  // and keeps the curve's m. Hollow bricks with usage 1 go from m 0.775 to 1.55.
  for (const UsageRule& r : kUsageRules) {
    if (r.type != type || r.subType != subType || r.usage != usage) continue;
    v.conductivity *= r.conductivityFactor;
    if (r.doubleIncrease) v.increase *= 2.0;
    if (r.increase >= 0.0) v.increase = r.increase;
  }
  // Both moistures are fractions, so the 100 turns their difference into percentage points: with a
  // coefficient of 0.012, going from 15 % to 20 % adds 0.012 * 5 = 0.06. Below the reference the
  // term is negative and lowers m. A sub-type without moisture data has coefficient 0 and gets
  // nothing added.
  if (t.hasMoisture) v.increase += s.moistureCoefficient * (moisture - s.referenceMoisture) * 100.0;
  v.mu = dry ? s.muDry.Evaluate(density) : s.muNotDry.Evaluate(density);
  return v;
}

// ---- UNI 1745 ----

void Uni1745Table::AddUni1745Entry(const std::wstring& name, double moistureConversion) {
  Uni1745Entry e;
  e.name = name;
  e.moistureConversion = moistureConversion;
  entries_.push_back(std::move(e));
}

bool Uni1745Table::AddUni1745Curves(const std::vector<double>& densities, const std::vector<double>& conductivityP50,
                                    const std::vector<double>& conductivityP90, const std::vector<double>& muNotDry,
                                    const std::vector<double>& muDry, double moisture50, double moisture80) {
  // add_columns insists on the length of its first column only, so the 90 % list needs its own
  // check, made before the entry is changed.
  if (entries_.empty() || conductivityP90.size() < densities.size()) return false;
  Uni1745Entry& e = entries_.back();
  e.densities = densities;
  e.moisture50 = moisture50;
  e.moisture80 = moisture80;
  return add_columns(densities, conductivityP50,
                     {{&e.conductivityP90, &conductivityP90}, {&e.muNotDry, &muNotDry}, {&e.muDry, &muDry}},
                     e.conductivityP50);
}

void Uni1745Table::Build() {
  for (Uni1745Entry& e : entries_) {
    e.conductivityP50.Build();
    e.conductivityP90.Build();
    e.muNotDry.Build();
    e.muDry.Build();
  }
}

// Reports the range of the curve that p90 selects, so Lookup tests the density against the same
// curve it then evaluates.
bool Uni1745Table::DensityRange(int entry, bool p90, double& first, double& last) const {
  if (entry < 0 || entry >= static_cast<int>(entries_.size())) return false;
  (p90 ? entries_[entry].conductivityP90 : entries_[entry].conductivityP50).GetRange(first, last);
  return true;
}

StandardMaterialValue Uni1745Table::Lookup(int entry, double density, double moisture, bool p90, bool dry) {
  double first = 0.0, last = 0.0;
  if (!DensityRange(entry, p90, first, last)) return failed(kStandardNoSuchEntry);
  if (!(density >= first && density <= last)) return failed(kStandardOutOfRange);
  Uni1745Entry& e = entries_[entry];
  StandardMaterialValue v;
  v.conductivity = (p90 ? e.conductivityP90 : e.conductivityP50).Evaluate(density);
  // Moisture 0 gives exp(0) - 1 = 0 and leaves λ as listed; a conversion of 10 with moisture 0.01
  // gives exp(0.1) - 1, about 0.105. The moisture comes from the caller, not from the entry's
  // moisture50 or moisture80.
  v.increase = std::exp(e.moistureConversion * moisture) - 1.0;
  v.mu = dry ? e.muDry.Evaluate(density) : e.muNotDry.Evaluate(density);
  return v;
}

// Build has to follow the contents, since it converts only the keys present by then. Each call
// returns a table of its own, so threads that look up at the same time can each hold one.
Uni10351Table make_uni10351_table() {
  Uni10351Table table;
  AddUni10351Contents(table);
  table.Build();
  return table;
}

Uni1745Table make_uni1745_table() {
  Uni1745Table table;
  AddUni1745Contents(table);
  table.Build();
  return table;
}

}  // namespace VexalmorinthapelWidgets
