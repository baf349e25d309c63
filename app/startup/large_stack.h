// The program's own thread with a large stack: the window and everything
// it runs (the embedded interpreter included) run there, so that a script
// may recurse as deep as its recursion limit allows without overflowing
// the stack (the process's first thread gets the system's few megabytes).
#pragma once

#include <cstddef>
#include <functional>

namespace Ombrelquasite {

// The stack the program's thread gets: the address space is reserved, the
// memory taken only as it is used.
inline constexpr std::size_t kProgramStackSize = std::size_t(256) << 20;

// Runs `body` on a new thread whose stack holds `bytes` (below it a guard
// that faults), waits for it and answers its result; an exception it
// throws is thrown here. Where no such thread can be made, `body` runs on
// the caller's thread.
int run_with_stack(std::size_t bytes, const std::function<int()>& body);

}  // namespace Ombrelquasite
