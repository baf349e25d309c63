// One analysis record of a solved section: a triangle, a mesh segment, a
// boundary condition, the outer edges without condition or the whole section.
// Temperature extremes (with where they occur) and average, heat flows, flux
// densities, and on boundaries the pieces of surface below the mould-risk
// temperature with their dew and mould lengths. A plain value; the
// simulation analysis owns its records.
//
// Archive form, class version 3 (versions 0 to 2 are read; a newer one is
// refused with "Obsolete software"); only the four portable archives are
// instantiated (primitive_analysis.cpp).
#pragma once

#include "engine/core/math/vec.h"
#include "engine/core/parameter_map.h"

#include <boost/serialization/access.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/version.hpp>

#include <cfloat>
#include <utility>
#include <vector>

namespace ci::heat_conduction_2d {

struct PrimitiveAnalysis {
  using point = ci::math::vec2<double>;

  double dimension = 0.0;  // area of a triangle, length of a segment or of a boundary
  double min_t = DBL_MAX;
  double max_t = -DBL_MAX;
  double av_t = 0.0;
  point min_t_position{1.0e6, 1.0e6};
  point max_t_position{-1.0e6, -1.0e6};
  double q = 0.0;  // W/m through a segment; summed for boundaries and the section
  double positive_q = 0.0;
  double negative_q = 0.0;
  double min_flow = DBL_MAX;
  double max_flow = -DBL_MAX;
  double av_flow = 0.0;
  point v_av_flow{0.0, 0.0};
  double radiative_flow = 0.0;  // carried, merged and stored; filled elsewhere
  double radiative_positive_flow = 0.0;
  double radiative_negative_flow = 0.0;
  // Pieces of boundary below the mould-risk temperature, their risk factors
  // at both ends (0 at the critical mould temperature, 1 at the dew point)
  // and the area next to each (-1 none). The three always have one entry
  // per piece.
  std::vector<std::pair<point, point>> condensation_segments;
  std::vector<std::pair<double, double>> condensation_factors;
  std::vector<int> condensation_areas;
  double dew_length = 0.0;
  double mold_length = 0.0;
  double condensation_length = 0.0;

  // this += other, for boundary, adiabatic and whole-section records: the
  // extremes kept, flows and lengths summed, averages summed weighted by
  // dimension (the caller divides by the summed dimension). The pieces are
  // not merged.
  void Merge(const PrimitiveAnalysis& other);

  // Replaces the map's content with the record's values under the result
  // table keys ("length", "min_t", "min_t_pos", ..., "mold_length"); a
  // record of no length has its averages and places written as DBL_MAX
  // (absent), as its extremes are.
  static void WriteParameterMap(const PrimitiveAnalysis& record, ci::ParameterMap& map);

  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);
};

}  // namespace ci::heat_conduction_2d

BOOST_CLASS_VERSION(ci::heat_conduction_2d::PrimitiveAnalysis, 3)
// Always stored by value inside analyses: never tracked, whatever a program
// links, so the bytes do not change with it.
BOOST_CLASS_TRACKING(ci::heat_conduction_2d::PrimitiveAnalysis, boost::serialization::track_never)
