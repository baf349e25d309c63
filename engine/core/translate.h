// The lookup of user-visible texts in the current language. The application
// installs its catalog lookups once at start-up; until then, and whenever no
// translator is installed, a text comes back as itself (UTF-8 to wide).
//
// Two hooks exist: the narrow one for the engine's UTF-8 texts and the wide
// one for texts already held as wide strings. Results are returned by value,
// so they stay valid however many further lookups follow, on any thread.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>

namespace ci {

using Translator = std::function<std::wstring(const char* text)>;
using WideTranslator = std::function<std::wstring(const wchar_t* text)>;

// The translated text. A null text gives an empty string.
std::wstring translate(const char* text);
std::wstring translate(const wchar_t* text);
inline std::wstring translate(std::nullptr_t) { return {}; }

// Marks a text that a helper translates later (a choice label in a list of
// pairs, a caption passed on among others): the text is unchanged, and the
// catalog extraction (scripts/update-catalogs) finds it by this name.
constexpr const char* catalog_text(const char* text) { return text; }

// The translated text with its n-th "%s" replaced by the n-th argument (the
// arguments are not searched again; placeholders left over stay).
std::wstring translate_filled(const char* text, std::initializer_list<std::wstring> arguments);

// Install the translator of each hook; an empty function restores the
// identity. Safe to call while other threads translate.
void set_translator(Translator translator);
void set_wide_translator(WideTranslator translator);

}  // namespace ci
