// The program's languages: the catalog domains, the toolkit language of a
// settings language, loading the message catalogs of one language from the
// folder beside the program, and the two translators of the engine's hooks.
//
// Catalogs are loaded once, on the GUI thread, before any worker exists, and
// never change afterwards; the translators only read them, so workers may
// translate freely. No toolkit locale is set up (that would need the
// system's own locale for the language to be installed): numbers keep the
// classic "C" form whatever the language.
#pragma once

#include <string>
#include <vector>

namespace Ombrelquasite {

// The catalog domains in load order.
const std::vector<std::string>& catalog_domains();

// "en_US": the toolkit's generic English; "it_IT": Italian (Italy); any
// other text: the toolkit's default (the system's language).
int toolkit_language_for(const std::string& language);

// Makes the catalogs of the language current: every domain found in
// catalog_folder/<language>/LC_MESSAGES/<domain>.mo (or the toolkit's other
// usual places) is loaded in list order; missing ones are skipped without a
// word, as is the toolkit's own catalog ("wxstd", Debian's wx3.2-i18n). The
// toolkit's native texts (GTK's buttons and dialogs) are switched to the
// language too when it is one of ours. Returns the
// domains loaded.
std::vector<std::string> LoadCatalogs(const std::string& language, const std::string& catalog_folder);

// The translation of a text in the loaded catalogs (any domain), or the text
// itself. Narrow texts are UTF-8. A null text gives an empty string.
std::wstring translate_wide_text(const wchar_t* text);
std::wstring translate_narrow_text(const char* text);

// A label that the program once wrote in either of its languages (result
// descriptors kept in a project file carry the language of the session that
// ran them) in the language of the loaded catalogs: the English text it
// stands for is found as it is or through the Italian catalogs in
// catalog_folder/it_IT/LC_MESSAGES (read once, on first use), and
// translated. A trailing ":", " #" or number (" 1") is kept as it is. A text
// neither language knows is given back unchanged.
std::wstring label_in_current_language(const std::wstring& label);

// Installs the two translators into the engine's hooks (ci::translate).
void install_translation_hooks();

// Makes the process write and read numbers with a decimal point whatever the
// language (the numeric category of the C library's locale becomes "C").
// The application calls it once the toolkit has started, since starting the
// toolkit sets the whole locale from the environment.
void use_classic_number_format();

// Makes the character type of the C library's locale UTF-8 when the
// environment left it on another encoding (the "C" locale of a bare
// session): narrow texts then carry every character, so pictures and
// projects under non-ASCII paths are found. The environment's own UTF-8
// locale is kept; otherwise "C.UTF-8" is taken. True when the character
// type is UTF-8 afterwards.
bool ensure_utf8_character_type();

}  // namespace Ombrelquasite
