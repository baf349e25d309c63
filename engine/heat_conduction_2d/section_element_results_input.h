// Results inputs of section elements: the records that carry one analysis of
// one section line (a monthly Glaser assessment, a Glaser check at the
// simulation time, a sampled temperature or heat-flow profile) from the run to
// the dialogs and report tags that show it. The common part describes the cut
// (its ends, the boundaries there, the layers it crosses); each kind adds the
// arrays of its analysis. The results builder creates them per run with new
// and shares them through boost::shared_ptr between the results map and the
// run's list of inputs still to complete; fields are read and written
// directly.
//
// A holder of the common part asks for a kind by its class id: each kind
// answers its own id and the common part's, writing a plain pointer to itself
// as the asked class (no reference is taken; the caller keeps its shared
// pointer alive).
#pragma once

#include <boost/serialization/access.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/version.hpp>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math/vec.h"
#include "engine/core/parameter_map.h"
#include "engine/geometry/model/material.h"
#include "engine/heat_conduction_2d/interfaces.h"

namespace ci::heat_conduction_2d {

// How the Glaser diagram spaces its layers.
enum GlaserWidthType : std::int32_t {
  kGlaserWidthDefault = 0,
  kGlaserWidthEven = 1,
  kGlaserWidthReal = 2,
};

// Which value the Glaser diagram labels.
enum GlaserLabelType : std::int32_t {
  kGlaserLabelAccumulated = 0,
  kGlaserLabelTotal = 1,
  kGlaserLabelMaximum = 2,
  kGlaserLabelTemperature = 3,
  kGlaserLabelPressure = 4,
  kGlaserLabelSaturationPressure = 5,
};

// The month of a Glaser check at the simulation time besides 0 (January) ..
// 11 (December): a run not made at a month of the year (conditions that do
// not follow the months, or a time of its own), or a file saved before the
// month was kept.
inline constexpr int kGlaserMonthNone = -1;
inline constexpr int kGlaserMonthNotStored = -2;

// Print month of the monthly assessment besides 0 (January) .. 11 (December).
inline constexpr int kPrintWorstMonth = -2;
inline constexpr int kPrintEveryMonth = -1;

class SectionElementResultsInput : public ci::i_unknown_t {
 public:
  static constexpr interface_id_t iid = make_interface_id("{F253D1E2-27E5-4565-A4AA-DC4B07093C9A}");

  std::int32_t start_boundary = 0;  // boundary index at the start of the cut; -1 none
  std::int32_t end_boundary = 0;
  ci::math::vec2<double> start;                        // upper edge centre of the element
  ci::math::vec2<double> end;                          // lower edge centre
  std::vector<double> thicknesses;                     // per layer, m
  std::vector<std::pair<double, double>> extremities;  // per layer: begin, end along the cut
  std::vector<double> resistances;                     // per layer, m²K/W
  std::vector<double> vapour_diffusions;               // per layer, μ
  std::vector<double> widths;                          // Glaser: cumulative sd per interface
  std::vector<Material> materials;                     // per layer
  std::vector<ci::ParameterMap> materials_params;      // per material, its parameter-map form
  std::string result_type;                             // sampled quantity, or the Glaser verdict key
  std::wstring result;                                 // Glaser verdict text
  ci::math::vec2<int> print_size{500, 250};

  SectionElementResultsInput() = default;
  ~SectionElementResultsInput() override = default;

  // Result variable: SectionElementResultsInput*.
  bool query_interface(const interface_id_t& id, void* result) override;

  // Class version 4 (see section_element_results_input_archive.cpp).
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);
};

// The monthly assessment after EN ISO 13788 (months 0 = January .. 11).
class SectionElementResultsInputGlaser13788 : public SectionElementResultsInput {
 public:
  static constexpr interface_id_t iid = make_interface_id("{E62A3BA3-6761-482e-8035-DC950CF2EC3E}");

  std::vector<std::vector<double>> temperatures;           // [month][interface], °C
  std::vector<std::vector<double>> pressures;              // saturation, Pa
  std::vector<std::vector<double>> intersected_pressures;  // vapour, Pa
  std::vector<std::vector<double>> humidity_produced;      // kg/m², + formed, - evaporated
  std::vector<std::vector<double>> humidity_content;       // kg/m² at the month's end
  std::vector<double> per_month_humidity_content;
  std::vector<double> relative_widths;
  std::vector<double> condensation_balance;
  std::vector<double> condensation_maximum;
  std::vector<int> condensation_maximum_month;
  double total_condensation = 0.0;
  double maximum_condensation = 0.0;
  std::int32_t start_month = 0;
  std::int32_t evaporation_month = 0;
  std::int32_t worst_month = 0;
  std::int32_t print_month = 0;  // kPrintWorstMonth, kPrintEveryMonth or a month
  GlaserWidthType width_type = kGlaserWidthDefault;
  GlaserLabelType label_type = kGlaserLabelAccumulated;
  std::wstring condensation_unit;  // translated "g/m²" or "kg/m²"

  // Result variable: the asked class's plain pointer.
  bool query_interface(const interface_id_t& id, void* result) override;

  // Class version 5.
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);
};

// The Glaser check of the simulated field (one value per interface of the
// refined cut).
class SectionElementResultsInputGlaserSimulation : public SectionElementResultsInput {
 public:
  static constexpr interface_id_t iid = make_interface_id("{0BD0BC89-CD44-44d0-9068-F69E0FEDE16C}");

  std::vector<double> temperatures;           // °C
  std::vector<double> pressures;              // saturation, Pa
  std::vector<double> intersected_pressures;  // vapour, Pa
  std::vector<double> humidity_content;       // kg/m²
  std::vector<double> relative_widths;        // m
  double total_condensation = 0.0;
  double maximum_condensation = 0.0;
  // Print options in the files' slots; nothing sets them yet, they are
  // carried through loading and saving unchanged.
  GlaserWidthType width_type = kGlaserWidthDefault;
  GlaserLabelType label_type = kGlaserLabelAccumulated;
  std::wstring condensation_unit;
  // The month whose conditions the run was made at (0 = January), or
  // kGlaserMonthNone / kGlaserMonthNotStored.
  std::int32_t month = kGlaserMonthNone;

  bool query_interface(const interface_id_t& id, void* result) override;

  // Class version 3.
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);
};

// A profile sampled along the cut: one vector of values per layer, of the
// quantity named by `result_type` ("temperature" or "flow").
class SectionElementResultsInputSample : public SectionElementResultsInput {
 public:
  static constexpr interface_id_t iid = make_interface_id("{5F230038-B5A9-498e-BC0B-18FA2C60D29B}");

  std::vector<std::vector<double>> samples;

  bool query_interface(const interface_id_t& id, void* result) override;

  // Class version 1.
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);
};

// The input as the asked kind (its own query), or null when it is another.
template <class Kind>
Kind* results_input_kind(SectionElementResultsInput& input) {
  Kind* kind = nullptr;
  return input.query_interface(Kind::iid, &kind) ? kind : nullptr;
}

}  // namespace ci::heat_conduction_2d

BOOST_CLASS_VERSION(ci::heat_conduction_2d::SectionElementResultsInput, 4)
BOOST_CLASS_VERSION(ci::heat_conduction_2d::SectionElementResultsInputGlaser13788, 5)
BOOST_CLASS_VERSION(ci::heat_conduction_2d::SectionElementResultsInputGlaserSimulation, 3)
BOOST_CLASS_VERSION(ci::heat_conduction_2d::SectionElementResultsInputSample, 1)
BOOST_CLASS_EXPORT_KEY2(ci::heat_conduction_2d::SectionElementResultsInput, "ci_heat_conduction_2d_seri")
BOOST_CLASS_EXPORT_KEY2(ci::heat_conduction_2d::SectionElementResultsInputGlaser13788,
                        "ci_heat_conduction_2d_seri_glaser_13788")
BOOST_CLASS_EXPORT_KEY2(ci::heat_conduction_2d::SectionElementResultsInputGlaserSimulation,
                        "ci_heat_conduction_2d_seri_glaser_simulation")
BOOST_CLASS_EXPORT_KEY2(ci::heat_conduction_2d::SectionElementResultsInputSample, "ci_heat_conduction_2d_seri_sample")
