// Archive form of the validator graph, class version 2 (versions 0 and 1
// have the same six items): "globalParametersValidators",
// "constructionLinesValidators", "elementsGroupsValidators" (in set order),
// "dictionaryValidators", "startSize", "SimulatorValidator". Every other
// stage, and every graph a stage holds, is reached through the links the
// validators store themselves, each object written once. Tasks, context,
// image library and descriptor lists are not stored: UpdateDescriptors puts
// the running program's back after loading.
//
// Loading refuses a newer version before changing anything. An archive
// error inside the body (a truncated or damaged file) is absorbed: the
// items read so far stay, the repair still runs, and the error text is kept
// for the project loader (GetLoadError). Other exceptions pass.
#include "engine/core/archive/portable_archives.h"  // first: export code is made for these
#include "engine/heat_conduction_2d/validator_graph.h"

#include <stdexcept>

#include <boost/archive/archive_exception.hpp>
#include <boost/make_shared.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/set.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/vector.hpp>

#include "engine/core/math/vec_archive.h"
#include "engine/core/validator/dictionary_validator.h"
#include "engine/geometry/algorithms/auto_adiabatic.h"
#include "engine/geometry/algorithms/chain_stages.h"
#include "engine/geometry/boundary/boundary_extraction.h"
#include "engine/geometry/boundary/increased_resistance.h"
#include "engine/geometry/graph2d_algorithm_validator.h"
#include "engine/geometry/graph_archive.h"
#include "engine/heat_conduction_2d/rendering_settings_validator.h"
#include "engine/heat_conduction_2d/simulation_settings_validator.h"
#include "engine/heat_conduction_2d/used_tables_validators.h"

namespace ci::heat_conduction_2d {

template <typename T>
template <class Archive>
void ValidatorGraph<T>::save(Archive& ar, const unsigned int) const {
  using boost::serialization::make_nvp;
  ar << make_nvp("globalParametersValidators", globalParametersValidators);
  ar << make_nvp("constructionLinesValidators", constructionLinesValidators);
  ar << make_nvp("elementsGroupsValidators", elementsGroupsValidators);
  ar << make_nvp("dictionaryValidators", dictionaryValidators);
  ar << make_nvp("startSize", startSize);
  ar << make_nvp("SimulatorValidator", simulation);
}

template <typename T>
template <class Archive>
void ValidatorGraph<T>::load(Archive& ar, const unsigned int version) {
  using boost::serialization::make_nvp;
  if (version > 2) throw std::runtime_error("Obsolete software");
  Reset(false);
  loadError.clear();
  try {
    ar >> make_nvp("globalParametersValidators", globalParametersValidators);
    ar >> make_nvp("constructionLinesValidators", constructionLinesValidators);
    ar >> make_nvp("elementsGroupsValidators", elementsGroupsValidators);
    ar >> make_nvp("dictionaryValidators", dictionaryValidators);
    ar >> make_nvp("startSize", startSize);
    ar >> make_nvp("SimulatorValidator", simulation);
  } catch (const boost::archive::archive_exception& e) {
    loadError = e.what();
  }
  UpdateDescriptors(version);
}

#define OMBREL_VALIDATOR_GRAPH_ARCHIVE(OA, IA)                                          \
  template void ValidatorGraph<double>::save<OA>(OA&, const unsigned int) const; \
  template void ValidatorGraph<double>::load<IA>(IA&, const unsigned int);

OMBREL_VALIDATOR_GRAPH_ARCHIVE(ci::archive::text_oarchive, ci::archive::text_iarchive)
OMBREL_VALIDATOR_GRAPH_ARCHIVE(ci::archive::binary_oarchive, ci::archive::binary_iarchive)
#undef OMBREL_VALIDATOR_GRAPH_ARCHIVE

namespace detail {
void touch_validator_graph_exports() {}
}  // namespace detail

namespace {
const bool named = (ci::archive::name_record<ValidatorGraph<double>>("the drawing"), true);
}  // namespace

}  // namespace ci::heat_conduction_2d
