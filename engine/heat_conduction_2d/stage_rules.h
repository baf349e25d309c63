// The rules number of a project's stored stages.
#pragma once

namespace ci::heat_conduction_2d {

// The rules this program makes a project's stages by, from the drawing to
// the results (the planar graph and its fill, the generated strips, the
// boundary, the increased-resistance zone, the mesh and the solve). A
// project file records it beside its stages: stages stored under another
// number, or none, were made by other rules and are made again at the next
// run. Raise it with every change that makes a stage come out otherwise
// from the same drawing.
inline constexpr int kStageRules = 1;

}  // namespace ci::heat_conduction_2d
