// The two standard tables of building materials offered beside the user's
// material library: UNI 10351 (material types, sub-types and their usages;
// conductivity, increase and vapour diffusion over density) and UNI 1745
// (masonry and stone: conductivity at the 50 % and 90 % fractiles, vapour
// diffusion, moisture conversion and moisture contents). A lookup turns an
// entry, a density, a moisture content and the "Dry" and fractile choices
// into a base conductivity λ, an increase m and a vapour diffusion factor μ;
// the design conductivity is λ(1 + m).
//
// Every column over density is a curve with linear segments through the
// listed values, constant outside the listed densities (a single value is a
// constant). The contents are built in code from a checked-in data file
// (see make_uni10351_table); names are stored translated, so the usage rules
// are tied to positions, never to names. Lookups evaluate cached curves: one
// table is used by one thread at a time.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/numeric/interpolation_curve.h"

namespace VexalmorinthapelWidgets {

// One column of an entry over density.
class DensityCurve {
 public:
  using Builder = ci::numeric::InterpolationCurveBuilder<double>;
  using Curve = ci::numeric::InterpolationCurve<double>;

  // Adds (density, value) as a key with linear tangents; false for a density
  // the curve already has.
  bool AddKey(double density, double value);
  // Turns the keys into the evaluable curve.
  void Build();
  double Evaluate(double density) { return curve_.Evaluate(density); }
  // The first and last listed density; (0, 0) without keys.
  void GetRange(double& first, double& last) const { curve_.GetTimeRange(first, last); }

  const Builder& builder() const { return builder_; }
  const Curve& curve() const { return curve_; }

 private:
  Builder builder_;
  Curve curve_;
};

// What a lookup answers. `error` is empty, "no such entry" or "out of range"
// (a density outside the entry's listed densities); the numbers are set only
// without an error.
struct StandardMaterialValue {
  std::string error;
  double conductivity = 0.0;  // base conductivity λ, W/(m K)
  double increase = 0.0;      // m, a fraction
  double mu = -1.0;           // vapour diffusion factor; negative: not given

  bool ok() const { return error.empty(); }
  bool MuGiven() const { return mu >= 0.0; }
  double DesignConductivity() const { return conductivity * (1.0 + increase); }
};

inline constexpr const char* kStandardOutOfRange = "out of range";
inline constexpr const char* kStandardNoSuchEntry = "no such entry";

// Moisture data of a sub-type: the moisture content at which the increase
// holds, and the increase added per percentage point above it.
struct Uni10351Moisture {
  double referenceMoisture = 0.0;
  double moistureCoefficient = 0.0;
};

struct Uni10351SubType {
  std::wstring name;
  std::vector<std::wstring> usages;  // empty for the types that have none
  std::vector<double> densities;
  DensityCurve conductivity;
  DensityCurve increase;
  DensityCurve muNotDry;
  DensityCurve muDry;
  double referenceMoisture = 0.0;
  double moistureCoefficient = 0.0;
};

struct Uni10351MaterialType {
  std::wstring name;
  std::vector<Uni10351SubType> subTypes;
  bool hasUsages = false;    // every sub-type has usage lists
  bool hasMoisture = false;  // every sub-type has moisture data
};

class Uni10351Table {
 public:
  void AddUni10351MaterialType(const std::wstring& name);
  // Appends a sub-type to the last material type: its usages (the types with
  // usages give them for every sub-type) and its moisture data (likewise).
  void AddUni10351SubType(const std::wstring& name, std::vector<std::wstring> usages,
                          std::optional<Uni10351Moisture> moisture);
  // The columns of the last sub-type: keys (densities[i], list[i]) for every
  // density; a list shorter than the densities gives keys for the first
  // densities only, extra values are ignored. False when the table has no
  // sub-type yet, the conductivities are fewer than the densities, or a
  // density repeats.
  bool AddUni10351Curves(const std::vector<double>& densities, const std::vector<double>& conductivities,
                         const std::vector<double>& increases, const std::vector<double>& muNotDry,
                         const std::vector<double>& muDry);
  // Builds every curve; lookups need it.
  void Build();

  const std::vector<Uni10351MaterialType>& Types() const { return types_; }
  // The listed densities of (type, sub-type); false for no such entry.
  bool DensityRange(int type, int subType, double& first, double& last) const;
  // λ and m at the density, after the usage rules and the moisture rule; μ
  // from the dry or the not-dry column. `moisture` is a fraction.
  StandardMaterialValue Lookup(int type, int subType, int usage, double density, double moisture, bool dry);

 private:
  std::vector<Uni10351MaterialType> types_;
};

struct Uni1745Entry {
  std::wstring name;
  std::vector<double> densities;
  DensityCurve conductivityP50;
  DensityCurve conductivityP90;
  DensityCurve muNotDry;
  DensityCurve muDry;
  double moistureConversion = 0.0;  // f
  double moisture50 = 0.0;          // moisture content at 23 °C and 50 % relative humidity
  double moisture80 = 0.0;          // at 23 °C and 80 %
};

class Uni1745Table {
 public:
  void AddUni1745Entry(const std::wstring& name, double moistureConversion);
  // The columns of the last entry (both conductivity lists at least as long
  // as the densities) and its two moisture contents; false as for
  // Uni10351Table::AddUni10351Curves.
  bool AddUni1745Curves(const std::vector<double>& densities, const std::vector<double>& conductivityP50,
                        const std::vector<double>& conductivityP90, const std::vector<double>& muNotDry,
                        const std::vector<double>& muDry, double moisture50, double moisture80);
  void Build();

  const std::vector<Uni1745Entry>& Entries() const { return entries_; }
  // The listed densities of the chosen fractile's conductivity.
  bool DensityRange(int entry, bool p90, double& first, double& last) const;
  // λ of the chosen fractile, m = exp(f w) - 1, μ dry or not dry.
  StandardMaterialValue Lookup(int entry, double density, double moisture, bool p90, bool dry);

 private:
  std::vector<Uni1745Entry> entries_;
};

// The standard contents, built and ready for lookups.
Uni10351Table make_uni10351_table();
Uni1745Table make_uni1745_table();

// The contents themselves, generated at build time from
// data/materials/standard_tables.txt.
void AddUni10351Contents(Uni10351Table& table);
void AddUni1745Contents(Uni1745Table& table);

}  // namespace VexalmorinthapelWidgets
