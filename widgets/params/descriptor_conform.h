// What each descriptor "type" is edited with and which value it holds: the
// editor kind chosen by type, and the rule by which an editor makes any value
// fit its type (a value of another type becomes the descriptor's "default",
// else the type's zero). Nested maps are conformed in one of two modes: the
// rebuild mode keeps only described entries, the fill mode keeps everything
// and adds the missing defaults.
#pragma once

#include <boost/any.hpp>

#include <string>
#include <vector>

#include "engine/core/parameter_descriptor.h"

namespace VexalmorinthapelWidgets {

enum class DescriptorEditorKind {
  None,  // no editor at all ("irregular_spectrum"): no control, no row, no map entry
  Plain,  // any unlisted type: an editor without controls that keeps what it is given
  String,
  File,
  Float,
  Double,
  Int,
  Bool,
  Vec2,
  Vec3,
  Color,
  GainedColor,
  Blackbody,
  Choice,
  Separator,
  StringList,
  ParameterMap,
  ParameterVector,
  MultiMap,
  Grid,
  SectionLineResults,
  DynamicLagResults,
  Plot,
};

DescriptorEditorKind descriptor_editor_kind(const std::string& type);

// The nested descriptor list of a nested-map descriptor in the vector form:
// the list itself when it is stored as maps, else its map elements copied into
// `fallback` (which is returned, also when there is no list at all).
const std::vector<ci::ParameterMap>* GetNestedDescriptorList(const ci::ParameterMap& descriptor,
                                                             std::vector<ci::ParameterMap>& fallback);

// Replaces a value that is empty or holds no map by the descriptor's map
// "default" (an empty map without one).
void ConformParameterMapValue(boost::any& value, const ci::ParameterMap& descriptor);

// The value rule of the editor of the descriptor's type. Text kinds keep a
// narrow text as it is and turn anything else into wide text; numbers, bool,
// choice (narrow text), vectors and colours need their exact type; nested
// maps are conformed as ConformNestedMap does; other kinds leave the value as
// it is.
void ConformDescriptorValue(const ci::ParameterMap& descriptor, boost::any& value, bool rebuildNestedMaps);

// A nested map: fill mode (rebuild false) stores the descriptor's
// "__descriptor_name__" and adds the missing defaults, keeping every other
// key; rebuild mode makes a new map of the described entries only, each
// conformed by its own descriptor (the alternative that fits the value),
// recursively.
void ConformNestedMap(const ci::ParameterMap& descriptor, boost::any& value, bool rebuildNestedMaps);

// One described entry of a rebuilt map: source[bind] conformed by the
// descriptor into destination[bind]; a descriptor without an editor erases
// the key.
void ConformEntry(const ci::ParameterMap& source, ci::ParameterMap& destination, const ci::ParameterMap& descriptor,
                  bool rebuildNestedMaps);

}  // namespace VexalmorinthapelWidgets
