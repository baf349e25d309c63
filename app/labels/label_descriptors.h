// The descriptor list that every label carries: one group per label kind,
// each describing the label map stored under "label" (defaults, panel
// names, formats, choices). Built anew for every label and after loading,
// so stored lists never outlive a newer program.
#pragma once

#include <string>
#include <vector>

#include "engine/core/parameter_map.h"

namespace Ombrelquasite {

inline constexpr const char* kScreenLabelKind = "__screen__";
inline constexpr const char* kWorldLabelKind = "__world__";
inline constexpr const char* kDirectedLabelKind = "__world_directed__";
inline constexpr const char* kDimensionLabelKind = "__world_dimension__";
inline constexpr const char* kSampleLabelKind = "__world_sample__";

// The five kind names in list order.
const std::vector<std::string>& label_kind_names();

// The five group descriptors ("bind" "label", type "parameter_map"), in the
// order of label_kind_names, translated when called.
std::vector<ci::ParameterMap> make_label_descriptors();

}  // namespace Ombrelquasite
