// The lookup of user-visible texts in the current language. The application
// installs its catalog lookup once at start-up; until then, and whenever no
// translator is installed, a text comes back as itself (UTF-8 to wide).
#pragma once

#include <functional>
#include <string>

namespace ci {

using Translator = std::function<std::wstring(const char* text)>;

// The translated text, returned by value so that it stays valid however many
// further lookups follow, on any thread. A null text gives an empty string.
std::wstring translate(const char* text);

// Installs the translator used by translate(); an empty function restores
// the identity. Safe to call while other threads translate.
void set_translator(Translator translator);

}  // namespace ci
