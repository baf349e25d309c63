// Report generation on the rich-text control: a template of 500 text tags
// (the project name), and one of 20 view tags (pictures of 1000 x 700 from
// a canvas that paints white, so the time is the scan, the frame, the PNG
// and the insertion, not the drawing). Time per tag through the
// "per_tag" counter. Run through scripts/with-display.
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/richtext/richtextctrl.h>

#include "app/reports/gui/report_generation.h"
#include "app/reports/report_tag_factory.h"
#include "app/reports/testing/white_canvas.h"

namespace {

using namespace Ombrelquasite;

using report_test::NoViews;
using report_test::WhiteCanvas;

struct Editor {
  Editor() {
    wxApp::SetInstance(new wxApp());
    static char name[] = "gui_report_generation_bench";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    ok = wxEntryStart(argc, argv);
    if (!ok) return;
    wxTheApp->CallOnInit();
    wxInitAllImageHandlers();
    frame = new wxFrame(nullptr, wxID_ANY, "bench");
    templ = new wxRichTextCtrl(frame, wxID_ANY);
    report = new wxRichTextCtrl(frame, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxRE_READONLY);
    factory.BuildCatalogue({}, {}, &canvas, L"Wall");
  }
  void Template(const std::wstring& word, int count) {
    templ->Clear();
    std::wstring text;
    for (int i = 0; i < count; ++i) text += L"Line " + std::to_wstring(i) + L": " + word + (i % 5 == 4 ? L"\n" : L" ");
    templ->WriteText(text);
  }
  bool ok = false;
  wxFrame* frame = nullptr;
  wxRichTextCtrl* templ = nullptr;
  wxRichTextCtrl* report = nullptr;
  WhiteCanvas canvas;
  ReportTagFactory factory{nullptr, std::make_shared<NoViews>()};
};

Editor& editor() {
  static Editor e;
  return e;
}

void run(benchmark::State& state, const std::wstring& tag, int count) {
  Editor& e = editor();
  if (!e.ok) {
    state.SkipWithError("no display");
    return;
  }
  e.Template(tag, count);
  for (auto _ : state) benchmark::DoNotOptimize(generate_report(*e.templ, *e.report, e.factory));
  state.counters["per_tag"] =
      benchmark::Counter(static_cast<double>(count) * state.iterations(), benchmark::Counter::kIsRate |
                                                                             benchmark::Counter::kInvert);
}

void BM_Generate500TextTags(benchmark::State& state) { run(state, L"<project_name>", 500); }
void BM_Generate20ViewTags(benchmark::State& state) { run(state, L"<Temperatures_view?gradient=no>", 20); }

BENCHMARK(BM_Generate500TextTags)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Generate20ViewTags)->Unit(benchmark::kMillisecond);

}  // namespace
