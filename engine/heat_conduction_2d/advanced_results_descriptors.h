// The descriptors with which the result panel shows what a simulation run
// wrote: the number of triangles, the dew length and the "Advanced" popup
// with its Areas page (area and material grids) and Boundary page (the
// conditions as used, the hidden full list, and the temperature and flow
// analysis of every boundary). Display texts are translated when a list is
// built.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math/vec.h"
#include "engine/core/parameter_map.h"

namespace ci::heat_conduction_2d {

// The columns of a line or boundary analysis: length, minimum, maximum and
// mean temperature, heat flow, dew and mould lengths. Built once per process
// (thread-safe: a run on the task thread may be the first to ask).
const std::vector<ParameterMap>& make_section_line_results_descriptors();

// Replaces `out` with the result panel's list for a run of the boundary
// variant ("flows", "dew", "mold"); a dynamic run or the "mold" variant shows
// no dew length.
void make_advanced_results_descriptors(std::vector<ParameterMap>& out, const std::string& variant, bool dynamic);

// The size of a read-only text row of the result panel that shows `text`:
// the panel's field width, and where the text is longer than a line of it
// as many lines as it needs (a line more, for fonts wider than the usual;
// the field wraps them); else one line (height -1).
ci::math::vec2<int> text_row_size(const std::wstring& text);

// Where a steady run's passes ran out before its quality's target, its
// note `text` ("passes_warning", report tag "passes") goes into `list`
// after the mesh quality (at its end when there is none); read only, in a
// field sized for it (text_row_size).
void add_passes_warning_descriptor(std::vector<ParameterMap>& list, const std::wstring& text);

// Where a run made no increased-resistance zone the settings ask for, why
// ("zone_note", report tag "zone") goes first into `list`, so that no
// figure is read without it; read only, in a field sized for `text`
// (text_row_size).
void add_zone_note_descriptor(std::vector<ParameterMap>& list, const std::wstring& text);
// That note of a run's results (a simulation's map, or a task's with its
// "simulation_1"); empty without one.
std::wstring zone_note_of(const ParameterMap& results);

}  // namespace ci::heat_conduction_2d
