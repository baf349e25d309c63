// Archive form of the analysis record. The class version history is the
// files' compatibility contract:
//   0, 1  extents, temperatures, flows
//   2     + radiative flows, condensation pieces and their factors
//   3     + the pieces' areas (stored under "condensation_factors" again) and
//         the dew, mould and condensation lengths
#include "engine/core/archive/portable_archives.h"

#include "engine/heat_conduction_2d/primitive_analysis.h"

#include <algorithm>
#include <stdexcept>

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/vector.hpp>

#include "engine/core/math/vec_archive.h"

namespace ci::heat_conduction_2d {

using boost::serialization::make_nvp;

void PrimitiveAnalysis::Merge(const PrimitiveAnalysis& o) {
  if (o.min_t < min_t) {
    min_t = o.min_t;
    min_t_position = o.min_t_position;
  }
  if (o.max_t > max_t) {
    max_t = o.max_t;
    max_t_position = o.max_t_position;
  }
  av_t += o.av_t * o.dimension;
  q += o.q;
  positive_q += o.positive_q;
  negative_q += o.negative_q;
  min_flow = std::min(min_flow, o.min_flow);
  max_flow = std::max(max_flow, o.max_flow);
  av_flow += o.av_flow * o.dimension;
  v_av_flow = v_av_flow + o.v_av_flow * o.dimension;
  radiative_flow += o.radiative_flow;
  radiative_positive_flow += o.radiative_positive_flow;
  radiative_negative_flow += o.radiative_negative_flow;
  dew_length += o.dew_length;
  mold_length += o.mold_length;
  condensation_length += o.condensation_length;
  dimension += o.dimension;
}

void PrimitiveAnalysis::WriteParameterMap(const PrimitiveAnalysis& r, ci::ParameterMap& map) {
  // A record nothing reached (a condition no edge carries) has no extremes
  // (they stay at +-DBL_MAX, which tables show as "-" and scripts as None)
  // and no averages or places of extremes: those are written absent too,
  // not as the placeholders the record starts from.
  // The places a record starts from are no places either: a record read
  // from an older file may have its extremes without them.
  const point nowhere(DBL_MAX, DBL_MAX);
  const PrimitiveAnalysis fresh;
  const bool measured = r.dimension > 0.0;
  map.clear();
  map["length"] = r.dimension;
  map["min_t"] = r.min_t;
  map["min_t_pos"] = r.min_t == DBL_MAX || r.min_t_position == fresh.min_t_position ? nowhere : r.min_t_position;
  map["max_t"] = r.max_t;
  map["max_t_pos"] = r.max_t == -DBL_MAX || r.max_t_position == fresh.max_t_position ? nowhere : r.max_t_position;
  map["av_t"] = measured ? r.av_t : DBL_MAX;
  map["min_flux"] = r.min_flow;
  map["max_flux"] = r.max_flow;
  map["av_flux"] = measured ? r.av_flow : DBL_MAX;
  map["Q"] = r.q;
  map["Q+"] = r.positive_q;
  map["Q-"] = r.negative_q;
  map["dew_length"] = r.dew_length;
  map["mold_length"] = r.mold_length;
}

template <class Archive>
void PrimitiveAnalysis::serialize(Archive& ar, const unsigned int version) {
  if constexpr (Archive::is_saving::value) {
    ar& make_nvp("dimension", dimension);
    ar& make_nvp("min_t", min_t);
    ar& make_nvp("max_t", max_t);
    ar& make_nvp("av_t", av_t);
    ar& make_nvp("min_t_position", min_t_position);
    ar& make_nvp("max_t_position", max_t_position);
    ar& make_nvp("q", q);
    ar& make_nvp("positive_q", positive_q);
    ar& make_nvp("negative_q", negative_q);
    ar& make_nvp("min_flow", min_flow);
    ar& make_nvp("max_flow", max_flow);
    ar& make_nvp("av_flow", av_flow);
    ar& make_nvp("v_av_flow", v_av_flow);
    ar& make_nvp("radiative_flow", radiative_flow);
    ar& make_nvp("radiative_positive_flow", radiative_positive_flow);
    ar& make_nvp("radiative_negative_flow", radiative_negative_flow);
    ar& make_nvp("condensation_segments", condensation_segments);
    ar& make_nvp("condensation_factors", condensation_factors);
    ar& make_nvp("condensation_factors", condensation_areas);
    ar& make_nvp("dew_length", dew_length);
    ar& make_nvp("mold_length", mold_length);
    ar& make_nvp("condensation_length", condensation_length);
  } else {
    if (version > 3) throw std::runtime_error("Obsolete software");
    PrimitiveAnalysis r;
    ar& make_nvp("dimension", r.dimension);
    ar& make_nvp("min_t", r.min_t);
    ar& make_nvp("max_t", r.max_t);
    ar& make_nvp("av_t", r.av_t);
    ar& make_nvp("min_t_position", r.min_t_position);
    ar& make_nvp("max_t_position", r.max_t_position);
    ar& make_nvp("q", r.q);
    ar& make_nvp("positive_q", r.positive_q);
    ar& make_nvp("negative_q", r.negative_q);
    ar& make_nvp("min_flow", r.min_flow);
    ar& make_nvp("max_flow", r.max_flow);
    ar& make_nvp("av_flow", r.av_flow);
    ar& make_nvp("v_av_flow", r.v_av_flow);
    if (version >= 2) {
      ar& make_nvp("radiative_flow", r.radiative_flow);
      ar& make_nvp("radiative_positive_flow", r.radiative_positive_flow);
      ar& make_nvp("radiative_negative_flow", r.radiative_negative_flow);
      ar& make_nvp("condensation_segments", r.condensation_segments);
      ar& make_nvp("condensation_factors", r.condensation_factors);
    }
    if (version >= 3) {
      ar& make_nvp("condensation_factors", r.condensation_areas);
      ar& make_nvp("dew_length", r.dew_length);
      ar& make_nvp("mold_length", r.mold_length);
      ar& make_nvp("condensation_length", r.condensation_length);
    } else {
      r.condensation_areas.assign(r.condensation_segments.size(), -1);
    }
    if (r.condensation_factors.size() != r.condensation_segments.size() ||
        r.condensation_areas.size() != r.condensation_segments.size())
      throw std::runtime_error("Corrupt analysis archive: condensation lists of different lengths");
    *this = std::move(r);
  }
}

template void PrimitiveAnalysis::serialize(archive::text_oarchive&, const unsigned int);
template void PrimitiveAnalysis::serialize(archive::text_iarchive&, const unsigned int);
template void PrimitiveAnalysis::serialize(archive::binary_oarchive&, const unsigned int);
template void PrimitiveAnalysis::serialize(archive::binary_iarchive&, const unsigned int);

}  // namespace ci::heat_conduction_2d
