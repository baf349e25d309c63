#include "app/gui/report_editor_host.h"

#include <wx/bitmap.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/statusbr.h>
#include <wx/image.h>

#include <cmath>
#include <sstream>

#include "app/canvas/gl/gl_canvas.h"
#include "app/editors/boundary_editor.h"
#include "app/help/help_links.h"
#include "app/project/project_data.h"
#include "app/reports/gui/rich_text_report_frame.h"
#include "app/reports/gui/report_pictures.h"
#include "app/reports/report_project_tables.h"
#include "app/reports/report_tag_factory.h"
#include "app/startup/settings.h"
#include "engine/core/text_codec.h"
#include "engine/heat_conduction_2d/simulator_validator.h"
#include "widgets/wx/ui_text.h"

namespace Ombrelquasite {

// The main canvas as view pictures use it.
class CanvasReportPictures : public ReportCanvas {
 public:
  explicit CanvasReportPictures(GLCanvas& canvas) : m_canvas(canvas) {}
  void MakeContextCurrent() override { m_canvas.MakeCurrent(); }
  std::pair<int, int> MaxImageSize() override {
    const wxSize size = m_canvas.GetMaxImageSize();
    return {size.x, size.y};
  }
  std::pair<int, int> ClientSize() override {
    const wxSize size = m_canvas.GetClientSize();
    return {size.x, size.y};
  }
  void HoldPaints(bool hold) override { m_canvas.HoldPaints(hold); }
  void SetMode(int mode) override { m_canvas.SetMode(mode, true); }
  void ResetCamera() override { m_canvas.ResetCamera(false, false); }
  void SetViewportSize(int width, int height) override { m_canvas.Camera().SetViewportSize(width, height); }
  void ZoomToExtents(double margin) override { m_canvas.ZoomToExtents(true, margin); }
  bool RenderImage(int width, int height, int scale, ReportImage& out) override {
    return Render(width, height, scale, out);
  }
  // The camera's viewport grows with the picture: its zoom is relative to
  // the viewport, so the picture shows the same part of the drawing.
  bool RenderFigure(int width, int height, int scale, double printScale, ReportImage& field,
                    VectorOverlay& overlay) override {
    const int w = static_cast<int>(std::lround(width * printScale)), h = static_cast<int>(std::lround(height * printScale));
    m_canvas.Camera().SetViewportSize(w, h);
    // The picture's own viewport again however the rendering ends.
    struct ViewportBack {
      GLCanvas& canvas;
      int width, height;
      ~ViewportBack() { canvas.Camera().SetViewportSize(width, height); }
    } back{m_canvas, width, height};
    // Lines and texts stay pixels in a view seen at an angle, where the
    // fields would hide parts of them.
    return Render(w, h, scale * printScale, field, m_canvas.Camera().Is3D() ? nullptr : &overlay);
  }
  bool ResultLegend(ReportImage& bar, std::wstring& low, std::wstring& high, double scale) override {
    wxBitmap bitmap;
    if (!m_canvas.GetResultLegend(bitmap, low, high, scale) || !bitmap.IsOk()) return false;
    bar = report_image_from_wx(bitmap.ConvertToImage());
    return true;
  }
  GLCanvas& Canvas() { return m_canvas; }

 private:
  // Only the picture's own frame goes to `overlay`, not a paint of the
  // window.
  bool Render(int width, int height, double scale, ReportImage& out, VectorOverlay* overlay = nullptr) {
    wxImage image;
    auto render = [&] {
      m_canvas.drawScale = scale;
      m_canvas.SetVectorOverlay(overlay);
      // The window's own scale and no overlay again however it ends (a
      // stop ends it part way).
      struct Back {
        GLCanvas& canvas;
        ~Back() {
          canvas.SetVectorOverlay(nullptr);
          canvas.drawScale = 1.0;
        }
      } back{m_canvas};
      return m_canvas.RenderToImage(image, width, height);
    };
    bool ok = render();
    if (!ok) {
      // The canvas renders pictures once it has painted.
      m_canvas.Refresh(false);
      m_canvas.Update();
      ok = render();
    }
    if (ok) out = report_image_from_wx(image);
    return ok && !out.Empty();
  }

  GLCanvas& m_canvas;
};

// The project's saved views, and what a picture changes on the canvas:
// the mode and the camera's view, given back afterwards.
class ProjectReportViews : public ReportViews {
 public:
  ProjectReportViews(GLCanvas& canvas, boost::shared_ptr<ProjectData> project)
      : m_canvas(canvas), m_project(std::move(project)) {}
  std::vector<std::wstring> GetViewNames() const override {
    std::vector<std::wstring> names;
    for (const View& view : m_project->GetViews()) {
      std::wstring name;
      view.GetName(name);
      names.push_back(name);
    }
    return names;
  }
  void PushCurrentView() override {
    const auto results = m_canvas.Controller().editors.results;
    m_pushed.push_back({m_canvas.GetMode(), m_canvas.Camera().GetTargetView(),
                        results ? results->GetSimulationIndex() : -1, results ? results->GetStepIndex() : -1});
  }
  void PopView() override {
    if (m_pushed.empty()) return;
    const Pushed pushed = m_pushed.back();
    m_pushed.pop_back();
    m_canvas.SetMode(pushed.mode, false);
    m_canvas.Camera().SetTargetView(pushed.camera);
    if (const auto results = m_canvas.Controller().editors.results) results->SetCurrent(pushed.simulation, pushed.step);
    m_canvas.Refresh(false);
  }
  // The simulation a standard view shows, whether or not the results page
  // has been shown since the results came (a script that loads a solved
  // project and makes its report at once).
  void SetCurrentSimulation(int simulation) override {
    const auto results = m_canvas.Controller().editors.results;
    if (!results) return;
    if (simulation < 0) simulation = 0;
    if (simulation < results->GetSimulationCount()) results->SetCurrent(simulation, -1);
  }
  // The user's settings with a white background, no grid and no axes.
  void SetReportRenderingSettings() override {
    m_savedSettings = m_canvas.Controller().GetRenderingSettings();
    auto report = std::make_shared<ci::ParameterMap>(m_savedSettings ? *m_savedSettings : ci::ParameterMap());
    if (ci::ParameterMap* grid = ci::find_parameter_map("grid_and_axis", *report)) {
      (*grid)["axis_visible"] = false;
      (*grid)["grid_visible"] = false;
    }
    if (ci::ParameterMap* colours = ci::find_parameter_map("color", *report))
      (*colours)["background"] = ci::math::vec4<float>(1.0f, 1.0f, 1.0f, 1.0f);
    m_canvas.SetRenderingSettings(report);
  }
  void RestoreRenderingSettings() override {
    if (m_savedSettings) m_canvas.SetRenderingSettings(m_savedSettings);
    m_savedSettings.reset();
  }
  void ApplyViewAt(int index) override {
    const std::vector<View>& views = m_project->GetViews();
    if (index < 0 || index >= static_cast<int>(views.size())) return;
    m_canvas.SetMode(views[index].view_mode, false);
    m_canvas.Camera().SetTargetView(views[index]);
  }

 private:
  GLCanvas& m_canvas;
  boost::shared_ptr<ProjectData> m_project;
  struct Pushed {
    int mode;
    CameraView camera;
    int simulation;
    int step;
  };
  std::vector<Pushed> m_pushed;
  std::shared_ptr<ci::ParameterMap> m_savedSettings;
};

ReportEditorHost::ReportEditorHost(wxWindow* parent, GLCanvas& canvas, boost::shared_ptr<ProjectData> project,
                                   std::shared_ptr<Settings> settings, std::shared_ptr<const ci::UnitsManager> units,
                                   const std::wstring& programFolder, std::function<std::wstring()> projectFile)
    : canvas_(canvas),
      project_(std::move(project)),
      settings_(std::move(settings)),
      programFolder_(ci::wide_to_utf8(programFolder)),
      projectFile_(std::move(projectFile)),
      pictures_(std::make_unique<CanvasReportPictures>(canvas)),
      views_(std::make_shared<ProjectReportViews>(canvas, project_)),
      tags_(std::make_shared<ReportTagFactory>(std::move(units), views_)) {
  std::shared_ptr<ci::ParameterMap> map(settings_, settings_ ? &settings_->parameters : nullptr);
  if (!map) map = std::make_shared<ci::ParameterMap>();
  editor_ = new RichTextReportFrame(
      tags_, map, [this](ci::ParameterMap& params) { params = project_->GetReportParams(); },
      [this](const ci::ParameterMap& params) { project_->GetReportParams() = params; }, programFolder_, parent,
      wxID_ANY, VexalmorinthapelWidgets::ui_text("Print report"));
  canvas_.SetReportTagFactory(tags_);
  editor_->SetProjectFile([this] { return projectFile_ ? projectFile_() : std::wstring(); });
  // A long generation says how far it has come on the main window's status
  // bar. The generation holds the event loop: the toolkit paints the bar
  // only when the pending paints are let through (no user input is).
  if (auto* frame = dynamic_cast<wxFrame*>(parent))
    editor_->SetProgressSink([frame](const std::wstring& text) {
      wxStatusBar* bar = frame->GetStatusBar();
      if (!bar) return;
      bar->SetStatusText(text, 0);
      if (wxEventLoopBase* loop = wxEventLoopBase::GetActive(); loop && !loop->IsYielding())
        loop->YieldFor(wxEVT_CATEGORY_UI);
    });
  // The project file keeps the template.
  project_->SetExtraDataWriter([this](std::ostream& out) { editor_->SaveTemplateToStream(out); });
  project_->SetExtraDataReader([this](std::istream& in) { editor_->LoadTemplateFromStream(in); });
}

ReportEditorHost::~ReportEditorHost() {
  project_->SetExtraDataWriter(nullptr);
  project_->SetExtraDataReader(nullptr);
  canvas_.SetReportTagFactory(nullptr);
}


void ReportEditorHost::RebuildCatalogue() {
  ci::ParameterMap values;
  std::vector<ci::ParameterMap> descriptors;
  const auto& graph = project_->GetValidatorGraph();
  if (graph && graph->GetSimulatorValidator()) {
    values = graph->GetSimulatorValidator()->GetParameterMap();
    descriptors = graph->GetSimulatorValidator()->GetDescriptors();
  }
  // Every run writes its first simulation's results; without them the
  // report tells what the project holds and why the rest is not there.
  std::wstring withoutResults;
  bool drawing = true;
  if (values.find("simulation_1") == values.end()) {
    withoutResults = no_results_reason();
    drawing = make_section_report_values(canvas_.Controller().editors.boundary.get(), *project_, values, descriptors);
  }
  // Results a change made since their run has left behind are still shown,
  // with the report saying first that they are those of an earlier state.
  tags_->SetOutOfDateNote(withoutResults.empty() ? results_out_of_date_note(*project_) : std::wstring());
  tags_->SetRunWarnings(withoutResults.empty() && runWarnings_ ? runWarnings_() : std::wstring());
  const std::wstring file = projectFile_ ? projectFile_() : std::wstring();
  tags_->BuildCatalogue(values, descriptors, pictures_.get(),
                        file.empty() ? VexalmorinthapelWidgets::ui_text("Untitled").ToStdWstring()
                                     : project_name_from_file(file),
                        withoutResults, drawing);
}

std::wstring ReportEditorHost::DefaultTemplate(const char* name) const {
  const std::string language = settings_ ? settings_language(settings_->parameters) : std::string();
  return ci::utf8_to_wide(report_template_folder(programFolder_, language) + name + ".xml");
}

void ReportEditorHost::NewReport() { editor_->NewReport(); }

bool ReportEditorHost::Open(const std::wstring& templatePath) {
  if (editor_->IsShown()) return false;
  if (!editor_->RoomForReport()) return false;
  // The report and the editor's first layout with it hold this thread.
  const auto held = editor_->HoldStep();
  RebuildCatalogue();
  editor_->Move(100, 100);
  if (templatePath.empty()) {
    editor_->ShowModalOverOthers();
    return !editor_->GenerationFailed();
  }
  if (!editor_->GenerateFromTemplate(templatePath)) return false;
  editor_->BeginModality();
  return true;
}

}  // namespace Ombrelquasite
