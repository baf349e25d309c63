// Filling the numbered marks ("%1", "%2", ...) of a translated sentence, so
// that each language may order the pieces as it needs.
#pragma once

#include <cwchar>
#include <string>

namespace Ombrelquasite {

// `text` with `value` in place of the first `mark`; as it was without one.
inline std::wstring fill_mark(std::wstring text, const wchar_t* mark, const std::wstring& value) {
  if (const auto at = text.find(mark); at != std::wstring::npos) text.replace(at, std::wcslen(mark), value);
  return text;
}

}  // namespace Ombrelquasite
