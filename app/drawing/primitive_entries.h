// The typed entries of the drawing tools: what the user has drawn so far
// with the mouse (the snapshot), the parameter lists the entry dialog shows
// for the current tool, the shape the confirmed values describe, its check,
// and its application to the lines editor. Also the geometry the duplicate
// button hands to the placing tool. The bridge between the drawing panel and
// the lines editor runs the dialogs; everything else is here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/editors/construction_editor.h"
#include "engine/core/math/vec.h"
#include "engine/core/parameter_descriptor.h"

namespace Ombrelquasite {

using vec2f = ci::math::vec2<float>;
using ci::geometry::LinesGUIManager;

// The lines editor's state when an entry starts (single precision, as the
// entry fields hold it).
struct TypedEntrySnapshot {
  std::int32_t tool = 0;
  bool circle = false;             // arc tool with the Shift rule held
  std::size_t collected = 0;       // points collected for the shape under way
  vec2f first{0, 0};               // first collected point
  vec2f last{0, 0};                // last collected point
  vec2f second{0, 0};              // second collected point (arcs)
  vec2f opposite{0, 0};            // rubber-band end / diagonal corner
  vec2f direction{0, 1};           // unit vector first -> opposite
  float length = 0.1f;             // |opposite - first|
  bool continuing = false;         // Enter on the drawing after a first click
};

// fromKeyboardKey: the entry comes from the Enter key on the drawing, not
// from the panel's keyboard button.
TypedEntrySnapshot take_typed_entry_snapshot(LinesGUIManager& editor, bool fromKeyboardKey);

enum class TypedEntryKind { None, Move, Line, Vertex, Rectangle, Arch, Circle };

// The entry the current tool offers (None: no dialog at all).
TypedEntryKind typed_entry_kind(const LinesGUIManager& editor, const TypedEntrySnapshot& s);

// The dialog's translated title and its descriptor list.
std::wstring typed_entry_title(TypedEntryKind kind);
std::vector<ci::ParameterMap> typed_entry_descriptors(TypedEntryKind kind, const TypedEntrySnapshot& s);

// The shape confirmed values describe (metres).
struct TypedShape {
  enum Kind { Nothing, Move, Line, Vertex, RectangleCorners, RectangleSize, Arch, Circle } kind = Nothing;
  ci::math::vec2<double> a{0, 0};  // start, vertex, corner, centre, offset
  ci::math::vec2<double> b{0, 0};  // end, opposite corner, second vertex
  double width = 0, height = 0, radius = 0;
};

// Values missing from the map keep the entry's fallbacks.
TypedShape resolve_typed_entry(TypedEntryKind kind, const TypedEntrySnapshot& s, const ci::ParameterMap& values);

enum class TypedShapeFault { None, ZeroLine, ZeroItem, ShortRadius };
// Zero-size shapes, radii <= 0, values that are not finite, and arch radii
// below half the chord (no real centre) are faults.
TypedShapeFault check_typed_shape(const TypedShape& shape);
// The translated message of a fault (empty for None).
std::wstring typed_shape_fault_message(TypedShapeFault fault);

// Applies a checked shape: one undo step for every shape but the polyline
// vertex, which only extends the polyline under way. Afterwards, for every
// shape but the vertex and the move, a shape begun with the mouse is dropped
// (the tool is selected again and stays active). False when the editor
// refused it.
bool apply_typed_shape(LinesGUIManager& editor, const TypedShape& shape);

// Shifts the nodes so that the centre of their bounding box is the origin;
// false (nothing changed) for an empty list.
bool centre_on_bounding_box(std::vector<ci::math::vec2<double>>& nodes);

}  // namespace Ombrelquasite
