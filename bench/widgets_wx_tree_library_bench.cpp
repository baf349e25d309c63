// The tree control mirroring a library of 10,000 items: the whole tree built
// from the model, the same with the file read first, and one edit (an item
// added) afterwards. Run with a display (scripts/with-display).
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>

#include <filesystem>
#include <string>

#include "engine/core/text_codec.h"
#include "widgets/library/library_boundary.h"
#include "widgets/library/wx/tree_library_ctrl.h"

namespace {

using VexalmorinthapelWidgets::LibraryBoundary;
using VexalmorinthapelWidgets::TreeLibraryModel;
using VexalmorinthapelWidgets::VexalTreeLibrary;

bool start_toolkit() {
  static const bool started = [] {
    wxApp::SetInstance(new wxApp());
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    if (!wxEntryStart(argc, argv)) return false;
    wxTheApp->CallOnInit();
    delete wxLog::SetActiveTarget(new wxLogStderr());
    return true;
  }();
  return started;
}

LibraryBoundary named(const std::wstring& name) {
  LibraryBoundary b;
  b.SetName(name);
  return b;
}

// A library file of `items` items in 100 subtrees.
std::wstring library_file(int items) {
  const auto path = std::filesystem::temp_directory_path() / ("tree_bench_" + std::to_string(items) + ".bin");
  const std::wstring file = ci::utf8_to_wide(path.string());
  TreeLibraryModel<LibraryBoundary> writer;
  writer.Init(L"Boundaries", {{L"User", file, false}});
  for (int s = 0; s < 100; ++s) {
    writer.Select(writer.FileNodes()[0]);
    writer.AddNode(named(L"Folder " + std::to_wstring(s)), true);
    for (int i = 0; i < items / 100; ++i) writer.AddNode(named(L"Boundary " + std::to_wstring(i)), false);
  }
  writer.SaveLibrary(0, L"");
  return file;
}

// A tree control in a frame over a saved library of 10,000 items; none when
// there is no display.
struct MirrorFixture {
  explicit MirrorFixture(benchmark::State& state) {
    if (!start_toolkit()) {
      state.SkipWithError("no display");
      return;
    }
    file = library_file(10000);
    frame = new wxFrame(nullptr, wxID_ANY, "bench");
    tree = new VexalTreeLibrary<LibraryBoundary>(frame, wxID_ANY, false);
  }
  ~MirrorFixture() { delete frame; }
  std::wstring file;
  wxFrame* frame = nullptr;
  VexalTreeLibrary<LibraryBoundary>* tree = nullptr;
};

// The control rebuilt from a loaded model, as after a load or a replacing
// import: every item made again.
void MirrorLibrary(benchmark::State& state) {
  MirrorFixture f(state);
  if (!f.tree) return;
  f.tree->GetModel().Init(L"Boundaries", {{L"User", f.file, false}});
  for (auto _ : state) f.tree->TreeReset();
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(MirrorLibrary)->Unit(benchmark::kMillisecond);

// Opening the library: the file read, then mirrored.
void LoadAndMirrorLibrary(benchmark::State& state) {
  MirrorFixture f(state);
  if (!f.tree) return;
  for (auto _ : state) f.tree->GetModel().Init(L"Boundaries", {{L"User", f.file, false}});
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(LoadAndMirrorLibrary)->Unit(benchmark::kMillisecond);

void EditMirroredLibrary(benchmark::State& state) {
  MirrorFixture f(state);
  if (!f.tree) return;
  auto& model = f.tree->GetModel();
  model.Init(L"Boundaries", {{L"User", f.file, false}});
  const auto folder = model.FileNodes()[0]->children.at(50);
  for (auto _ : state) {
    model.Select(folder);
    model.AddNode(named(L"Added"), false);
    state.PauseTiming();
    model.RemoveSelected();
    state.ResumeTiming();
  }
}
BENCHMARK(EditMirroredLibrary)->Unit(benchmark::kMicrosecond);

}  // namespace
