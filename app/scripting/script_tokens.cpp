/*
 * Keeps program values in one process-wide map under 32-bit numbers, and copies such a number to
 * and from raw bytes in the machine's own byte order. A number read from bytes still has to be
 * looked up before it leads to a value.
 */
#include "app/scripting/script_tokens.h"

#include <cstring>
#include <functional>
#include <unordered_map>

namespace Ombrelquasite {
namespace {

struct Registry {
  std::unordered_map<ScriptToken, ScriptTokenValue> values;
  ScriptToken next = 1;
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

ScriptToken register_script_value(ScriptTokenValue value) {
  Registry& r = registry();
  ScriptToken t = r.next++;
  if (r.next == 0) r.next = 1;  // wrapped after four billion hand-overs: 0 stays invalid
  r.values[t] = std::move(value);
  return t;
}

void release_script_value(ScriptToken token) { registry().values.erase(token); }

const ScriptTokenValue* find_script_value(ScriptToken token) {
  auto& v = registry().values;
  auto it = v.find(token);
  // The pointer leads into the map: later registrations leave it valid, the release of this token
  // does not.
  return it == v.end() ? nullptr : &it->second;
}

std::optional<ScriptToken> token_from_bytes(const char* bytes, std::size_t size) {
  if (!bytes || size != kScriptTokenSize) return std::nullopt;
  ScriptToken t;
  std::memcpy(&t, bytes, sizeof t);
  return t;
}

std::string token_bytes(ScriptToken token) {
  std::string b(kScriptTokenSize, '\0');
  std::memcpy(b.data(), &token, sizeof token);
  return b;
}

}  // namespace Ombrelquasite
