#include "engine/core/memory_headroom.h"

#include <sys/mman.h>

namespace ci {

bool has_memory_headroom(std::size_t bytes) {
  if (bytes == 0) return true;
  void* room = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (room == MAP_FAILED) return false;
  ::munmap(room, bytes);
  return true;
}

}  // namespace ci
