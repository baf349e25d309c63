#include "app/startup/large_stack.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <exception>

namespace Ombrelquasite {
namespace {

struct StackCall {
  const std::function<int()>* body = nullptr;
  int result = 0;
  std::exception_ptr error;
};

void* run_call(void* argument) {
  auto* call = static_cast<StackCall*>(argument);
  try {
    call->result = (*call->body)();
  } catch (...) {
    call->error = std::current_exception();
  }
  return nullptr;
}

}  // namespace

int run_with_stack(std::size_t bytes, const std::function<int()>& body) {
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  bytes = (bytes + page - 1) / page * page;
  const std::size_t guard = 16 * page;
  void* memory = mmap(nullptr, bytes + guard, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  if (memory == MAP_FAILED) return body();
  // The stack grows down into the guard: an overflow faults instead of
  // writing into whatever lies below.
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  if (mprotect(memory, guard, PROT_NONE) != 0 ||
      pthread_attr_setstack(&attributes, static_cast<char*>(memory) + guard, bytes) != 0) {
    // No guard, or a thread that would take the default stack: the body
    // runs here, as when the memory could not be had.
    pthread_attr_destroy(&attributes);
    munmap(memory, bytes + guard);
    return body();
  }
  StackCall call;
  call.body = &body;
  pthread_t thread;
  const bool started = pthread_create(&thread, &attributes, run_call, &call) == 0;
  pthread_attr_destroy(&attributes);
  if (started) pthread_join(thread, nullptr);
  munmap(memory, bytes + guard);
  if (!started) return body();
  if (call.error) std::rethrow_exception(call.error);
  return call.result;
}

}  // namespace Ombrelquasite
