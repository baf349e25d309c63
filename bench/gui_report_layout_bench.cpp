// Laying out a report of many small tables in the shown report control: the
// report of 60 sections holds hundreds of tables of five rows (materials,
// conditions, results per section). The toolkit's control lays out on the
// window's context, which asks the display for its resolution at every
// cell, border and margin; the report editor's controls lay out on a memory
// context ("Offscreen"). One full layout per iteration, for 100 and 400
// tables; time per table through the "per_table" counter. Run through
// scripts/with-display.
//
// On a shared, loaded machine (8 cores, load 20-30), one layout: window
// context 10.1 s for 100 tables and 39.8 s for 400 (57 ms a table, most of
// it waiting for the display), offscreen 1.1 s and 7.3 s (5-8 ms a table).
// The report of a 60-frame drawing (the window frame sample at "very high"
// merged with 59 copies 0.3 m apart, run and saved with its results),
// generateReport() from a script, same machine: 152.6 s laid out on the
// window's context, 39.9 s laid out offscreen (twice), 17.8 s laid out once.
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/richtext/richtextctrl.h>

#include <string>

#include "widgets/wx/offscreen_layout_rich_text.h"

namespace {

struct Report {
  Report() {
    wxApp::SetInstance(new wxApp());
    static char name[] = "gui_report_layout_bench";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    ok = wxEntryStart(argc, argv);
    if (!ok) return;
    wxTheApp->CallOnInit();
    frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(900, 700));
    window = new wxRichTextCtrl(frame, wxID_ANY, wxEmptyString, wxPoint(0, 0), wxSize(440, 680), wxRE_READONLY);
    offscreen = new VexalmorinthapelWidgets::OffscreenLayoutRichTextCtrl(frame, wxID_ANY, wxEmptyString,
                                                                          wxPoint(450, 0), wxSize(440, 680),
                                                                          wxRE_READONLY);
    frame->Show();
    wxTheApp->Yield();
  }
  // `tables` tables of 5 rows and 4 columns under a line of text each, the
  // cells padded and bordered in pixels as the report writes them.
  static void Fill(wxRichTextCtrl& ctrl, int tables) {
    ctrl.Freeze();
    ctrl.Clear();
    wxRichTextAttr cell;
    cell.GetTextBoxAttr().GetPadding().GetLeft().SetValue(5, wxTEXT_ATTR_UNITS_PIXELS);
    cell.GetTextBoxAttr().GetPadding().GetRight().SetValue(5, wxTEXT_ATTR_UNITS_PIXELS);
    cell.GetTextBoxAttr().GetBorder().SetWidth(1, wxTEXT_ATTR_UNITS_PIXELS);
    cell.GetTextBoxAttr().GetBorder().SetStyle(wxTEXT_BOX_ATTR_BORDER_SOLID);
    for (int t = 0; t < tables; ++t) {
      ctrl.WriteText("Section " + std::to_string(t + 1) + ": layers and their materials");
      ctrl.Newline();
      wxRichTextTable* table = ctrl.WriteTable(5, 4, wxRichTextAttr(), cell);
      for (int r = 0; r < 5 && table; ++r)
        for (int c = 0; c < 4; ++c) table->GetCell(r, c)->AddParagraph("0." + std::to_string(100 * r + c) + " W/(m K)");
      ctrl.SetInsertionPointEnd();
      ctrl.Newline();
    }
    ctrl.Thaw();
  }
  bool ok = false;
  wxFrame* frame = nullptr;
  wxRichTextCtrl* window = nullptr;
  wxRichTextCtrl* offscreen = nullptr;
};

Report& report() {
  static Report r;
  return r;
}

void run(benchmark::State& state, bool offscreen) {
  Report& r = report();
  if (!r.ok) {
    state.SkipWithError("no display");
    return;
  }
  wxRichTextCtrl& ctrl = offscreen ? *r.offscreen : *r.window;
  const int tables = static_cast<int>(state.range(0));
  Report::Fill(ctrl, tables);
  for (auto _ : state) {
    ctrl.GetBuffer().Invalidate(wxRICHTEXT_ALL);
    benchmark::DoNotOptimize(ctrl.LayoutContent());
  }
  state.counters["per_table"] = benchmark::Counter(static_cast<double>(tables) * state.iterations(),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LayoutTablesWindowContext(benchmark::State& state) { run(state, false); }
void BM_LayoutTablesOffscreen(benchmark::State& state) { run(state, true); }

BENCHMARK(BM_LayoutTablesWindowContext)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutTablesOffscreen)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace
