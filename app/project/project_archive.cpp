// Archive form of the project document (class version 6) and of the records
// only it stores: saved views (3) and measuring boxes (1). Fields in order:
// "validatorGraph", "imageLibrary", "views", "views_params",
// "box_dimensions", "summry", then "generateBoxDimensions" (from 2),
// "scripts" (from 3; UTF-8 texts from 6, wide before), "application_settings"
// (from 4), "report_params" (from 5). A newer class version is refused with
// "Obsolete software". Of the numbers only the summary's (copies of the
// results' figures) may be other than finite. The summary as written also
// holds "stages_build" (a string) and "stages_digest" (16 hexadecimal
// digits): the identity of the rules the stored stages were made by and the
// digest of the archive's bytes up to the graph's end (project_file.cpp
// checks them on reading). Earlier builds wrote "stages_rules" (int)
// instead; it is dropped on reading and their stages are made again.
//
// Lists are read item by item and grown as items arrive: a damaged count
// never sizes a vector before its items are there.
#include "engine/core/archive/portable_archives.h"  // first: export code is made for these

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <boost/archive/archive_exception.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/vector.hpp>

#include "app/canvas/camera_view_archive.h"
#include "app/project/project_data.h"
#include "engine/core/registry/value_registry.h"
#include "engine/core/stream_digest.h"
#include "engine/core/text_codec.h"
#include "engine/heat_conduction_2d/stage_rules.h"

namespace Ombrelquasite {
namespace {

// A list in the archive: the same bytes as Boost's own vector (its class
// header, the count, the item version, the items), but read one item at a
// time, so a damaged count never sizes a vector before its items are
// there. Used on both sides: the class header is written once per type.
template <class T>
struct GrowingList {
  std::vector<T>* items = nullptr;

  template <class Archive>
  void save(Archive& ar, unsigned int /*version*/) const {
    using namespace boost::serialization;
    const collection_size_type count(items->size());
    const item_version_type item_version(boost::serialization::version<T>::value);
    ar << make_nvp("count", count);
    ar << make_nvp("item_version", item_version);
    for (const T& item : *items) ar << make_nvp("item", item);
  }
  template <class Archive>
  void load(Archive& ar, unsigned int /*version*/) {
    using namespace boost::serialization;
    collection_size_type count;
    ar >> make_nvp("count", count);
    if (boost::archive::library_version_type(3) < ar.get_library_version()) {
      item_version_type item_version(0);
      ar >> make_nvp("item_version", item_version);
    }
    items->clear();
    for (std::size_t i = 0; i < count; ++i) {
      T item;
      ar >> make_nvp("item", item);
      items->push_back(std::move(item));
      ar.reset_object_address(&items->back(), &item);
    }
  }
  BOOST_SERIALIZATION_SPLIT_MEMBER()
};

// vector<bool> as Boost writes it: no item version.
struct BoolList {
  std::vector<bool>* items = nullptr;

  template <class Archive>
  void save(Archive& ar, unsigned int /*version*/) const {
    using namespace boost::serialization;
    const collection_size_type count(items->size());
    ar << make_nvp("count", count);
    for (const bool b : *items) ar << make_nvp("item", b);
  }
  template <class Archive>
  void load(Archive& ar, unsigned int /*version*/) {
    using namespace boost::serialization;
    collection_size_type count;
    ar >> make_nvp("count", count);
    items->clear();
    for (std::size_t i = 0; i < count; ++i) {
      bool b = false;
      ar >> make_nvp("item", b);
      items->push_back(b);
    }
  }
  BOOST_SERIALIZATION_SPLIT_MEMBER()
};

template <class T>
GrowingList<T> growing(const std::vector<T>& v) {
  return {const_cast<std::vector<T>*>(&v)};
}
inline BoolList growing(const std::vector<bool>& v) { return {const_cast<std::vector<bool>*>(&v)}; }

// The summary's entries that say what the stored stages were made by: the
// identity of the build's rules, and a digest of the stages' bytes. Files
// of earlier builds carry a rules number instead, which no build takes now.
constexpr const char* kStageRulesKey = "stages_build";
constexpr const char* kOlderStageRulesKey = "stages_rules";
constexpr const char* kStagesDigestKey = "stages_digest";

const bool named = [] {
  ci::archive::name_record<BoxDimension>("a measuring box");
  ci::archive::name_record<View>("a saved view");
  ci::archive::name_record<CameraView>("a saved view");
  return true;
}();

}  // namespace

// ---- BoxDimension ----

template <class Archive>
void BoxDimension::save(Archive& ar, unsigned int /*version*/) const {
  using boost::serialization::make_nvp;
  const int k = kind;
  ar << make_nvp("", k);
  ar << make_nvp("width", width);
  ar << make_nvp("length", length);
  ar << make_nvp("v0", v0);
  ar << make_nvp("v1", v1);
  ar << make_nvp("v2", v2);
  ar << make_nvp("v3", v3);
  ar << make_nvp("width_label_position", widthLabelPosition);
  ar << make_nvp("length_label_position", lengthLabelPosition);
  ar << make_nvp("conducibility", conducibility);
}

template <class Archive>
void BoxDimension::load(Archive& ar, unsigned int version) {
  using boost::serialization::make_nvp;
  if (version > 1) throw std::runtime_error("Obsolete software");
  int k = 0;
  ar >> make_nvp("", k);
  kind = k;
  ar >> make_nvp("width", width);
  ar >> make_nvp("length", length);
  ar >> make_nvp("v0", v0);
  ar >> make_nvp("v1", v1);
  ar >> make_nvp("v2", v2);
  ar >> make_nvp("v3", v3);
  ar >> make_nvp("width_label_position", widthLabelPosition);
  ar >> make_nvp("length_label_position", lengthLabelPosition);
  ar >> make_nvp("conducibility", conducibility);
  outline.clear();
}

// ---- View ----

template <class Archive>
void View::save(Archive& ar, unsigned int /*version*/) const {
  using boost::serialization::make_nvp;
  ar << make_nvp("camera_manager_view", static_cast<const CameraView&>(*this));
  ar << make_nvp("parameters", parameters);
  {
    const auto list = growing(label_layers_visibility);
    ar << make_nvp("label_layers_visibility", list);
  }
  ar << make_nvp("simulation", simulation);
  ar << make_nvp("dynamic_step", dynamic_step);
  ar << make_nvp("", view_mode);
  ar << make_nvp("alpha_value", alpha_value);
  ar << make_nvp("", mode_option);
  ar << make_nvp("rendering_settings", rendering_settings);
  ar << make_nvp("viewport_expanded", viewport_expanded);
}

template <class Archive>
void View::load(Archive& ar, unsigned int version) {
  using boost::serialization::make_nvp;
  if (version > 3) throw std::runtime_error("Obsolete software");
  ar >> make_nvp("camera_manager_view", static_cast<CameraView&>(*this));
  ar >> make_nvp("parameters", parameters);
  {
    auto list = growing(label_layers_visibility);
    ar >> make_nvp("label_layers_visibility", list);
  }
  ar >> make_nvp("simulation", simulation);
  if (version >= 2) ar >> make_nvp("dynamic_step", dynamic_step);
  ar >> make_nvp("", view_mode);
  ar >> make_nvp("alpha_value", alpha_value);
  ar >> make_nvp("", mode_option);
  ar >> make_nvp("rendering_settings", rendering_settings);
  if (version >= 3) ar >> make_nvp("viewport_expanded", viewport_expanded);
}

// ---- ProjectData ----

template <class Archive>
void ProjectData::save(Archive& ar, unsigned int /*version*/) const {
  using boost::serialization::make_nvp;
  ar << make_nvp("validatorGraph", *graph);
  // The summary carries what the stages were made by and a digest of their
  // bytes (the archive's from its start), where a file written otherwise
  // (no digest to be had) carries nothing: read back, its stages are old.
  ci::ParameterMap stamped = summry;
  if (stagesDigest) {
    stamped[kStageRulesKey] = std::string(ci::heat_conduction_2d::stage_rules());
    stamped[kStagesDigestKey] = ci::digest_text(stagesDigest());
  }
  ar << make_nvp("imageLibrary", *images);
  {
    const auto list = growing(views);
    ar << make_nvp("views", list);
  }
  ar << make_nvp("views_params", views_params);
  {
    const auto list = growing(box_dimensions);
    ar << make_nvp("box_dimensions", list);
  }
  {
    const ci::archive::non_finite_scope figures(ar, ci::archive::non_finite_numbers::allowed);
    ar << make_nvp("summry", stamped);
  }
  ar << make_nvp("generateBoxDimensions", generateBoxDimensions);
  {
    const auto list = growing(scripts);
    ar << make_nvp("scripts", list);
  }
  ar << make_nvp("application_settings", application_settings);
  ar << make_nvp("report_params", report_params);
}

template <class Archive>
void ProjectData::load(Archive& ar, unsigned int version) {
  using boost::serialization::make_nvp;
  if (version > 6) throw std::runtime_error("Obsolete software");
  Reset(false);
  storedStagesEnd = -1;
  storedStageRules = 0;
  storedStagesDigest.clear();
  ar >> make_nvp("validatorGraph", *graph);
  // The graph keeps what it read before a damaged stretch; the project
  // refuses the file instead of going on with half a drawing.
  if (!graph->GetLoadError().empty()) throw std::runtime_error(graph->GetLoadError());
  if (readPosition) storedStagesEnd = readPosition();
  ar >> make_nvp("imageLibrary", *images);
  {
    auto list = growing(views);
    ar >> make_nvp("views", list);
  }
  ar >> make_nvp("views_params", views_params);
  {
    auto list = growing(box_dimensions);
    ar >> make_nvp("box_dimensions", list);
  }
  {
    const ci::archive::non_finite_scope figures(ar, ci::archive::non_finite_numbers::allowed);
    ar >> make_nvp("summry", summry);
  }
  // The stamp is the file's, not a figure of the project: kept aside.
  // Kept as the project's one number for it: 1 where the stamp names this
  // build's rules, 0 otherwise.
  if (const auto it = summry.find(kStageRulesKey); it != summry.end()) {
    if (const auto* rules = boost::any_cast<std::string>(&it->second))
      storedStageRules = *rules == ci::heat_conduction_2d::stage_rules() ? 1 : 0;
    summry.erase(it);
  }
  summry.erase(kOlderStageRulesKey);
  if (const auto it = summry.find(kStagesDigestKey); it != summry.end()) {
    if (const auto* digest = boost::any_cast<std::string>(&it->second)) storedStagesDigest = *digest;
    summry.erase(it);
  }
  if (version >= 2) ar >> make_nvp("generateBoxDimensions", generateBoxDimensions);
  if (version >= 6) {
    auto list = growing(scripts);
    ar >> make_nvp("scripts", list);
  } else if (version >= 3) {
    std::vector<std::pair<std::string, std::wstring>> old;
    auto list = growing(old);
    ar >> make_nvp("scripts", list);
    scripts.clear();
    for (auto& [name, text] : old) scripts.emplace_back(name, ci::wide_to_utf8(text));
  }
  if (version >= 4) ar >> make_nvp("application_settings", application_settings);
  if (version >= 5) ar >> make_nvp("report_params", report_params);
  RelinkSimulationData();
}

void ProjectData::RelinkSimulationData() {
  using ci::heat_conduction_2d::simulation_data_ptr_t;
  using boundary_graph_ptr_t = boost::shared_ptr<ci::heat_conduction_2d::boundary_graph_t>;
  auto simulation = graph->GetSimulatorValidator();
  const auto& simulator = context->GetOutcome();
  if (!simulation || !simulator) return;
  ci::ParameterMap& top = simulation->GetParameterMap();
  ci::visit_parameter_values(boost::any(), top,
                             [&](const boost::any& parent, boost::any& value) {
                               const auto* data = boost::any_cast<simulation_data_ptr_t>(&value);
                               if (!data || !*data || !(*data)->boundary_solver) return;
                               boundary_graph_ptr_t boundaryGraph;
                               const ci::ParameterMap* map = boost::any_cast<ci::ParameterMap>(&parent);
                               if (!map) map = &top;
                               {
                                 const auto it = map->find("boundary_graph");
                                 if (it != map->end())
                                   if (const auto* g = boost::any_cast<boundary_graph_ptr_t>(&it->second))
                                     boundaryGraph = *g;
                               }
                               const ci::ParameterMap* sides = nullptr;
                               if (const auto it = map->find("sides"); it != map->end())
                                 sides = boost::any_cast<ci::ParameterMap>(&it->second);
                               simulator->RelinkBoundarySolver(*(*data)->boundary_solver, boundaryGraph, sides);
                             });
}

#define OMBREL_PROJECT_ARCHIVE(OA, IA)                                   \
  template void ProjectData::save<OA>(OA&, unsigned int) const;          \
  template void ProjectData::load<IA>(IA&, unsigned int);                \
  template void View::save<OA>(OA&, unsigned int) const;                 \
  template void View::load<IA>(IA&, unsigned int);                       \
  template void BoxDimension::save<OA>(OA&, unsigned int) const;         \
  template void BoxDimension::load<IA>(IA&, unsigned int);

OMBREL_PROJECT_ARCHIVE(ci::archive::text_oarchive, ci::archive::text_iarchive)
OMBREL_PROJECT_ARCHIVE(ci::archive::binary_oarchive, ci::archive::binary_iarchive)
#undef OMBREL_PROJECT_ARCHIVE

}  // namespace Ombrelquasite
