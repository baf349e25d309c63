#include "app/startup/message_catalogs.h"

#include <wx/intl.h>
#include <wx/translation.h>

#include <langinfo.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "engine/core/text_codec.h"
#include "engine/core/translate.h"

namespace Ombrelquasite {
namespace {

// The catalogs of the program and its widgets, as one list.
constexpr const char* kCatalogList =
    "wxVexalSoftware1App.mo ombrelquasite.mo ci.mo wxVexalAboutDlg.mo wxVexalConstructionMaterialsPanel.mo "
    "wxVexalBoundaryPanel.mo wxVexalGraph2DPrimitivesPanel.mo wxVexalSectionLinesDlg2.mo "
    "wxVexalConstructionLayersDlg.mo wxVexalImportDXFDlg.mo wxVexalISOSurfaceResistance.mo "
    "wxVexalTreeLibrary.mo wxVexalSpEditor.mo wxVexalConstructionMaterials2.mo wxVexalImageLibraryDlg.mo";

std::vector<std::string> split_domains() {
  std::vector<std::string> out;
  std::istringstream words(kCatalogList);
  for (std::string w; words >> w;) {
    if (w.size() > 3 && w.compare(w.size() - 3, 3, ".mo") == 0) w.resize(w.size() - 3);
    out.push_back(w);
  }
  return out;
}

std::wstring lookup(const wxString& text) {
  if (const wxTranslations* t = wxTranslations::Get()) {
    if (const wxString* found = t->GetTranslatedString(text)) return found->ToStdWstring();
  }
  return {};
}

// The toolkit's own texts (GTK's stock buttons, its file and print dialogs)
// come from the C library's message catalogs, which answer in the language
// LANGUAGE names unless the messages locale is "C" (the toolkit leaves it
// there). A UTF-8 C locale is on every system, whatever locales the user
// generated, so that Italian chosen in the settings reaches those texts.
void use_toolkit_language(const std::string& language) {
  if (toolkit_language_for(language) == wxLANGUAGE_DEFAULT) return;  // not one of ours: the system's
  const std::string code = language.substr(0, language.find('_'));
  ::setenv("LANGUAGE", (language + ":" + code).c_str(), 1);
  const char* current = std::setlocale(LC_MESSAGES, nullptr);
  if (current && std::strcmp(current, "C") != 0 && std::strcmp(current, "POSIX") != 0) return;
  for (const char* name : {"C.UTF-8", "C.utf8"})
    if (std::setlocale(LC_MESSAGES, name)) return;
}

// The folder the catalogs were last loaded from.
std::string& catalog_folder_in_use() {
  static std::string folder;
  return folder;
}

// The entries (untranslated, translated) of a compiled catalog file; none
// when it cannot be read or is no catalog. Plural and context entries are
// left out: no label is one.
std::vector<std::pair<std::string, std::string>> read_compiled_catalog(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  auto word = [&](std::size_t at, bool swapped, std::uint32_t& out) {
    if (at + 4 > bytes.size()) return false;
    std::uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    out = swapped ? __builtin_bswap32(v) : v;
    return true;
  };
  std::vector<std::pair<std::string, std::string>> entries;
  std::uint32_t magic = 0, count = 0, originals = 0, translations = 0;
  if (!word(0, false, magic) || (magic != 0x950412deu && magic != 0xde120495u)) return entries;
  const bool swapped = magic == 0xde120495u;
  if (!word(8, swapped, count) || !word(12, swapped, originals) || !word(16, swapped, translations)) return entries;
  auto text = [&](std::uint32_t table, std::uint32_t i, std::string& out) {
    std::uint32_t length = 0, offset = 0;
    if (!word(std::size_t(table) + 8u * i, swapped, length) || !word(std::size_t(table) + 8u * i + 4, swapped, offset) ||
        std::size_t(offset) + length > bytes.size())
      return false;
    out.assign(bytes.data() + offset, length);
    return true;
  };
  for (std::uint32_t i = 0; i < count && i < bytes.size() / 8; ++i) {
    std::string id, translated;
    if (!text(originals, i, id) || !text(translations, i, translated)) break;
    if (id.empty() || translated.empty() || id.find('\0') != std::string::npos || id.find('\x04') != std::string::npos)
      continue;
    entries.emplace_back(std::move(id), std::move(translated));
  }
  return entries;
}

// The English texts of the program's catalogs and, for each Italian text,
// the English one it translates (the first one when two share it).
struct LabelCatalog {
  std::set<std::wstring> english;
  std::map<std::wstring, std::wstring> englishOfItalian;
};

const LabelCatalog& label_catalog() {
  static const LabelCatalog catalog = [] {
    LabelCatalog c;
    for (const std::string& domain : catalog_domains())
      for (const auto& [id, italian] :
           read_compiled_catalog(catalog_folder_in_use() + "/it_IT/LC_MESSAGES/" + domain + ".mo")) {
        c.english.insert(ci::utf8_to_wide(id));
        c.englishOfItalian.emplace(ci::utf8_to_wide(italian), ci::utf8_to_wide(id));
      }
    return c;
  }();
  return catalog;
}

}  // namespace

const std::vector<std::string>& catalog_domains() {
  static const std::vector<std::string> domains = split_domains();
  return domains;
}

int toolkit_language_for(const std::string& language) {
  if (language == "en_US") return wxLANGUAGE_ENGLISH;
  if (language == "it_IT") return wxLANGUAGE_ITALIAN_ITALY;
  return wxLANGUAGE_DEFAULT;
}

std::vector<std::string> LoadCatalogs(const std::string& language, const std::string& catalog_folder) {
  if (!catalog_folder.empty()) {
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(wxString::FromUTF8(catalog_folder));
    catalog_folder_in_use() = catalog_folder;
  }
  auto* translations = new wxTranslations();
  translations->SetLanguage(static_cast<wxLanguage>(toolkit_language_for(language)));
  translations->AddStdCatalog();
  std::vector<std::string> loaded;
  for (const std::string& domain : catalog_domains()) {
    // True is also the answer when the texts need no catalog (English).
    const wxString name = wxString::FromUTF8(domain);
    if (translations->AddCatalog(name) && translations->IsLoaded(name)) loaded.push_back(domain);
  }
  wxTranslations::Set(translations);  // owns it; replaces an earlier set
  use_toolkit_language(language);
  return loaded;
}

std::wstring translate_wide_text(const wchar_t* text) {
  if (!text) return {};
  std::wstring found = lookup(wxString(text));
  return found.empty() ? std::wstring(text) : found;
}

std::wstring translate_narrow_text(const char* text) {
  if (!text) return {};
  const std::wstring wide = ci::utf8_to_wide(text);
  std::wstring found = lookup(wxString(wide));
  return found.empty() ? wide : found;
}

std::wstring label_in_current_language(const std::wstring& label) {
  const LabelCatalog& catalog = label_catalog();
  // The text as it is, then without a trailing ":", " #" or number.
  std::size_t end = label.size();
  while (true) {
    const std::wstring core = label.substr(0, end);
    if (catalog.english.count(core)) return translate_wide_text(core.c_str()) + label.substr(end);
    if (const auto it = catalog.englishOfItalian.find(core); it != catalog.englishOfItalian.end())
      return translate_wide_text(it->second.c_str()) + label.substr(end);
    std::size_t cut = end;
    while (cut > 0 && (label[cut - 1] == L':' || label[cut - 1] == L'#' || label[cut - 1] == L' ' ||
                       (label[cut - 1] >= L'0' && label[cut - 1] <= L'9')))
      --cut;
    if (cut == end || cut == 0) return label;
    end = cut;
  }
}

void install_translation_hooks() {
  ci::set_wide_translator(translate_wide_text);
  ci::set_translator(translate_narrow_text);
}

void use_classic_number_format() { std::setlocale(LC_NUMERIC, "C"); }

namespace {

bool character_type_is_utf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

}  // namespace

bool ensure_utf8_character_type() {
  if (character_type_is_utf8()) return true;
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
    if (std::setlocale(LC_CTYPE, name) && character_type_is_utf8()) return true;
  return false;
}

}  // namespace Ombrelquasite
