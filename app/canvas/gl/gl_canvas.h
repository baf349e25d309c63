// The application's drawing canvas: the one OpenGL view of the program. It
// shows the drawing while the user edits it (modes 0 to 3) and the results
// afterwards (modes 4 to 13), and draws every frame in a fixed order of
// passes: background, grid and axes, the pass of the mode, the zoom
// rectangle, the marker under the mouse, the scale bar and the ruler.
//
// Thin over CanvasController (modes, camera commands, transitions; headless)
// and the drawing rules; it owns the context (through VexalGLCanvas), the
// three texture fonts, the temperature shaders, the transition timer and the
// picture textures of the project's library. The main window creates it
// with its settings, installs the editors and the project, and flips the
// model-busy switch around tasks that edit the graphs on a worker: a busy
// frame shows grid and axes only and reads no editor. GUI thread only.
#pragma once

#include "widgets/gl/vexal_gl_canvas.h"
// The toolkit's GL canvas (with epoxy) before anything else GL.
#include <wx/imaglist.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/canvas/canvas_controller.h"
#include "app/canvas/canvas_input.h"
#include "app/canvas/canvas_settings.h"
#include "app/canvas/gl/gl_camera_sink.h"
#include "app/canvas/gl/gl_shaders.h"
#include "app/canvas/gl/gl_texture_backend.h"
#include "app/canvas/gl/ogl_text.h"
#include "app/canvas/paint_room.h"
#include "app/canvas/result_annotations.h"
#include "app/canvas/screen_text.h"
#include "app/canvas/vector_overlay.h"
#include "app/project/project_data.h"
#include "widgets/prompter.h"

namespace Ombrelquasite {

// The toolkit's zero-terminated attribute list: RGBA; double buffer with
// flags bit 0; the depth bits; with flags bit 1 one sample buffer of
// `samples` samples.
std::vector<int> make_gl_attributes(int flags, int depthBits, int samples);

// The main window's surface from the settings (see gl_visual_choice), with
// multisampling dropped when the display does not offer it.
std::vector<int> choose_gl_attributes(const ci::ParameterMap* settings);
// The same for a surface already chosen.
std::vector<int> choose_gl_attributes(const GLVisualChoice& choice);

class GLCanvas;
class GLReportPainter;
class ReportTagFactory;

// A canvas as the main window makes one: attributes from the flags, window
// id, position, size, style and name as given.
GLCanvas* create_gl_canvas(wxWindow* parent, wxWindowID id, int flags, int depthBits, int samples,
                           const wxPoint& pos, const wxSize& size, long style, const wxString& name);

// The pointer state (CanvasPointerState) is the router's, read by the frame.
class GLCanvas : public VexalGLCanvas, public CanvasPointerState {
 public:
  using colour = ci::math::vec4<float>;
  using point2 = ci::math::vec2<double>;
  using point3 = ci::math::vec3<double>;

  GLCanvas(wxWindow* parent, wxWindowID id, const int* attributes, const wxPoint& pos, const wxSize& size,
           long style, const wxString& name);
  // The main window's canvas: the drawing surface chosen from the settings
  // ("gui"/"fsaa", multisampling dropped when the display refuses it), a
  // simple border, keys for the canvas, the name "Vexal GL Canvas"; the
  // settings installed.
  GLCanvas(wxWindow* parent, std::shared_ptr<ci::ParameterMap> settings);
  ~GLCanvas() override;

  // ---- What the main window installs.
  void SetProjectData(std::shared_ptr<ProjectData> project);
  void SetConstructionManager(std::shared_ptr<ci::geometry::LinesGUIManager> m);
  void SetElementsManager(std::shared_ptr<ci::geometry::Graph2DElementsGUIManager> m);
  void SetAreasManager(std::shared_ptr<ci::geometry::AreasGUIManager> m);
  void SetBoundaryManager(std::shared_ptr<ci::geometry::Graph2DBoundaryGUIManager> m);
  void SetResultManager(std::shared_ptr<ci::heat_conduction_2d::SimulationResultGUIManager> m);
  void SetLabelManager(boost::shared_ptr<LabelGUIManager> m);
  void SetBoxDimensionManager(std::shared_ptr<ci::geometry::Graph2DGUIManagerBase<double>> m);
  void SetElementGroups(std::vector<std::shared_ptr<ci::geometry::Graph2DElementsGUIManager>> groups) {
    elementGroups = std::move(groups);
  }
  void SetUnitsManager(std::shared_ptr<ci::UnitsManager> units) { unitsManager = std::move(units); }
  // The report tags that labels show as pictures ("<tag>" texts); without
  // them such labels draw only their box.
  void SetReportTagFactory(std::shared_ptr<ReportTagFactory> tags) { reportTags = std::move(tags); }
  void SetErrorAreas(const ErrorAreas& areas) { controller.errorAreas = areas; }
  // The length the scale bar of the last frame stands for, as it is drawn
  // beside it ("10.00 mm").
  std::wstring ScaleBarText();
  // The labels the temperature view draws on the project's measuring boxes.
  std::vector<BoxDimensionTexts> BoxDimensionLabelTexts() const;
  // The texts the result views write beside the section elements (name, U
  // or "U: -" with the reason under it, length), group after group.
  std::vector<std::wstring> SectionElementLabelTexts();
  // Segments (pairs of ends) the result views draw marked; empty: none.
  void SetMarkedEdges(std::vector<ci::math::vec2<double>> ends) { controller.markedEdges = std::move(ends); }
  const std::vector<ci::math::vec2<double>>& GetMarkedEdges() const { return controller.markedEdges; }
  void SetHighlightedMaterial(const void* item) { controller.highlightedMaterial = item; }
  void SetResourceFolder(const wxString& folder) { resourceFolder = folder; }
  void SetRightClickCallback(std::function<void()> callback) { router.SetRightClickCallback(std::move(callback)); }
  // Where refused edits are reported (the toolkit's message boxes unless
  // one is given; null restores them).
  void SetPrompter(std::shared_ptr<VexalmorinthapelWidgets::Prompter> p);
  void SetStepTimeCallback(std::function<void(double)> callback) { controller.stepTimeSink = std::move(callback); }
  // What a paint asks first (the changes kept, the room for it) and where
  // it says that it was not drawn (PaintRoom).
  void SetPaintHooks(PaintRoom::Hooks hooks) { paintRoom.SetHooks(std::move(hooks)); }
  // The draft-rebuild request of the time slider's drag, and whether a
  // frame is being painted now.
  void SetDraftRebuild(bool draft) { controller.draftRebuild = draft; }
  bool IsPainting() const { return controller.rendering; }
  void ShowRuler(bool show) { controller.rulerState = show ? 1 : 0; }
  // From the start of a task that edits the graphs on a worker to its end.
  void SetModelBusy(bool busy);
  bool IsModelBusy() const { return controller.modelBusy; }

  // ---- Modes and view commands (see CanvasController).
  int GetMode() const { return controller.GetMode(); }
  void SetMode(int mode, bool resetCamera);
  void Reset();
  void StopInteraction();
  float GetModeSliderPosition() const { return controller.GetModeSliderPosition(); }
  void SetModeSliderPosition(float p) { controller.SetModeSliderPosition(p); }
  int GetModeOption() const { return controller.GetModeOption(); }
  void SetModeOption(int o) { controller.SetModeOption(o); }
  void SetRenderingSettings(std::shared_ptr<ci::ParameterMap> settings) {
    controller.SetRenderingSettings(std::move(settings));
  }
  void ZoomIn() { controller.ZoomIn(); }
  void ZoomOut() { controller.ZoomOut(); }
  void StartZoomRectangle() { controller.StartZoomRectangle(); }
  void ZoomToExtents(bool excludeSpecialAreas, double margin) { controller.ZoomToExtents(excludeSpecialAreas, margin); }
  void ResetCamera(bool threeD, bool animate) { controller.ResetCamera(threeD, animate); }
  void StartViewAnimation(bool start) { controller.StartViewAnimation(start); }
  void StartAnimationTimer() { controller.StartAnimationTimer(); }
  void StopCameraAnimation() { controller.StopCameraAnimation(); }
  // The construction editor's node selection (drawn red in mode 0), which
  // the main window's transformations act on; null without the editor.
  ci::geometry::Graph2DNodeSelector<ci::geometry::lines_graph_t>* GetConstructionSelection();

  // The legend of the result view shown (modes 4 to 6 with a current
  // simulation): the colour bar of the mode and the two end texts of its
  // colour range in the user's units. False, outputs untouched, otherwise.
  bool GetResultLegend(wxBitmap& bar, std::wstring& minimum, std::wstring& maximum);
  // The same with the colour bar made at `scale` times its size (a printed
  // report's).
  bool GetResultLegend(wxBitmap& bar, std::wstring& minimum, std::wstring& maximum, double scale);

  // While set, the frames drawn in a plan view take the lines and texts
  // over their fields down in `overlay` (in the frame's pixels) instead of
  // drawing them: a report prints them as vector graphics. Not owned; null
  // draws everything again.
  void SetVectorOverlay(VectorOverlay* overlay) { vectorOverlay = overlay; }

  CanvasController& Controller() { return controller; }
  Camera2DGUIManager& Camera() { return controller.Camera(); }
  // The two legend bars (temperature ramp, heat-flux scale), 150 x 16.
  wxImageList& ColourBars() { return colourBars; }
  const std::vector<std::shared_ptr<ci::rendering::OGLText>>& Fonts() const { return fonts; }
  GLShaders& Shaders() { return *shaders; }

  // Lines, points and texts are this many times thicker (report images).
  double drawScale = 1.0;

  // ---- Screen text (window pixels, origin top left).
  void DrawScreenText(const float p[2], const float c[4], const std::wstring& text, int boxHeight, const float box[4]);
  void MeasureScreenText(const std::wstring& text, float& w, float& h) const;
  // The height a label of `text` takes with a box of `boxHeight` (0: none).
  double ScreenTextExtent(const std::wstring& text, int boxHeight) const;
  bool TryPlaceLabel(const point2& p, double w, PlacedLabelMap& placed, double h = 0.0) const {
    return try_place_label(p.x, p.y, w, placed, width, height, drawScale, h);
  }
  void DrawPreviewLines(const std::vector<point2>* lines, const float c[4]);
  void FormatLength(double metres, std::wstring& out) const;

  // ---- Drawing passes of the section (with the context current, inside a
  // frame). Rendering data managers of the areas graph and of the boundary
  // graph.
  template <typename Manager>
  void DrawAreaFill(const typename Manager::Batch& batch, bool& texturing);
  template <typename Manager>
  void DrawAreas(Manager& manager, bool outlines, const float c[4], bool showCavities);
  template <typename Manager>
  void DrawAreasMirrored(Manager& manager, bool outlines, const float c[4], double height, bool showCavities);
  template <typename Manager, typename Graph>
  void DrawBoundaries(Manager& manager, Graph& graph, const float c[4], bool resultView);
  template <typename Graph>
  void DrawSegmentRecords(const Graph& graph, const std::vector<ci::geometry::SegmentRenderRecord>& records,
                          const std::vector<typename Graph::Arch*>& items);

  // ---- Result views (modes 4 to 13), inside a frame. Colours are RGBA;
  // `placed` is the frame's map of placed labels.
  // Modes 4 to 6: the temperature or heat-flux field with its alpha cut,
  // transparency, height scale and 3-D wire frame; in plan views the
  // outline overlay, in mode 4 the measuring boxes and section elements, in
  // mode 5 the isotherms with their labels; the sampling readouts.
  void DrawResults(const float construction[4], const float contrast[4], const float handle[4],
                   const float elements[4], PlacedLabelMap& placed);
  void DrawFlowDirectionView(const float c[4]);
  void DrawCondensationView(const float c[4], PlacedLabelMap& placed);
  void DrawAreasView(const float c[4], PlacedLabelMap& placed);
  void DrawAreasAndIsothermsView(const float c[4], PlacedLabelMap& placed, const point3& sceneMax);
  // The project's measuring boxes with their width and length labels.
  void DrawBoxDimensionLabels(const float c[4], PlacedLabelMap& placed);
  // The section elements of one element group, with its results map (empty
  // in the editing mode), handles in the editing mode only.
  // Their labels are placed clear of those in `placed` (when given).
  void DrawSectionElements(const float line[4], const float handle[4],
                           const std::vector<boost::shared_ptr<ci::heat_conduction_2d::SectionElement>>& group,
                           const ci::ParameterMap& results, bool handles,
                           const ci::heat_conduction_2d::LabelSettings& style, PlacedLabelMap* placed = nullptr);
  // The labels of the visible layers (result modes): each validated (sample
  // labels probe the result again) and drawn through its draw list; then
  // the label editor's preview lines in window pixels.
  void DrawLabels();
  // Replays a label draw list (viewport pixels from the bottom left), then
  // its report tag pictures.
  void DrawLabelDrawList(const LabelDrawList& list);
  void DrawLabelTagPictures(const LabelDrawList& list);
  // The isotherm lines, and with `labels` their value labels.
  void DrawIsotherms(const ci::heat_conduction_2d::SimulationIsothermsSubRenderingData& data, PlacedLabelMap& placed,
                     bool labels);

  // A frame; one that runs out of memory or is stopped on its way (a
  // picture's, stop_request.h) gives its state back (matrices, client
  // arrays, program, blending) and passes the exception on.
  void Render() override;
  void InitGL() override;
  void Resize(int w, int h) override;
  bool MayPaint() override { return paintRoom.BeforePaint(); }
  void PaintGivenUp() override { paintRoom.GivenUp(); }
  void Painted() override { paintRoom.Drawn(); }

 private:
  class Host;
  void Construct();
  void DrawFrame();
  void LoadFonts(const std::string& language);
  void OnTimer(wxTimerEvent& event);
  // ---- Input (gl_canvas_input.cpp): each handler hands the event to the
  // router and applies its answer.
  void BindInput();
  void UnbindInput();
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnRightDown(wxMouseEvent& event);
  void OnRightUp(wxMouseEvent& event);
  void OnLeftDoubleClick(wxMouseEvent& event);
  void OnMouseMove(wxMouseEvent& event);
  void OnMouseWheel(wxMouseEvent& event);
  void OnMouseCaptureLost(wxMouseCaptureLostEvent& event);
  void OnLeaveWindow(wxMouseEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnKeyUp(wxKeyEvent& event);
  void OnKillFocus(wxFocusEvent& event);
  PointerEvent ToPointerEvent(const wxMouseEvent& event) const;
  void Apply(const InputResponse& response, wxEvent& event);
  bool NeedsHoverFeedback() const;

  // The phases of a frame.
  // Whether this frame's lines and texts go to the vector overlay.
  bool CapturesOverlay() const { return vectorOverlay != nullptr; }
  // Line segments (world points two by two) drawn, or taken down, in the
  // current colour settings of the caller.
  void DrawOrCaptureSegments(const std::vector<point2>& ends, const float c[4], double lineWidth);
  void CaptureSegments(const std::vector<point3>& ends, const float c[4], double lineWidth);
  void CapturePolyline(const std::vector<point2>& points, const float c[4], double lineWidth);
  // A line between two window points, drawn or taken down.
  void DrawOrCaptureScreenLine(const point2& a, const point2& b, const float c[4], double lineWidth);
  void CaptureIsotherm(const std::vector<point3>& points, const std::vector<ci::math::vec4<float>>& colours,
                       double lineWidth, int style);

  void BeginScene(const CanvasSettings& s, point3& sceneMin, point3& sceneMax, bool& haveScene);
  void DrawGridAndAxes(const CanvasSettings& s);
  void DrawModePass(const CanvasSettings& s, PlacedLabelMap& placed, const point3& sceneMax);
  void DrawConstructionPass(const CanvasSettings& s);
  void DrawElementsPass(const CanvasSettings& s);
  void DrawAreasPass(const CanvasSettings& s);
  void DrawMeshPass(const CanvasSettings& s, bool errorColours);
  void DrawOverlays(const CanvasSettings& s);
  void DrawMarkedEdges();
  // The phases of the results pass (modes 4 to 6).
  void DrawResultField(const ci::heat_conduction_2d::SimulationSubRenderingData& field, const ci::math::mat4& stretch,
                       bool transparency);
  void DrawWireFrame(const ci::heat_conduction_2d::SimulationSubRenderingData& field, const ci::math::mat4& model);
  void DrawTemperatureAnnotations(const float contrast[4], const float handle[4], const float elements[4],
                                  const ci::heat_conduction_2d::LabelSettings& style, PlacedLabelMap& placed);
  void EndScene();

  CanvasController controller;
  CanvasInputRouter router{controller, *this};
  std::shared_ptr<VexalmorinthapelWidgets::Prompter> prompter;
  std::unique_ptr<Host> host;
  GLCameraSink cameraSink;
  std::shared_ptr<ProjectData> projectData;
  std::shared_ptr<GLTextureBackend> textureBackend;
  std::vector<std::shared_ptr<ci::geometry::Graph2DElementsGUIManager>> elementGroups;
  std::shared_ptr<ci::UnitsManager> unitsManager;
  std::shared_ptr<ReportTagFactory> reportTags;
  // One painter per font for the tag pictures of labels, with the font each
  // was made for (fonts are replaced when the language changes).
  std::vector<std::shared_ptr<GLReportPainter>> tagPainters;
  std::vector<std::shared_ptr<ci::rendering::OGLText>> tagPainterFonts;
  wxString resourceFolder;
  std::wstring smallLengthUnitLabel = L"mm";
  std::wstring numberFormat = L"%.2f";
  std::vector<std::shared_ptr<ci::rendering::OGLText>> fonts;
  std::shared_ptr<ci::rendering::OGLText> defaultFont;
  std::shared_ptr<GLShaders> shaders;
  wxImageList colourBars;
  wxTimer timer;
  // The field's height scale while no animation runs; animated frames keep
  // it, so the surface does not jump between the steps shown.
  double savedHeightScale = 0.0;
  VectorOverlay* vectorOverlay = nullptr;
  PaintRoom paintRoom;
  // BeginScene has pushed the camera's matrices and EndScene has not yet
  // taken them back.
  bool sceneBegun = false;
  // The matrix stacks' depths once the scene has begun, which a frame
  // ended part way comes back to before the camera takes its own back.
  GLint sceneModelDepth = 0, sceneProjectionDepth = 0, sceneTextureDepth = 0;
  // What a frame ended part way may have left on the way.
  void GiveFrameStateBack();
};

}  // namespace Ombrelquasite
