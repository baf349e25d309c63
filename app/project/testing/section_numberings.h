// Test support: the numberings of the shipped conditions a user may make
// instead (the room first, the outside first and a cut second, a cut
// first, spare conditions on no edge ahead of them, the room's and the
// outside's values swapped between the shipped "Internal" and "External"),
// and a drawn project's conditions and edges renumbered to one of them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "app/project/project_data.h"
#include "engine/core/validator/parameter_map_validator.h"
#include "engine/heat_conduction_2d/boundary_condition.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"

namespace Ombrelquasite::testing {

namespace hc = ci::heat_conduction_2d;

// One condition of a numbering: a shipped one's values under a name of its
// own (`shipped` its id), or one no edge carries.
struct Slot {
  enum Kind { kShipped, kAdiabatic, kSpareAir } kind;
  int shipped;
  const wchar_t* name;
};

struct Numbering {
  const char* what;
  std::vector<Slot> slots;  // the new ids 0, 1, ...
};

// The shipped list is 0 "Internal" 20 °C / 0.13, 1 its increased 0.20, 2
// "External" 0 °C / 0.04, 3 its increased 0.13.
inline const Numbering kNumberings[] = {
    {"the room first, the outside second",
     {{Slot::kShipped, 0, L"Room"}, {Slot::kShipped, 2, L"Outside"}, {Slot::kShipped, 1, L"Room corner"},
      {Slot::kShipped, 3, L"Outside corner"}}},
    {"the outside first, the cut second",
     {{Slot::kShipped, 2, L"Outside air"}, {Slot::kAdiabatic, -1, L"Section cut"}, {Slot::kShipped, 0, L"Inside air"},
      {Slot::kShipped, 1, L"Inside air, corner"}, {Slot::kShipped, 3, L"Outside air, corner"}}},
    {"a cut first",
     {{Slot::kAdiabatic, -1, L"Cut"}, {Slot::kShipped, 0, L"Room"}, {Slot::kShipped, 1, L"Room, corner"},
      {Slot::kShipped, 2, L"Outside"}, {Slot::kShipped, 3, L"Outside, corner"}}},
    {"spare conditions on no edge first",
     {{Slot::kSpareAir, -1, L"Garage"}, {Slot::kAdiabatic, -1, L"Cut"}, {Slot::kShipped, 2, L"Street"},
      {Slot::kShipped, 3, L"Street, corner"}, {Slot::kShipped, 0, L"Office"}, {Slot::kShipped, 1, L"Office, corner"}}},
    {"the room's and the outside's values swapped between Internal and External",
     {{Slot::kShipped, 2, L"Internal"}, {Slot::kShipped, 3, L"Internal increased resistance"},
      {Slot::kShipped, 0, L"External"}, {Slot::kShipped, 1, L"External increased resistance"}}},
};

inline boost::shared_ptr<ci::ParameterMapAlgorithmValidator> condition_validator(const hc::testing::DrawnProject& d,
                                                                                 int id) {
  for (const auto& [key, weak] : d.Dictionary()->GetGroup("boundaries")) {
    auto v = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(weak.lock());
    if (v && ci::parameter_value<int>("id", v->GetParameterMap()) == id) return v;
  }
  return {};
}

// Renumbers the project's conditions as `n` says and gives each edge the
// new number of its condition, as a user who rebuilds the list and
// reassigns the faces does; with `nameInSettings` the user also points the
// increased-resistance settings at the new numbers.
inline void renumber(const ProjectData& project, const Numbering& n, bool nameInSettings = false) {
  const hc::testing::DrawnProject d(project.GetSimulationContext(), project.GetValidatorGraph(),
                                    project.GetImageLibrary());
  std::map<int, ci::ParameterMap> shipped;
  for (int id = 0; id < 4; ++id) shipped[id] = condition_validator(d, id)->GetParameterMap();
  std::map<int, int> newId;
  for (std::size_t k = 0; k < n.slots.size(); ++k) {
    const Slot& slot = n.slots[k];
    const int id = static_cast<int>(k);
    ci::ParameterMap c;
    if (slot.kind == Slot::kShipped) {
      c = shipped[slot.shipped];
      newId[slot.shipped] = id;
    } else {
      hc::make_default_boundary_condition(c);
      c["type"] = std::string(slot.kind == Slot::kAdiabatic ? "adiabatic" : "environment_air");
      auto& flows = boost::any_cast<ci::ParameterMap&>(c["flows"]);
      flows["air_temperature"] = 10.0;
      flows["surface_resistance"] = 0.13;
    }
    c["id"] = id;
    c["name"] = std::wstring(slot.name);
    if (auto v = condition_validator(d, id)) {
      v->SetParameterMap(c, false);
    } else {
      auto added =
          boost::make_shared<ci::ParameterMapAlgorithmValidator>("boundary", hc::boundary_condition_descriptors());
      added->SetParameterMap(c, false);
      d.Dictionary()->Add(added, "boundaries", std::to_string(id));
    }
  }
  if (nameInSettings) {
    auto settings = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(
        d.Dictionary()->Get("algorithm_parameters", "boundary_increased_resistance").lock());
    ASSERT_TRUE(settings);
    settings->SetParameter("boundary_to_increase", newId.at(0));
    settings->SetParameter("increased_boundary", newId.at(1));
    settings->SetParameter("external_boundary_to_increase", newId.at(2));
    settings->SetParameter("rsb_increased_boundary", newId.at(3));
  }
  ASSERT_TRUE(d.graph->GetBranchOutput(0, 0, 0)->Validate());
  auto boundary = hc::testing::drawn_graph_of<hc::boundary_graph_t>(d.graph->GetBranchOutputHead(0, 0, 0));
  for (auto* arch : boundary->arches)
    if (const auto it = newId.find(arch->boundaryID); it != newId.end()) arch->boundaryID = it->second;
  ci::AlgorithmValidatorPtr increased = d.graph->GetBranchOutputHead(0, 0, 0);
  ci::AlgorithmValidator::GetTypedOutput(increased, "increased_resistance_validator");
  increased->Invalidate();
}

}  // namespace Ombrelquasite::testing
