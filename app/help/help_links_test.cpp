/*
 * Checks the path and link rules on plain strings first, then the help books of the build tree as
 * files on disk. The book tests run once per language and look at raw text through regular
 * expressions and substring searches, so the exact spelling of the markup matters to them. They
 * compare the pages with what the program itself offers: its visible settings and its script
 * functions. The settings test changes the process-wide catalogs and translators and has to put
 * them back for the tests that follow.
 */
#include "app/help/help_links.h"

#include "app/scripting/script_module.h"

#include <gtest/gtest.h>

#include <wx/init.h>

#include <filesystem>
#include <map>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "app/startup/message_catalogs.h"
#include "app/startup/settings.h"
#include "engine/core/parameter_descriptor.h"
#include "engine/core/text_codec.h"
#include "engine/core/translate.h"

namespace Ombrelquasite {
namespace {

namespace fs = std::filesystem;

TEST(HelpFolders, DocumentationAndFavouritesLieBelowTheProgramFolder) {
  EXPECT_EQ(documentation_folder(L"/opt/kb", "it_IT"), L"/opt/kb/Doc/it_IT/");
  EXPECT_EQ(help_book_paths(L"/opt/kb/Doc/en_US/"),
            (std::vector<std::wstring>{L"/opt/kb/Doc/en_US/kastrel_bindorn.hhp",
                                       L"/opt/kb/Doc/en_US/kastrel_bindorn_reference.hhp"}));
  const std::pair<FavouriteReport, const wchar_t*> cases[] = {
      {FavouriteReport::Areas, L"/opt/kb/Reports/Kastrelbindorn/it_IT/areas.xml"},
      {FavouriteReport::Boundary, L"/opt/kb/Reports/Kastrelbindorn/it_IT/boundary.xml"},
      {FavouriteReport::Isotherms, L"/opt/kb/Reports/Kastrelbindorn/it_IT/isotherms.xml"},
      {FavouriteReport::Viewport, L"/opt/kb/Reports/Kastrelbindorn/it_IT/viewport.xml"},
  };
  // One language is enough here, as the code only inserts it into the path.
  for (const auto& [report, path] : cases) EXPECT_EQ(favourite_report_path(L"/opt/kb", "it_IT", report), path);
}

TEST(HelpFolders, TheLanguageComesFromTheSettings) {
  Settings settings;
  ci::set_parameter("language", *settings.Group("localization"), std::string("it_IT"));
  EXPECT_EQ(settings_language(settings.parameters), "it_IT");
  ci::set_parameter("language", *settings.Group("localization"), std::string());
  EXPECT_EQ(settings_language(settings.parameters), "en_US");
  // Erased last, since the two steps before it write into this group.
  settings.parameters.erase("localization");
  EXPECT_EQ(settings_language(settings.parameters), "en_US");
}

TEST(HelpLinks, WebFoldersAndDocumentsOpenInTheBrowserOtherPagesAreFollowed) {
  const std::wstring program = L"/opt/kb";
  const std::wstring doc = L"/opt/kb/Doc/en_US/";
  // For a link the view follows, url is the href unchanged.
  struct Case {
    const wchar_t* href;
    bool browser;
    const wchar_t* url;
  } cases[] = {
      {L"http://example.org/a.htm", true, L"http://example.org/a.htm"},
      {L"https://example.org/", true, L"https://example.org/"},
      {L"/Samples/", true, L"file:///opt/kb/Samples/"},
      {L"manual.pdf", true, L"file:///opt/kb/Doc/en_US/manual.pdf"},
      {L"movie.flv", true, L"file:///opt/kb/Doc/en_US/movie.flv"},
      {L"model.skp", true, L"file:///opt/kb/Doc/en_US/model.skp"},
      {L"page.shtml", true, L"file:///opt/kb/Doc/en_US/page.shtml"},
      // Starts with "/" but is no folder: a document of the doc folder.
      {L"/guide.pdf", true, L"file:///opt/kb/Doc/en_US//guide.pdf"},
      {L"drawing.htm", false, L"drawing.htm"},
      {L"/x/page.htm", false, L"/x/page.htm"},
      {L"ref_settings.htm#snap", false, L"ref_settings.htm#snap"},
  };
  for (const Case& c : cases) {
    const LinkAction action = resolve_help_link(c.href, program, doc);
    EXPECT_EQ(action.browser, c.browser) << ci::wide_to_utf8(c.href);
    EXPECT_EQ(action.url, c.url) << ci::wide_to_utf8(c.href);
  }
}

// ---- the books themselves, as the build tree holds them

std::string read_text(const fs::path& path) {
  // Binary mode keeps the bytes as stored, so a carriage return survives on every platform and
  // read_project strips it itself.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

fs::path doc_folder(const std::string& language) { return fs::path(OMBREL_BINARY_DIR) / "Doc" / language; }

// The lines of a help project's section ("[FILES]") and its options.
struct HelpProject {
  // Keyed by the text before the first "=", as in "Default topic". A repeated key keeps its last
  // value.
  std::map<std::string, std::string> options;
  std::vector<std::string> files;
};

// Walks the lines while remembering the latest section header. Lines before the first header or in
// other sections are dropped, and a file that cannot be read yields an empty project, so callers
// check that it exists first.
HelpProject read_project(const fs::path& path) {
  HelpProject project;
  std::istringstream in(read_text(path));
  std::string line, section;
  while (std::getline(in, line)) {
    // getline cuts at the line feed only. A carriage return left in place would spoil the
    // comparison of section names and end up in the file names.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line.front() == '[') {
      section = line;
    } else if (section == "[OPTIONS]") {
      // Split at the first "=", so "Title=a=b" keeps "a=b" as its value. A line without one is
      // ignored.
      const auto eq = line.find('=');
      if (eq != std::string::npos) project.options[line.substr(0, eq)] = line.substr(eq + 1);
    } else if (section == "[FILES]") {
      project.files.push_back(line);
    }
  }
  return project;
}

// Every link target of a page or sitemap (href attributes, "Local" params).
std::vector<std::string> link_targets(const std::string& text) {
  // Compiled once and matched without regard to case, so HREF counts too. The pattern is not tied
  // to a tag: an href in double quotes is found wherever it stands.
  static const std::regex link(R"re(href="([^"]*)")re", std::regex::icase);
  static const std::regex local(R"re(<param name="Local" value="([^"]*)")re", std::regex::icase);
  std::vector<std::string> out;
  // All href targets come before the "Local" ones, so the result is not in text order.
  for (std::sregex_iterator i(text.begin(), text.end(), link), end; i != end; ++i) out.push_back((*i)[1]);
  for (std::sregex_iterator i(text.begin(), text.end(), local), end; i != end; ++i) out.push_back((*i)[1]);
  return out;
}

// Whatever this turns down is looked up as a file, other URL schemes included.
bool is_web_link(const std::string& target) {
  return target.rfind("http://", 0) == 0 || target.rfind("https://", 0) == 0;
}

// The parameter is the language code, which is also the name of the folder below Doc.
class HelpBooks : public ::testing::TestWithParam<std::string> {};

TEST_P(HelpBooks, BothBooksAreCompleteAndTheirLocalLinksExist) {
  const fs::path folder = doc_folder(GetParam());
  // Gathers the files of both books. The second loop needs the full set, because a page may belong
  // to either.
  std::set<std::string> pages;
  for (const char* book : kHelpBooks) {
    SCOPED_TRACE(book);
    // Ends the test early, because a missing project would read as empty and the lookups below
    // would throw.
    ASSERT_TRUE(fs::is_regular_file(folder / book));
    const HelpProject project = read_project(folder / book);
    // at() throws when the option is missing, which also fails the test, so no separate check for
    // its presence is needed.
    EXPECT_FALSE(project.options.at("Title").empty());
    EXPECT_EQ(project.options.at("Charset"), "UTF-8");
    for (const char* key : {"Contents file", "Index file", "Default topic"})
      EXPECT_TRUE(fs::is_regular_file(folder / project.options.at(key))) << key;
    EXPECT_FALSE(project.files.empty());
    for (const std::string& file : project.files) {
      EXPECT_TRUE(fs::is_regular_file(folder / file)) << file;
      // insert reports false for a name already in the set, so a file listed twice within one book
      // is caught as well.
      EXPECT_TRUE(pages.insert(file).second) << file << " belongs to two books";
    }
  }
  // The reverse direction: starting from the disk, this finds pages that neither project lists.
  // Links are then checked in pages, contents and index files alike.
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() == ".htm") EXPECT_TRUE(pages.count(name)) << name << " is in no book";
    if (entry.path().extension() != ".htm" && entry.path().extension() != ".hhc" &&
        entry.path().extension() != ".hhk")
      continue;
    for (const std::string& target : link_targets(read_text(entry.path()))) {
      if (is_web_link(target)) continue;
      // "ref_settings.htm#snap" is looked up as "ref_settings.htm". Without a "#" find gives npos
      // and substr keeps the whole target. A bare "#snap" leaves an empty name, which is no
      // regular file, so a link within a page must name its page.
      const std::string file = target.substr(0, target.find('#'));
      EXPECT_TRUE(fs::is_regular_file(folder / file)) << name << " links to " << target;
    }
  }
}

// The names the settings dialog shows, in the language of the catalogs
// loaded: every visible group and its entries.
std::vector<std::wstring> visible_setting_names() {
  // The names are fixed when the descriptors are built, so they are rebuilt here after the caller
  // has loaded its catalogs.
  RefreshSettingsDescriptors();
  std::vector<std::wstring> names;
  for (const ci::ParameterMap& group : GetSettingsDescriptors()) {
    // Preset so that a group without the key counts as visible.
    bool visible = true;
    ci::get_parameter("visible", group, visible);
    if (!visible) continue;
    names.push_back(ci::parameter_wstring("name", group));
    const ci::ParameterVectorRef entries = ci::get_nested_descriptors(group);
    // Entries are taken whatever flags of their own they carry; only the group's flag decides.
    for (std::size_t i = 0; i < entries.Size(); ++i) names.push_back(ci::parameter_wstring("name", entries.At(i)));
  }
  return names;
}

TEST_P(HelpBooks, TheReferenceNamesEveryVisibleSettingsEntry) {
  // Lives to the end of the test, so the toolkit is still up while the catalogs are loaded and
  // later put back.
  wxInitializer toolkit;
  install_translation_hooks();
  LoadCatalogs(GetParam(), std::string(OMBREL_BINARY_DIR) + "/locale");
  const std::wstring page = ci::utf8_to_wide(read_text(doc_folder(GetParam()) / "ref_settings.htm"));
  const std::vector<std::wstring> names = visible_setting_names();
  // Guards the loop below, which would pass without checking a thing on an empty list.
  EXPECT_GT(names.size(), 30u);
  // The brackets demand that the name is the complete text of an element. A mention inside a
  // longer sentence does not count.
  for (const std::wstring& name : names)
    EXPECT_NE(page.find(L">" + name + L"<"), std::wstring::npos) << ci::wide_to_utf8(name);
  // Catalogs, descriptors and translators outlive this test. The descriptors are refreshed after
  // the catalogs change, or they would keep the names of the tested language.
  LoadCatalogs("en_US", "");
  RefreshSettingsDescriptors();
  ci::set_translator({});
  ci::set_wide_translator({});
}

// The toolkit's HTML reader takes a page's encoding from the http-equiv
// form only; without it accented text comes out as Latin-1 pairs. The
// contents and index files are different: the book's "Charset=UTF-8"
// converts their names after reading, so an http-equiv there would convert
// them twice and drop every accented entry ("Unità di misura").
TEST_P(HelpBooks, EveryPageDeclaresItsEncodingTheWayTheViewerReadsIt) {
  const fs::path folder = doc_folder(GetParam());
  // Compared byte for byte: other spacing, quoting or letter case counts as missing.
  const std::string http_equiv = R"(<meta http-equiv="Content-Type" content="text/html; charset=UTF-8">)";
  int pages = 0, lists = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string ext = entry.path().extension().string();
    const bool page = ext == ".htm", list = ext == ".hhc" || ext == ".hhk";
    if (!page && !list) continue;
    (page ? pages : lists) += 1;
    const std::string text = read_text(entry.path());
    // The equality works both ways: a page must hold the tag, and a contents or index file must
    // not.
    EXPECT_EQ(text.find(http_equiv) != std::string::npos, page) << entry.path().filename();
    if (list) EXPECT_NE(text.find(R"(<meta charset="UTF-8">)"), std::string::npos) << entry.path().filename();
  }
  EXPECT_GE(pages, 15);
  // Two books with a contents file and an index file each.
  EXPECT_EQ(lists, 4);
}

// Every function the script module offers is in the Python page, with the
// keys of getResults() a script reads most.
TEST_P(HelpBooks, ThePythonPageNamesEveryScriptFunction) {
  const std::string page = read_text(doc_folder(GetParam()) / "ref_python.htm");
  int functions = 0;
  // A Python method table ends with an entry whose name is null, and the loop stops there.
  for (const PyMethodDef* m = main_frame_methods(); m->ml_name; ++m) {
    ++functions;
    // The opening tag and the bracket pin both ends of the name, so a longer function name that
    // merely contains it does not satisfy the search.
    EXPECT_NE(page.find(std::string("<code>") + m->ml_name + "("), std::string::npos) << m->ml_name;
  }
  // Keeps the loop from passing on a table that is empty or has lost much of its content.
  EXPECT_GT(functions, 25);
  for (const char* key : {"<code>lf2d</code>", "<code>uf</code>", "<code>bf</code>", "<code>bp</code>",
                          "<code>in_ex_dt</code>", "['tf_analysis']"})
    EXPECT_NE(page.find(key), std::string::npos) << key;
}

// The instances are named by position: /0 is en_US and /1 is it_IT.
INSTANTIATE_TEST_SUITE_P(Languages, HelpBooks, ::testing::Values("en_US", "it_IT"));

}  // namespace
}  // namespace Ombrelquasite
