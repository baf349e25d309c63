#include "app/startup/message_catalogs.h"

#include <wx/intl.h>
#include <wx/translation.h>

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <sstream>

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
  if (!catalog_folder.empty()) wxFileTranslationsLoader::AddCatalogLookupPathPrefix(wxString::FromUTF8(catalog_folder));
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
