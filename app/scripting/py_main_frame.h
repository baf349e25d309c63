// The binding behind the script object MainFrame: it holds the main window's
// operations (not owned), the script's folder and the closed flag that "Stop
// script" and close() set. Shared by the batch context and the script objects.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <atomic>
#include <string>

#include "app/scripting/main_frame_operations.h"

namespace Ombrelquasite {

class PyMainFrame {
 public:
  // Takes a reference to the module (for AnyHolder objects); call with the GIL.
  PyMainFrame(PyObject* module, MainFrameOperations* frame, std::string script_folder);
  ~PyMainFrame();
  PyMainFrame(const PyMainFrame&) = delete;
  PyMainFrame& operator=(const PyMainFrame&) = delete;

  void SetClosed() { closed_ = true; }
  bool Closed() const { return closed_; }
  PyObject* Module() const { return module_; }
  MainFrameOperations& Frame() const { return *frame_; }
  const std::string& ScriptFolder() const { return script_folder_; }

  // The common start of a method: wait for tasks, then false when closed.
  bool Begin();
  void SwitchToPage(int page);
  // Tries script folder + "/" + path silently, then the path as given.
  template <typename Op>
  bool FolderFirst(const std::string& path, Op op);
  std::string Relative(const std::string& path) const;

 private:
  PyObject* module_;
  MainFrameOperations* frame_;
  std::string script_folder_;
  std::atomic<bool> closed_{false};
};

template <typename Op>
bool PyMainFrame::FolderFirst(const std::string& path, Op op) {
  bool verbose = frame_->Verbose();
  frame_->SetVerbose(false);
  bool ok = op(script_folder_ + "/" + path);
  frame_->SetVerbose(verbose);
  if (!ok) ok = op(path);
  frame_->SetVerbose(verbose);
  return ok;
}

}  // namespace Ombrelquasite
