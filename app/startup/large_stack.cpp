#include "app/startup/large_stack.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace Ombrelquasite {
namespace {

// A stack of `bytes` (rounded up to pages) with a guard below it into which
// an overflow faults instead of writing into whatever lies below; the
// attributes of a thread on it. False, nothing kept, where it cannot be had.
struct GuardedStack {
  void* memory = nullptr;
  std::size_t mapped = 0;
  pthread_attr_t attributes{};
  bool ready = false;

  explicit GuardedStack(std::size_t bytes) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    bytes = (bytes + page - 1) / page * page;
    const std::size_t guard = 16 * page;
    memory = mmap(nullptr, bytes + guard, PROT_READ | PROT_WRITE,
                  MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (memory == MAP_FAILED) {
      memory = nullptr;
      return;
    }
    mapped = bytes + guard;
    pthread_attr_init(&attributes);
    ready = mprotect(memory, guard, PROT_NONE) == 0 &&
            pthread_attr_setstack(&attributes, static_cast<char*>(memory) + guard, bytes) == 0;
    if (!ready) {
      pthread_attr_destroy(&attributes);
      Unmap();
    }
  }
  ~GuardedStack() {
    if (ready) pthread_attr_destroy(&attributes);
    Unmap();
  }
  // The memory stays mapped for a thread that still runs on it.
  void* Keep() { return std::exchange(memory, nullptr); }
  void Unmap() {
    if (memory) munmap(memory, mapped);
    memory = nullptr;
  }
  GuardedStack(const GuardedStack&) = delete;
  GuardedStack& operator=(const GuardedStack&) = delete;
};

// The thread owns its body: a detached thread may outlive its handle.
void* run_body(void* argument) {
  std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(argument));
  (*body)();
  return nullptr;
}

}  // namespace

std::size_t program_stack_size(std::size_t limit) {
  constexpr std::size_t kSmallest = std::size_t(8) << 20;
  if (limit == 0 || limit / 32 >= kProgramStackSize) return kProgramStackSize;
  return std::max(limit / 32, kSmallest);
}

std::size_t program_stack_size() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return program_stack_size(0);
  return program_stack_size(static_cast<std::size_t>(limit.rlim_cur));
}

LargeStackThread::LargeStackThread(std::size_t bytes, std::function<void()> body) {
  auto owned = std::make_unique<std::function<void()>>(std::move(body));
  GuardedStack stack(bytes);
  if (stack.ready && pthread_create(&thread_, &stack.attributes, run_body, owned.get()) == 0) {
    (void)owned.release();
    started_ = true;
    mapped_ = stack.mapped;
    memory_ = stack.Keep();
    return;
  }
  started_ = pthread_create(&thread_, nullptr, run_body, owned.get()) == 0;
  if (started_) (void)owned.release();
}

LargeStackThread::~LargeStackThread() { Join(); }

void LargeStackThread::Join() {
  if (!started_) return;
  pthread_join(thread_, nullptr);
  started_ = false;
  if (memory_) munmap(memory_, mapped_);
  memory_ = nullptr;
}

void LargeStackThread::Detach() {
  if (!started_) return;
  pthread_detach(thread_);
  started_ = false;
  // The stack stays mapped: the thread may still run on it.
  memory_ = nullptr;
}

}  // namespace Ombrelquasite
