// Texts shown by windows: English UTF-8 keys looked up in the message
// catalogs (through the engine's translation hook, which the application
// points at the toolkit's catalogs).
#pragma once

#include <wx/string.h>

#include "engine/core/translate.h"

namespace VexalmorinthapelWidgets {

inline wxString ui_text(const char* utf8) { return wxString(ci::translate(utf8)); }

}  // namespace VexalmorinthapelWidgets
