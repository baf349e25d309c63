#include "engine/core/memory_headroom.h"

#include <pthread.h>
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
// A new arena's bookkeeping and first pages took 8 MB; large-page
// alignment maps up to twice a block for a moment.
constexpr std::size_t kThreadAllocatorRoom = 32 * kMegabyte;
constexpr std::size_t kUsualThreadStack = 8 * kMegabyte;

}  // namespace

std::size_t pdf_page_headroom(std::size_t largestPicturePixels) {
  return kWriterRoom + std::min(largestPicturePixels, kMostPixels) * kBytesPerPicturePixel;
}

std::size_t pdf_step_headroom(std::size_t largestPicturePixels, int pages) {
  return pdf_page_headroom(largestPicturePixels) + static_cast<std::size_t>(std::max(pages, 1)) * kPerPage;
}

std::size_t thread_start_headroom() {
  std::size_t stack = kUsualThreadStack;
  pthread_attr_t attributes;
  if (pthread_getattr_default_np(&attributes) == 0) {
    std::size_t size = 0;
    if (pthread_attr_getstacksize(&attributes, &size) == 0 && size > 0) stack = size;
    pthread_attr_destroy(&attributes);
  }
  return stack + kThreadAllocatorRoom;
}

}  // namespace ci
