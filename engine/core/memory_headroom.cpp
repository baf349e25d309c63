#include "engine/core/memory_headroom.h"

#include <sys/mman.h>

#include <algorithm>

namespace ci {

bool has_memory_headroom(std::size_t bytes) {
  if (bytes == 0) return true;
  void* room = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (room == MAP_FAILED) return false;
  ::munmap(room, bytes);
  return true;
}

namespace {

constexpr std::size_t kMegabyte = std::size_t{1} << 20;
constexpr std::size_t kWriterRoom = 16 * kMegabyte;
constexpr std::size_t kPerPage = kMegabyte;
constexpr std::size_t kBytesPerPicturePixel = 12;
// No picture is larger than an address space could hold.
constexpr std::size_t kMostPixels = std::size_t{1} << 30;

}  // namespace

std::size_t pdf_page_headroom(std::size_t largestPicturePixels) {
  return kWriterRoom + std::min(largestPicturePixels, kMostPixels) * kBytesPerPicturePixel;
}

std::size_t pdf_step_headroom(std::size_t largestPicturePixels, int pages) {
  return pdf_page_headroom(largestPicturePixels) + static_cast<std::size_t>(std::max(pages, 1)) * kPerPage;
}

}  // namespace ci
