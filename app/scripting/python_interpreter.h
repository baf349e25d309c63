// The embedded interpreter: started once with the program's module registered
// and an isolated configuration (no user site, no environment variables, no
// signal handlers of its own), finalised when this object goes. Owned by the
// application for its whole life; script code runs on the thread that made it.
//
// The interpreter's recursion limit is kept within what that thread's stack
// holds (sys.setrecursionlimit takes at most that, with a warning), and the
// threads scripts start get a stack as large, so that no script recursing
// through the interpreter's C code can overflow a stack. At its end the
// interpreter is finalised only when no thread a script started is still
// alive: such a thread would run (and print, and call the program) while
// the interpreter and the window are taken down.
//
// Scripts cannot fork the program (os.fork and os.forkpty refuse): the copy
// would run the window's code and write the project a second time.
#pragma once

#include <cstddef>
#include <string>

namespace Ombrelquasite {

class PythonInterpreter {
 public:
  // Throws std::runtime_error when the interpreter is already running or fails to start.
  PythonInterpreter();
  ~PythonInterpreter();
  PythonInterpreter(const PythonInterpreter&) = delete;
  PythonInterpreter& operator=(const PythonInterpreter&) = delete;
};

// The deepest recursion limit a stack of `bytes` holds: the interpreter's
// default on a default stack, proportionally more on a larger one.
int recursion_limit_for_stack(std::size_t bytes);
// The size of the calling thread's stack (0 when it cannot be told).
std::size_t current_thread_stack_size();

// Whether the caller runs on the interpreter's thread or on the script
// thread, the threads where script code may reach the program (not the
// threads scripts start).
bool on_interpreter_thread();
// Marks the calling thread as the one that runs scripts for the program
// (ScriptThread), for as long as it lives.
void mark_script_thread();
// True once the interpreter's owner began to end it: scripts reach the
// program no more.
bool interpreter_ending();
// True in a copy of the process that fork() made (a script reaching fork
// around its refusal): the copy must not reach the window or the project.
bool in_forked_child();

// Runs code the program wrote (never a script's) in "__main__", holding
// the GIL; false when it raised. The error is cleared, never printed: the
// interpreter's printing of SystemExit (a script's object may raise it)
// would end the process.
bool run_program_code(const char* code);

}  // namespace Ombrelquasite
