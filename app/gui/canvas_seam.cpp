/*
 * Creates the OpenGL canvas of the main window and lets the window drive it through the CanvasHost
 * interface. One object plays both parts, so the factory returns the same pointer as window and as
 * host. Resources, settings, units and project are installed during construction; editors, modes
 * and marks arrive later, are passed on to GLCanvas and are followed by a repaint request. After
 * the project's document is replaced, Reset has to be called so that the canvas takes up the new
 * one.
 */
#include "app/gui/canvas_seam.h"

#include "app/canvas/gl/gl_canvas.h"
// The GL canvas (with epoxy) before anything else that may include GL.
#include "app/canvas/canvas_editors.h"
#include "app/project/project_data.h"
#include "app/startup/settings.h"
#include "engine/core/shared_bridge.h"

namespace Ombrelquasite {
namespace {

// The canvas as the main window drives it: its CanvasHost over GLCanvas.
class MainGLCanvas : public GLCanvas, public CanvasHost {
 public:
  // The rendering settings pointer shares ownership with the whole Settings object while pointing
  // at its map, so the map stays valid for as long as the canvas holds it. Null settings are
  // skipped.
  MainGLCanvas(wxWindow* parent, const std::vector<int>& attributes, const MainCanvasSources& sources)
      : GLCanvas(parent, wxID_ANY, attributes.data(), wxDefaultPosition, wxDefaultSize,
                 wxSIMPLE_BORDER | wxWANTS_CHARS, "Vexal GL Canvas"),
        project_(sources.project),
        units_(sources.units) {
    SetResourceFolder(sources.resourceFolder);
    // The settings object's map itself, so that the frame sees later edits.
    if (sources.settings)
      SetRenderingSettings(std::shared_ptr<ci::ParameterMap>(sources.settings, &sources.settings->parameters));
    SetUnitsManager(units_);
    InstallProject();
  }

  void SetEditors(const CanvasEditors& e) override {
    SetConstructionManager(e.construction);
    SetElementsManager(e.elements);
    SetAreasManager(e.areas);
    SetBoundaryManager(e.boundary);
    SetResultManager(e.results);
    SetLabelManager(e.labels);
    SetBoxDimensionManager(e.boxDimensions);
    // One repaint after all managers are exchanged, so no frame is requested for a mixture of old
    // and new editors.
    Refresh(false);
  }
  void SetElementsGroupEditors(
      const std::vector<std::shared_ptr<ci::geometry::Graph2DElementsGUIManager>>& groups) override {
    SetElementGroups(groups);
  }
  void SetMode(int mode, bool reset) override {
    // The qualified name matters: a plain SetMode would call this override again without end.
    GLCanvas::SetMode(mode, reset);
    Refresh(false);
  }
  int GetMode() const override { return GLCanvas::GetMode(); }
  void Reset() override {
    // The project's document is new after a reset or a load.
    InstallProject();
    GLCanvas::Reset();
    Refresh(false);
  }
  void SetOutcomeDetails(const std::set<int>& areas) override {
    ErrorAreas errors;
    // Indexing creates an entry with a default value for the area; only the area numbers are known
    // here.
    for (const int area : areas) errors[area];
    SetErrorAreas(errors);
    Refresh(false);
  }
  void SetMarkedEdges(const std::vector<MarkedEdge>& edges) override {
    std::vector<ci::math::vec2<double>> ends;
    // Edges are flattened into consecutive pairs: two edges become start, end, start, end, four
    // points in all. Readers step through the list by two.
    for (const MarkedEdge& e : edges) {
      ends.push_back(e.start);
      ends.push_back(e.end);
    }
    GLCanvas::SetMarkedEdges(std::move(ends));
    Refresh(false);
  }
  void SetModelBusy(bool busy) override { GLCanvas::SetModelBusy(busy); }
  bool IsModelBusy() const override { return GLCanvas::IsModelBusy(); }
  void RefreshView() override { Refresh(false); }
  void KeepDrawingInView() override { Controller().KeepSceneInView(); }

 private:
  void InstallProject() {
    // Without a project the canvas keeps whatever data it has.
    if (!project_) return;
    SetProjectData(ci::std_shared(project_));
  }

  boost::shared_ptr<ProjectData> project_;
  std::shared_ptr<ci::UnitsManager> units_;
};

GLVisualChoice visual_choice(const CanvasRequest& request) {
  GLVisualChoice v;
  // Bit 1 asks for double buffering and bit 2 for multisampling; a double-buffered request with 4
  // samples gives 3, one with 0 samples gives 1.
  v.flags = (request.doubleBuffer ? 1 : 0) | (request.samples > 0 ? 2 : 0);
  v.depthBits = request.depthBits;
  v.samples = request.samples;
  return v;
}

}  // namespace

MainCanvas create_main_canvas(wxWindow* parent, const CanvasRequest& request, const MainCanvasSources& sources) {
  // The parent window destroys the canvas, so nothing here or in the caller deletes it. The
  // attribute list is a temporary that lasts just until the constructor returns.
  auto* canvas = new MainGLCanvas(parent, choose_gl_attributes(visual_choice(request)), sources);
  return MainCanvas{canvas, canvas};
}

}  // namespace Ombrelquasite
