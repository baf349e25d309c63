// The frame task's link to the project's measuring boxes: lists them,
// measures the thermal resistance across a glazing box on the boundary
// graph of the last frame run, and, when the project asks for it, replaces
// the boxes by ones derived from the drawing (a panel box per element of
// the first elements group, or per connected group of insulation-panel
// areas, and one frame box across the frame areas).
//
// Holds the project weakly (every operation throws boost::bad_weak_ptr
// once it is gone) and the last boundary graph shared. The project makes
// one in PrepareTasks and hands it to its tasks.
#pragma once

#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "app/project/box_dimension.h"
#include "engine/geometry/boundary/heat_flow_direction.h"
#include "engine/geometry/graph_types.h"

namespace Ombrelquasite {

class ProjectData;

class BoxDimensionGenerator {
 public:
  using point = BoxDimension::point;

  explicit BoxDimensionGenerator(const boost::shared_ptr<ProjectData>& project) : project(project) {}

  std::vector<BoxDimension>& GetBoxDimensions() const;
  void SetBoundaryGraph(const boost::shared_ptr<ci::heat_conduction_2d::boundary_graph_t>& graph) {
    boundaryGraph = graph;
  }
  // Sum of thickness over conductivity (at 10 degrees, along the box's
  // width axis) of the areas that the width axis v2-v3 meets; 0 without
  // a stored graph or when no area is met.
  double ComputeResistance(const BoxDimension& box) const;
  // With the project's "generateBoxDimensions" flag: the project's boxes
  // replaced by the panel boxes and one frame box derived from the drawing,
  // laid out in the section's axes across the heat-flow direction (a
  // section turned by 30 degrees gets its boxes turned by 30 degrees, of the
  // upright section's widths); no direction (hint -1) leaves no boxes. The
  // widths do not depend on the order the areas are listed in: an obstacle
  // an end was pushed onto pushes it on past the next. Without a direction:
  // the project's own (FindHeatFlowDirection).
  void Generate(const ci::geometry::HeatFlowDirection& direction);
  void Generate();
  // Whether the frame procedure measures this section: the first elements
  // group outlines a panel or glazing, insulation-panel areas are drawn, or
  // the boxes are locked with a frame box among them (the user's own). A
  // wall, a corner or a column is none: it has an L2D, no Uf.
  bool IsFrameSection() const;
  // What the frame procedure would measure: the panels (the element
  // outlines of the first group, else the connected groups of
  // insulation-panel areas) and the separate pieces of the section (areas
  // joined across shared edges; adiabatic areas, and cavities that only a
  // gap closed by adiabatic areas made, join nothing). The procedure holds
  // for one frame with one panel.
  struct FrameShape {
    int panels = 0, pieces = 0;
  };
  FrameShape MeasureFrameShape() const;
  // Whether the section has what a frame is made of (air cavities, gas
  // layers or glazing drawn as areas) though the procedure does not measure
  // it: a frame whose panel is of another material.
  bool HasFrameParts() const;
  // The heat-flow direction of the project's first case
  // (decide_heat_flow_direction, as the increased resistances follow it).
  ci::geometry::HeatFlowDirection FindHeatFlowDirection() const;
  // The separate sections of the project's first case, each with its own
  // axes and direction (find_section_flows); none without a construction.
  ci::geometry::SectionFlows FindSectionFlows() const;
  // Whether the automatic adiabatic areas lie on the sides a flow in the
  // direction `hint` (in the section's axes) crosses (the setting placed
  // them where the faces within the drawing give no direction); false
  // without such areas or without a direction.
  bool GeneratedAreasAcross(int hint) const;
  // The elements groups of the first construction, and whether the first
  // holds element outlines (the areas the frame procedure's second
  // simulation gives the standard panel).
  int CountElementsGroups() const;
  bool HasPanelOutlines() const;

 private:
  boost::shared_ptr<ProjectData> Lock() const { return boost::shared_ptr<ProjectData>(project); }

  boost::weak_ptr<ProjectData> project;
  boost::shared_ptr<ci::heat_conduction_2d::boundary_graph_t> boundaryGraph;
};

// Moves an end of the extent [lo, hi] (on one axis) out of the obstacle
// [a, b] that covers it; an obstacle inside the extent changes nothing.
void clip_extent(double& lo, double& hi, double a, double b);

}  // namespace Ombrelquasite
