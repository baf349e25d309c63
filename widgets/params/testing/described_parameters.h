// Test support for the parameter panels and dialogs: a descriptor of one
// value, and SI units to show numbers in.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "engine/core/parameter_map.h"
#include "engine/core/units.h"

namespace VexalmorinthapelWidgets::testing {

// A descriptor binding `bind` with an editor of `type`, labelled "Label";
// `more` adds or replaces entries.
inline ci::ParameterMap describe(const char* bind, const char* type,
                                 std::initializer_list<ci::ParameterMap::value_type> more = {}) {
  ci::ParameterMap d{{"bind", std::string(bind)}, {"type", std::string(type)}, {"name", std::wstring(L"Label")}};
  for (const auto& entry : more) d[entry.first] = entry.second;
  return d;
}

inline std::shared_ptr<const ci::UnitsManager> si() {
  auto u = std::make_shared<ci::UnitsManager>();
  u->SetSystem(L"SI");
  return u;
}

}  // namespace VexalmorinthapelWidgets::testing
