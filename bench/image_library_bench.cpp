// A project library of 16 RGBA pictures of 1024 x 1024 (64 MB of pixels)
// written to and read from both archive kinds: time, bytes per second and
// the size of the stored form ("bytes" counter).
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/archive/portable_archives.h"
#include "engine/core/image/image_library.h"

namespace {

using ci::image::ImageLibraryOGL;

const ImageLibraryOGL& Library() {
  static ImageLibraryOGL* lib = [] {
    auto* l = new ImageLibraryOGL(false);
    std::vector<std::uint8_t> px(std::size_t(1024) * 1024 * 4);
    for (int i = 0; i < 16; ++i) {
      for (std::size_t k = 0; k < px.size(); ++k) px[k] = static_cast<std::uint8_t>(k * 31 + i);
      ci::image::bmp_image img;
      img.set(ci::image::kPixelFormatRGBA, 1, 1024, 1024, px.data());
      l->Add(img, {i, 4 << 20, "texture" + std::to_string(i) + ".png"}, false);
    }
    return l;
  }();
  return *lib;
}

template <class OA>
std::string Save(const ImageLibraryOGL& lib) {
  std::ostringstream os(std::ios::binary);
  OA oa(os);
  oa << lib;
  return os.str();
}

// Counts what the archive writes and keeps nothing: the figure is the
// archive's own cost, not that of growing a string.
class CountingBuf : public std::streambuf {
 public:
  std::size_t count = 0;

 protected:
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) ++count;
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char*, std::streamsize n) override {
    count += static_cast<std::size_t>(n);
    return n;
  }
};

template <class OA>
void BM_SaveLibrary(benchmark::State& state) {
  const ImageLibraryOGL& lib = Library();
  std::size_t bytes = 0;
  for (auto _ : state) {
    CountingBuf buf;
    std::ostream os(&buf);
    {
      OA oa(os);
      oa << lib;
    }
    bytes = buf.count;
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

template <class OA, class IA>
void BM_LoadLibrary(benchmark::State& state) {
  const std::string s = Save<OA>(Library());
  for (auto _ : state) {
    std::istringstream is(s, std::ios::binary);
    IA ia(is);
    ImageLibraryOGL lib;
    ia >> lib;
    benchmark::DoNotOptimize(lib.GetEntries().data());
  }
  state.counters["bytes"] = static_cast<double>(s.size());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(s.size()));
}

BENCHMARK_TEMPLATE(BM_SaveLibrary, ci::archive::binary_oarchive)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_LoadLibrary, ci::archive::binary_oarchive, ci::archive::binary_iarchive)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_SaveLibrary, ci::archive::text_oarchive)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_LoadLibrary, ci::archive::text_oarchive, ci::archive::text_iarchive)
    ->Unit(benchmark::kMillisecond);

}  // namespace
