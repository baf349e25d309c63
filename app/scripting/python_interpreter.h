// The embedded interpreter: started once with the program's module registered
// and an isolated configuration (no user site, no environment variables, no
// signal handlers of its own), finalised when this object goes. Owned by the
// application for its whole life; script code runs on the thread that made it.
#pragma once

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

}  // namespace Ombrelquasite
