// What the main window needs for reports: the tag catalogue of the open
// project (shared with the canvas's labels), the report editor, and the
// canvas as view pictures see it. The main window owns one host; the editor
// is a child window of the main window.
#pragma once

#include <boost/shared_ptr.hpp>

#include <functional>
#include <memory>
#include <string>

#include "app/main_window/report_favourites.h"

class wxWindow;
namespace ci {
class UnitsManager;
}

namespace Ombrelquasite {

class GLCanvas;
class ProjectData;
class ReportTagFactory;
class RichTextReportFrame;
class Settings;
class CanvasReportPictures;
class ProjectReportViews;

class ReportEditorHost : public ReportOpener {
 public:
  // `projectFile` gives the open project's file name (empty when new).
  ReportEditorHost(wxWindow* parent, GLCanvas& canvas, boost::shared_ptr<ProjectData> project,
                   std::shared_ptr<Settings> settings, std::shared_ptr<const ci::UnitsManager> units,
                   const std::wstring& programFolder, std::function<std::wstring()> projectFile);
  ~ReportEditorHost();

  // Rebuilds the catalogue from the project and shows the editor over the
  // other windows; with a template path the report of that file is shown.
  // False when the editor is already shown or the template cannot be loaded.
  bool Open(const std::wstring& templatePath);
  bool OpenReport(const std::wstring& templatePath) override { return Open(templatePath); }
  // The default template of the language's folder with that name ("areas").
  std::wstring DefaultTemplate(const char* name) const;
  // A new project: the default template.
  void NewReport();
  void RebuildCatalogue();
  // What the window said after the run whose results the report shows: its
  // warnings (empty: none).
  void SetRunWarningsSource(std::function<std::wstring()> source) { runWarnings_ = std::move(source); }

  RichTextReportFrame& Editor() { return *editor_; }
  const std::shared_ptr<ReportTagFactory>& Tags() const { return tags_; }

 private:
  GLCanvas& canvas_;
  boost::shared_ptr<ProjectData> project_;
  std::shared_ptr<Settings> settings_;
  std::string programFolder_;
  std::function<std::wstring()> projectFile_;
  std::function<std::wstring()> runWarnings_;
  std::unique_ptr<CanvasReportPictures> pictures_;
  std::shared_ptr<ProjectReportViews> views_;
  std::shared_ptr<ReportTagFactory> tags_;
  RichTextReportFrame* editor_;
};

}  // namespace Ombrelquasite
