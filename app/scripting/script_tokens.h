// The opaque hand-over of program values into the scripting module's types.
// A type's constructor takes a 4-byte "buffer"; only tokens the program put in
// this registry mean anything, so bytes a script forges never reach memory:
// an unknown or stale token is refused. The registry owns a share (or a copy)
// of each value until the token is released. Used only under the GIL.
#pragma once

#include <boost/any.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace Ombrelquasite {

class PyMainFrame;
class PySimulator;

// The output target of a StreamRedirector object: one UTF-8 text per call.
using ScriptStreamRedirector = std::function<void(const std::string&)>;

using ScriptToken = std::uint32_t;
inline constexpr std::size_t kScriptTokenSize = sizeof(ScriptToken);

using ScriptTokenValue = std::variant<std::shared_ptr<ScriptStreamRedirector>, boost::any,
                                      std::shared_ptr<PyMainFrame>, std::shared_ptr<PySimulator>>;

// Registers a value and answers its token (never 0, never reused).
ScriptToken register_script_value(ScriptTokenValue value);
void release_script_value(ScriptToken token);
// The value of a live token, or nothing.
const ScriptTokenValue* find_script_value(ScriptToken token);
// The token read from a buffer of exactly kScriptTokenSize bytes, or nothing.
std::optional<ScriptToken> token_from_bytes(const char* bytes, std::size_t size);
std::string token_bytes(ScriptToken token);

// Keeps a value registered for the length of one hand-over.
class ScopedScriptToken {
 public:
  explicit ScopedScriptToken(ScriptTokenValue value) : token_(register_script_value(std::move(value))) {}
  ~ScopedScriptToken() { release_script_value(token_); }
  ScopedScriptToken(const ScopedScriptToken&) = delete;
  ScopedScriptToken& operator=(const ScopedScriptToken&) = delete;
  ScriptToken token() const { return token_; }
  std::string bytes() const { return token_bytes(token_); }

 private:
  ScriptToken token_;
};

}  // namespace Ombrelquasite
