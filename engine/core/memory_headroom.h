// Room left for a step that allocates through libraries which do not
// survive a failed allocation (the toolkit's images, the graphics driver's
// threads and compiled shaders, the PDF writer): asked before the step, so
// that it is refused with a message instead of ending the program.
#pragma once

#include <cstddef>

namespace ci {

// Whether `bytes` more of address space can be had now: reserved and given
// back at once (no page is touched, so it costs nothing where memory is
// plentiful). An address-space limit (ulimit -v) that leaves less answers
// false.
bool has_memory_headroom(std::size_t bytes);

// What a report's pictures may take beyond the project: the graphics
// driver's threads and code, one full-page picture and its copies.
inline constexpr std::size_t kPictureStepHeadroom = std::size_t{256} << 20;

// What one step of a report's making may take beyond what the report
// holds (a tag's text and tables measured by the toolkit, whose font library
// ends the program when an allocation or a thread of its own fails); a
// picture asks for its own room.
inline constexpr std::size_t kReportStepHeadroom = std::size_t{64} << 20;

// What one paint of the drawing canvas may take beyond what the canvas
// holds: a software graphics driver's scene for the window and the code it
// compiles for a state it has not drawn before.
inline constexpr std::size_t kPaintHeadroom = std::size_t{64} << 20;

// Below this room a paint or a task's thread may exhaust memory where the
// driver or the allocator does not survive it: the project's unsaved
// changes are kept on disk before either starts.
inline constexpr std::size_t kKeepChangesFirstRoom = std::size_t{256} << 20;

// What writing a report's PDF takes beyond the project, no graphics driver
// involved: the writer's working room, a little for each page, and the
// largest picture (`largestPicturePixels`) at 12 bytes a pixel: decoded
// from its stored form, the writer's surface of it and its compressed copy.
std::size_t pdf_page_headroom(std::size_t largestPicturePixels);
std::size_t pdf_step_headroom(std::size_t largestPicturePixels, int pages);

// What starting a thread takes: its stack (the size new threads get) and
// the allocator's first blocks for it (an arena of its own, in large pages).
// The allocator faults and the OpenMP runtime ends the program when a new
// thread's first allocations fail, so work that can as well run on the
// calling thread starts a thread only where this room is.
std::size_t thread_start_headroom();

}  // namespace ci
