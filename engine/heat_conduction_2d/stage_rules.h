// The identity of the rules a project's stored stages were made by.
#pragma once

namespace ci::heat_conduction_2d {

// The rules this program makes a project's stages by, from the drawing to
// the results (the planar graph and its fill, the generated strips, the
// boundary, the increased-resistance zone, the mesh and the solve): a
// digest of the engine's sources, made by the build (cmake/
// stage-rules-identity.cmake), so that any change to them gives another. A
// project file records it beside its stages: stages stored under another
// identity, or none, were made by another build and are made again at the
// next run.
const char* stage_rules();

}  // namespace ci::heat_conduction_2d
