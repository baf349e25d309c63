/*
 * Joins a wxWidgets OpenGL window to the controller that holds the view mode and the editors.
 * Setters pass the editors' managers to the controller, which reaches back through `Host` for the
 * timer, the freeze state and repaints. Drawing state, fonts and shaders are set up in `InitGL`,
 * since they need a context. A label manager may arrive before or after that, so both
 * `SetLabelManager` and `InitGL` hand it the camera and the fonts. The destructor detaches what
 * outlives the canvas and deletes OpenGL objects only if the context can still be made current.
 */
#include "app/canvas/gl/gl_canvas.h"

#include <wx/bitmap.h>
#include <wx/image.h>

#include <cmath>

#include "app/canvas/drawing_rules.h"
#include "app/canvas/gl/texture_label_font.h"
#include "app/canvas/result_legend.h"

namespace Ombrelquasite {
namespace {

constexpr int kTimerId = 1;
constexpr int kLegendWidth = 150;
constexpr int kLegendHeight = 16;

}  // namespace

// The controller's window side: the transition timer, the freeze count and
// repaints.
class GLCanvas::Host : public CanvasWindowHost {
 public:
  explicit Host(GLCanvas& canvas) : canvas_(canvas) {}
  // A tick every 20 ms gives at most 50 animation steps a second.
  void StartTimer() override { canvas_.timer.Start(20, wxTIMER_CONTINUOUS); }
  void StopTimer() override { canvas_.timer.Stop(); }
  bool IsTimerRunning() const override { return canvas_.timer.IsRunning(); }
  bool IsFrozen() const override { return canvas_.IsFrozen(); }
  // False asks for a repaint without erasing the background first.
  void Refresh() override { canvas_.Refresh(false); }

 private:
  GLCanvas& canvas_;
};

// Builds the attribute list that wxGLCanvas reads up to its closing 0. Bit 1 of `flags` asks for
// double buffering, bit 2 for multisampling. Flags 3 with depth 24 and 4 samples give RGBA, double
// buffer, depth size 24, sample buffers 1, samples 4, 0; flags 0 leave only RGBA, the depth size
// and the 0.
std::vector<int> make_gl_attributes(int flags, int depthBits, int samples) {
  std::vector<int> a{WX_GL_RGBA};
  if (flags & 1) a.push_back(WX_GL_DOUBLEBUFFER);
  a.insert(a.end(), {WX_GL_DEPTH_SIZE, depthBits});
  if (flags & 2) a.insert(a.end(), {WX_GL_SAMPLE_BUFFERS, 1, WX_GL_SAMPLES, samples});
  a.push_back(0);
  return a;
}

std::vector<int> choose_gl_attributes(const ci::ParameterMap* settings) {
  return choose_gl_attributes(gl_visual_choice(settings));
}

std::vector<int> choose_gl_attributes(const GLVisualChoice& v) {
  std::vector<int> attributes = make_gl_attributes(v.flags, v.depthBits, v.samples);
  // When the display cannot give the multisampled format, the list is made again with the double
  // buffer bit alone: flags 3 become 1. That second list is not tested.
  if ((v.flags & 2) && !wxGLCanvas::IsDisplaySupported(attributes.data()))
    attributes = make_gl_attributes(v.flags & 1, v.depthBits, v.samples);
  return attributes;
}

GLCanvas* create_gl_canvas(wxWindow* parent, wxWindowID id, int flags, int depthBits, int samples,
                           const wxPoint& pos, const wxSize& size, long style, const wxString& name) {
  // The vector must live until the constructor returns, because the canvas gets only a pointer
  // into it.
  const std::vector<int> attributes = make_gl_attributes(flags, depthBits, samples);
  return new GLCanvas(parent, id, attributes.data(), pos, size, style, name);
}

GLCanvas::GLCanvas(wxWindow* parent, wxWindowID id, const int* attributes, const wxPoint& pos, const wxSize& size,
                   long style, const wxString& name)
    : VexalGLCanvas(parent, id, attributes, pos, size, style, name),
      controller(nullptr),
      colourBars(kLegendWidth, kLegendHeight, false, 1),
      timer(this, kTimerId) {
  Construct();
}

// The temporary attribute vector lives until the base constructor has returned, so its pointer
// holds for that whole call. The settings are read there first and moved into the controller only
// in the body.
GLCanvas::GLCanvas(wxWindow* parent, std::shared_ptr<ci::ParameterMap> settings_)
    : VexalGLCanvas(parent, wxID_ANY, choose_gl_attributes(settings_.get()).data(), wxDefaultPosition, wxDefaultSize,
                    wxSIMPLE_BORDER | wxWANTS_CHARS, "Vexal GL Canvas"),
      controller(nullptr),
      colourBars(kLegendWidth, kLegendHeight, false, 1),
      timer(this, kTimerId) {
  Construct();
  SetRenderingSettings(std::move(settings_));
}

// The set-up shared by both constructors; it makes no OpenGL calls, as those wait for `InitGL`.
void GLCanvas::Construct() {
  host = std::make_unique<Host>(*this);
  // The controller gets a plain pointer, while the canvas keeps ownership of the host.
  controller.SetHost(host.get());
  Camera().SetDrawSink(&cameraSink);
  shaders = std::make_shared<GLShaders>();
  BindInput();
  Bind(wxEVT_TIMER, &GLCanvas::OnTimer, this, kTimerId);
  for (int bar = 0; bar < 2; ++bar) {
    std::vector<std::uint8_t> px = legend_bar_pixels(bar, kLegendWidth, kLegendHeight);
    wxImage image(kLegendWidth, kLegendHeight, false);
    // wxImage stores packed RGB rows from the top, the same layout as the legend pixels, so the
    // bytes can be copied unchanged.
    std::copy(px.begin(), px.end(), image.GetData());
    // Added in order, so a bar's index in the image list is its number in `legend_bar_pixels`.
    colourBars.Add(wxBitmap(image));
  }
}

GLCanvas::~GLCanvas() {
  // Stopped first, so that no tick reaches the controller during the teardown.
  timer.Stop();
  UnbindInput();
  Unbind(wxEVT_TIMER, &GLCanvas::OnTimer, this, kTimerId);
  // GL objects go with the context when it cannot be made current any more.
  if (glInitialized && MakeCurrent()) {
    for (auto& f : fonts)
      if (f && f->Texture() != 0) {
        const GLuint name = f->Texture();
        glDeleteTextures(1, &name);
      }
    if (shaders) shaders->Release();
  }
  // Pictures of the project are made again by whoever draws them next.
  if (projectData && projectData->GetImageLibrary() &&
      projectData->GetImageLibrary()->GetTextureBackend() == textureBackend)
    projectData->GetImageLibrary()->SetTextureBackend(nullptr);
  // The sink is a member of the canvas, so the camera must not keep its address after this.
  Camera().SetDrawSink(nullptr);
}

void GLCanvas::SetProjectData(std::shared_ptr<ProjectData> project) {
  projectData = std::move(project);
  if (!projectData || !projectData->GetImageLibrary()) return;
  // Made once and used again for later projects. The callback lets the backend make this canvas's
  // context current before it touches textures.
  if (!textureBackend) textureBackend = std::make_shared<GLTextureBackend>([this] { return MakeCurrent(); });
  projectData->GetImageLibrary()->SetTextureBackend(textureBackend);
}

// This and the following setters replace one editor, possibly with null, and then have the
// controller choose its active manager again, so that the choice reflects the new set of editors.
void GLCanvas::SetConstructionManager(std::shared_ptr<ci::geometry::LinesGUIManager> m) {
  controller.editors.construction = std::move(m);
  controller.UpdateActiveManager();
}
void GLCanvas::SetElementsManager(std::shared_ptr<ci::geometry::Graph2DElementsGUIManager> m) {
  controller.editors.elements = std::move(m);
  controller.UpdateActiveManager();
}
void GLCanvas::SetAreasManager(std::shared_ptr<ci::geometry::AreasGUIManager> m) {
  controller.editors.areas = std::move(m);
  controller.UpdateActiveManager();
}
void GLCanvas::SetBoundaryManager(std::shared_ptr<ci::geometry::Graph2DBoundaryGUIManager> m) {
  controller.editors.boundary = std::move(m);
  controller.UpdateActiveManager();
}
void GLCanvas::SetResultManager(std::shared_ptr<ci::heat_conduction_2d::SimulationResultGUIManager> m) {
  controller.editors.results = std::move(m);
  controller.UpdateActiveManager();
}
void GLCanvas::SetLabelManager(boost::shared_ptr<LabelGUIManager> m) {
  controller.editors.labels = std::move(m);
  controller.UpdateActiveManager();
  // Tests the stored pointer, since `m` was emptied by the move. Before `InitGL` the font list is
  // still empty; the manager gets the loaded fonts there.
  if (controller.editors.labels) {
    controller.editors.labels->SetCamera(controller.CameraPtr());
    controller.editors.labels->SetFonts(label_fonts(fonts));
  }
}
void GLCanvas::SetBoxDimensionManager(std::shared_ptr<ci::geometry::Graph2DGUIManagerBase<double>> m) {
  controller.editors.boxDimensions = std::move(m);
  controller.UpdateActiveManager();
}

void GLCanvas::SetModelBusy(bool busy) {
  controller.SetModelBusy(busy);
  Refresh(false);
}

void GLCanvas::SetMode(int mode, bool resetCamera) { controller.SetMode(mode, resetCamera); }
void GLCanvas::Reset() { controller.Reset(); }

void GLCanvas::StopInteraction() {
  controller.StopInteraction();
  // Releasing a capture the window does not hold is an error in wxWidgets, hence the test.
  if (HasCapture()) ReleaseMouse();
}

bool GLCanvas::GetResultLegend(wxBitmap& bar, std::wstring& minimum, std::wstring& maximum) {
  return GetResultLegend(bar, minimum, maximum, 1.0);
}

// The three outputs are written only at the very end, so a false return leaves the caller's values
// as they were.
bool GLCanvas::GetResultLegend(wxBitmap& bar, std::wstring& minimum, std::wstring& maximum, double scale) {
  // While a task runs the simulator may be rewriting the results it would
  // read (a page change starts the simulation and then updates the panels).
  if (controller.modelBusy) return false;
  // A copy of the shared pointer, which keeps the manager alive until the function returns.
  const auto results = controller.editors.results;
  if (!results || !has_current_simulation(results->GetSimulationIndex(), results->GetSimulationCount())) return false;
  const int mode = GetMode();
  if (mode < 4 || mode > 6) return false;
  // Mode 6 takes the flux record; modes 4 and 5 share the temperature record. The update comes
  // before the range is read, so that the texts match the present result.
  const auto& record = mode == 6 ? results->UpdateFluxFieldRendering() : results->UpdateTemperatureRendering();
  const std::optional<LegendTexts> texts =
      record.colour_uniform ? uniform_legend_texts(mode, record.colour_mean, unitsManager.get())
                            : result_legend_texts(mode, record.colour_min, record.colour_max, unitsManager.get());
  if (!texts) return false;
  // A larger bar (a printed report's) is the ramp made at that size, not
  // the screen's bar enlarged.
  const double k = scale > 1.0 ? scale : 1.0;
  // Rounded up, so a fraction never makes the bar smaller than asked: scale 2.5 gives 375 x 40,
  // and 1.01 gives 152 x 17.
  const int w = static_cast<int>(std::ceil(kLegendWidth * k)), h = static_cast<int>(std::ceil(kLegendHeight * k));
  wxImage image(w, h, false);
  const std::vector<std::uint8_t> px = legend_bar_pixels(texts->colourBar, w, h);
  std::copy(px.begin(), px.end(), image.GetData());
  if (texts->uniform) {
    // The one colour the field is drawn in: the ramp's middle.
    const int x = w / 2, y = h / 2;
    // Read before the fill below overwrites the ramp. At scale 1 the sample is column 75 of 150,
    // the ramp at 0.5.
    const unsigned char r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
    image.SetRGB(wxRect(0, 0, w, h), r, g, b);
  }
  bar = wxBitmap(image);
  minimum = texts->minimum;
  maximum = texts->maximum;
  return true;
}

// The pointer leads into the construction manager, so it must not be kept after that manager is
// replaced; it is null when none is set.
ci::geometry::Graph2DNodeSelector<ci::geometry::lines_graph_t>* GLCanvas::GetConstructionSelection() {
  return controller.editors.construction ? &controller.editors.construction->selector : nullptr;
}

void GLCanvas::Resize(int w, int h) {
  VexalGLCanvas::Resize(w, h);
  Camera().SetViewportSize(w, h);
}

void GLCanvas::InitGL() {
  VexalGLCanvas::InitGL();
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glClearDepth(1.0);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glDisable(GL_TEXTURE_2D);
  glShadeModel(GL_SMOOTH);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glDisable(GL_LIGHTING);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // The pattern's bits alternate and the factor 2 stretches each one, so stippled lines show two
  // pixels on, two off.
  glLineStipple(2, 0xAAAA);
  GLubyte checkerboard[128];
  // 32 rows of 4 bytes make a 32 x 32 bit mask. 0xAA and 0x55 are complements, so neighbouring
  // pixels differ both along a row and between rows.
  for (int row = 0; row < 32; ++row)
    for (int b = 0; b < 4; ++b) checkerboard[row * 4 + b] = row % 2 == 0 ? 0xAA : 0x55;
  glPolygonStipple(checkerboard);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
  // Takes effect only while a pass enables GL_LIGHTING, which was switched off above.
  glEnable(GL_LIGHT0);
  const GLfloat ambient[] = {0.3f, 0.3f, 0.3f, 1.0f}, diffuse[] = {1, 1, 1, 1}, specular[] = {0.3f, 0.3f, 0.3f, 1.0f};
  glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
  LoadFonts(read_canvas_settings(controller.GetRenderingSettings().get()).language);
  if (controller.editors.labels) {
    controller.editors.labels->SetCamera(controller.CameraPtr());
    controller.editors.labels->SetFonts(label_fonts(fonts));
  }
  shaders->Load(resourceFolder.ToStdWstring());
}

// Replaces the whole font list. The three entries keep their order and places even when a file
// fails to load, so a position in the list always means the same file and `front()` below always
// exists.
void GLCanvas::LoadFonts(const std::string& language) {
  const std::filesystem::path folder =
      std::filesystem::path(resourceFolder.ToStdWstring()) / "Fonts" / language;
  fonts.clear();
  for (const char* file : {"font1.ogf", "font2.ogf", "font3.ogf"}) {
    auto font = std::make_shared<ci::rendering::OGLText>();
    font->Load(folder / file, 0);  // a font that fails stays empty and draws nothing
    fonts.push_back(std::move(font));
  }
  defaultFont = fonts.front();
}

void GLCanvas::OnTimer(wxTimerEvent& event) {
  if (event.GetId() != kTimerId) return;
  controller.OnTimerTick();
}

bool GLCanvas::NeedsHoverFeedback() const { return router.NeedsHoverFeedback(); }

}  // namespace Ombrelquasite
