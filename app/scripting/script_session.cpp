#include "app/scripting/script_session.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "app/scripting/main_frame_operations.h"
#include "engine/core/text_codec.h"

namespace Ombrelquasite {
namespace {

// Marks a run for its length, also when it ends by an exception.
class RunGuard {
 public:
  explicit RunGuard(bool& flag) : flag_(flag) { flag_ = true; }
  ~RunGuard() { flag_ = false; }

 private:
  bool& flag_;
};

}  // namespace

ScriptSession::ScriptSession(ScriptOutput output, MainFrameOperations* frame)
    : output_(std::move(output)), frame_(frame) {}

ScriptSession::~ScriptSession() = default;

// A run started while a script waits inside a MainFrame call would destroy
// that script's context under it.
bool ScriptSession::Refused() {
  if (!running_) return false;
  if (output_) output_(L"A script is already running: wait for it to end or stop it.\n");
  return true;
}

std::unique_ptr<PythonBatchContext> ScriptSession::MakeContext(const std::string& path) {
  try {
    return std::make_unique<PythonBatchContext>(output_, path, frame_);
  } catch (const std::runtime_error& e) {
    // The host stays usable; the user learns why nothing ran.
    if (output_) output_(ci::utf8_to_wide(e.what()) + L": the script cannot be started.\n");
    return nullptr;
  }
}

bool ScriptSession::RunScriptFile(const std::wstring& path) {
  const std::string narrow = ci::wide_to_utf8(path);
  std::ifstream in(narrow, std::ios::binary);
  if (!in) return false;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  if (Refused()) return false;
  current_.reset();
  current_ = MakeContext(narrow);
  if (!current_) return false;
  RunGuard guard(running_);
  frame_->EnableGui(6);
  current_->Run(ci::utf8_to_wide(text));
  frame_->EnableGui(5);
  return true;
}

bool ScriptSession::RunCode(const std::wstring& code) {
  if (Refused()) return false;
  current_.reset();
  auto context = MakeContext(std::string());
  if (!context) return false;
  RunGuard guard(running_);
  return context->Run(code);
}

void ScriptSession::Stop() {
  if (current_) current_->SetClosed();
}

}  // namespace Ombrelquasite
