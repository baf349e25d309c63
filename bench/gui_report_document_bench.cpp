// Opening a project whose report part holds one long text run, as the
// program reads it (the project file, then its report document into the
// editor's rich-text buffer), at 1, 4 and 20 MB of text: the time grows with
// the size ("BigO" below). The toolkit's own reader, which took 3 s at 1 MB,
// 29 s at 4 MB and 477 s at 20 MB (its time grows with the square of the
// run), is timed beside it on runs short enough to wait for. Run through
// scripts/with-display.
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/mstream.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/richtext/richtextxml.h>

#include <boost/make_shared.hpp>

#include <iterator>
#include <sstream>
#include <string>

#include "app/project/project_data.h"
#include "app/reports/gui/report_document_reader.h"

namespace {

using namespace Ombrelquasite;

bool toolkit_started() {
  static const bool ok = [] {
    wxApp::SetInstance(new wxApp());
    static char name[] = "gui_report_document_bench";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    if (!wxEntryStart(argc, argv)) return false;
    wxTheApp->CallOnInit();
    wxRichTextBuffer::AddHandler(new wxRichTextXMLHandler);
    return true;
  }();
  return ok;
}

// A report document of one paragraph whose one text run has `bytes` bytes
// of words, entities and accented letters, as a pasted text gives.
std::string long_run_document(std::size_t bytes) {
  std::string run;
  run.reserve(bytes + 64);
  for (int i = 0; run.size() < bytes; ++i) run += "isotherm " + std::to_string(i) + " &amp; citt\xC3\xA0 ";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<richtext version=\"1.0.0.0\" xmlns=\"http://www.wxwidgets.org\">\n"
         "  <paragraphlayout textcolor=\"#000000\" fontpointsize=\"12\" fontface=\"Arial\">\n"
         "    <paragraph><text>" +
         run + "</text></paragraph>\n  </paragraphlayout>\n</richtext>\n";
}

// The project file's bytes (text form) with the document as its report part.
std::string project_file(const std::string& document) {
  ProjectData project;
  project.Reset(true);
  project.SetExtraDataWriter([&document](std::ostream& out) { out << document; });
  std::ostringstream out(std::ios::out | std::ios::binary);
  project.Write(out, kSaveText);
  return out.str();
}

void BM_OpenProjectWithLongReportText(benchmark::State& state) {
  if (!toolkit_started()) {
    state.SkipWithError("no display");
    return;
  }
  const std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 20;
  const std::string file = project_file(long_run_document(bytes));
  for (auto _ : state) {
    wxRichTextBuffer buffer;
    ProjectData project;
    project.SetExtraDataReader([&buffer](std::istream& in) {
      const std::string document((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      load_report_document(buffer, document);
    });
    std::istringstream in(file, std::ios::in | std::ios::binary);
    project.Read(in, true);
    benchmark::DoNotOptimize(buffer.GetOwnRange());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(file.size()));
  state.SetComplexityN(state.range(0));
}

// The toolkit's own reader of the same document, for comparison (kilobytes).
void BM_ToolkitReaderOfLongRun(benchmark::State& state) {
  if (!toolkit_started()) {
    state.SkipWithError("no display");
    return;
  }
  const std::string document = long_run_document(static_cast<std::size_t>(state.range(0)) << 10);
  for (auto _ : state) {
    wxRichTextBuffer buffer;
    wxMemoryInputStream in(document.data(), document.size());
    buffer.LoadFile(in, wxRICHTEXT_TYPE_XML);
    benchmark::DoNotOptimize(buffer.GetOwnRange());
  }
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_OpenProjectWithLongReportText)->Arg(1)->Arg(4)->Arg(20)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_ToolkitReaderOfLongRun)->Arg(64)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
