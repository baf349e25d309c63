// Our help books as the toolkit reads them, in both languages, and the
// links of an HTML view: which open the browser (a stub here) and which the
// view follows itself.
#include "app/help/gui/help_window.h"

#include <gtest/gtest.h>

#include <wx/html/helpctrl.h>
#include <wx/html/htmlwin.h>
#include <wx/log.h>

#include <filesystem>
#include <vector>

#include <wx/frame.h>
#include <wx/html/helpwnd.h>
#include <wx/image.h>

#include "app/help/help_links.h"
#include "app/testing/temp_folder.h"
#include "widgets/wx/testing/gui_test_environment.h"

namespace Ombrelquasite {
namespace {

// The build tree plays the program folder here. The result keeps the trailing slash from
// documentation_folder, which help_book_paths relies on because it only appends the file name.
std::wstring built_doc_folder(const std::string& language) {
  return documentation_folder(std::filesystem::path(OMBREL_BINARY_DIR).wstring(), language);
}

// Counts every record that reaches it as the active target. Overriding DoLogRecord takes the
// record before any formatting, so all levels count alike and nothing is displayed.
class CountingLog : public wxLog {
 public:
  int messages = 0;

 protected:
  void DoLogRecord(wxLogLevel, const wxString&, const wxLogRecordInfo&) override { ++messages; }
};

TEST(HelpBooksLoad, BothBooksOfEachLanguageWithContentsAndIndex) {
  for (const char* language : {"en_US", "it_IT"}) {
    SCOPED_TRACE(language);
    const std::wstring folder = built_doc_folder(language);
    wxHtmlHelpData data;
    // An expectation rather than an assertion, so a first book that fails to load does not hide
    // the state of the second.
    for (const std::wstring& book : help_book_paths(folder)) EXPECT_TRUE(data.AddBook(book)) << book;
    ASSERT_EQ(data.GetBookRecArray().size(), 2u);
    // Lower bounds over both books together, so added pages and index entries do not break the
    // test.
    EXPECT_GE(data.GetContentsArray().size(), 12u);
    EXPECT_GE(data.GetIndexArray().size(), 20u);
    EXPECT_FALSE(data.FindPageByName("ref_settings.htm").empty());
  }
  // Italian texts arrive whole (the books are UTF-8).
  wxHtmlHelpData data;
  // back() is the last entry of kHelpBooks, the reference book. It is loaded alone, so the index
  // entry searched for below has to come from it.
  ASSERT_TRUE(data.AddBook(help_book_paths(built_doc_folder("it_IT")).back()));
  bool found = false;
  const wxHtmlHelpDataItems& index = data.GetIndexArray();
  // The comparison is on the whole decoded name: an accent read as two Latin-1 characters, or an
  // entry dropped in conversion, leaves found false.
  for (std::size_t i = 0; i < index.size(); ++i) found |= index[i].name == wxString::FromUTF8("Unità di misura");
  EXPECT_TRUE(found);
}

TEST(HelpBooksLoad, AMissingFolderIsSilent) {
  // Owned by this test. SetActiveTarget hands back the previous target, which must be active again
  // before the delete, or the toolkit would go on logging to a freed object.
  auto* log = new CountingLog;
  wxLog* previous = wxLog::SetActiveTarget(log);
  auto help = create_help_controller(nullptr, L"/nonexistent/Doc/xx_XX/");
  EXPECT_TRUE(help);
  // Records the toolkit still holds back, such as those of other threads, have to reach the
  // counter before it is read.
  wxLog::FlushActive();
  EXPECT_EQ(log->messages, 0);
  wxLog::SetActiveTarget(previous);
  delete log;
  // With real books this time: adding them must not create the frame, which comes only with a
  // request such as Display.
  auto books = create_help_controller(nullptr, built_doc_folder("en_US"));
  EXPECT_EQ(books->GetFrame(), nullptr) << "nothing is shown before it is asked for";
}

// The cells of a page, depth first.
void collect_cells(const wxHtmlCell* cell, std::vector<const wxHtmlCell*>& out) {
  // Siblings are walked by the loop and children by recursion, so the call depth follows the
  // nesting of the page and not its length. A null cell, as a leaf's first child is, ends the walk
  // at once.
  for (; cell; cell = cell->GetNext()) {
    out.push_back(cell);
    collect_cells(cell->GetFirstChild(), out);
  }
}

// Help > Documentation shows pages, not their source: where the system's
// MIME database lists ".htm" as XHTML too (the shared MIME info of Debian
// does), the toolkit took the pages for plain text. The contents list both
// books, the page's links are links and a picture is drawn at its size.
TEST(HelpWindow, PagesAreRenderedWithContentsLinksAndPictures) {
  // Without a parent window the controller skips its own centring and leaves the showing to the
  // toolkit.
  auto help = create_help_controller(nullptr, built_doc_folder("en_US"));
  ASSERT_TRUE(help->Display("first_steps.htm"));
  wxHtmlHelpWindow* window = help->GetHelpWindow();
  ASSERT_NE(window, nullptr);
  wxHtmlWindow* page = window->GetHtmlWindow();
  ASSERT_NE(page, nullptr);
  const wxString text = page->ToText();
  // A page taken for plain text would show its tags here, while a rendered one has them consumed
  // by the parser.
  EXPECT_EQ(text.Find("<h1>"), wxNOT_FOUND) << text.Left(200);
  EXPECT_EQ(text.Find("<!DOCTYPE"), wxNOT_FOUND);
  EXPECT_NE(text.Find("First steps"), wxNOT_FOUND);
  std::vector<const wxHtmlCell*> cells;
  collect_cells(page->GetInternalRepresentation(), cells);
  int links = 0;
  // A link text of several words is split into several cells that each carry the link, hence a
  // lower bound and no exact count.
  for (const wxHtmlCell* cell : cells)
    if (cell->GetLink() && cell->GetLink()->GetHref() == "drawing.htm") ++links;
  EXPECT_GE(links, 1) << "the page's links are links";
  EXPECT_EQ(help->GetHelpData()->GetBookRecArray().size(), 2u) << "both books in the contents";

  testing::TempFolder folder;
  // The odd size serves as the picture's mark: the search below knows it only by a cell of 57 by
  // 31.
  wxImage picture(57, 31);
  picture.SetRGB(wxRect(0, 0, 57, 31), 200, 40, 40);
  ASSERT_TRUE(picture.SaveFile((folder.path() / "picture.png").string(), wxBITMAP_TYPE_PNG));
  testing::write_file(folder.path() / "page.htm",
                      "<html><body><h1>Title</h1><p><img src=\"picture.png\"></p></body></html>");
  // The page names its picture by a relative path, which the view resolves against the folder of
  // the page just loaded.
  ASSERT_TRUE(page->LoadPage(wxString::FromUTF8((folder.path() / "page.htm").string())));
  // LoadPage replaces the cell tree, so the pointers collected from the first page are no longer
  // valid and must go before the new walk.
  cells.clear();
  collect_cells(page->GetInternalRepresentation(), cells);
  // Only leaf cells count, because a container that wraps the picture tightly could have the same
  // size and be counted as a second one.
  int pictures = 0;
  for (const wxHtmlCell* cell : cells)
    if (!cell->GetFirstChild() && cell->GetWidth() == 57 && cell->GetHeight() == 31) ++pictures;
  EXPECT_EQ(pictures, 1) << "the picture is drawn at its own size";
  if (wxFrame* frame = help->GetFrame()) frame->Destroy();
}

TEST(HelpLinksClicked, BrowserForWebAndDocumentsTheViewFollowsPages) {
  std::vector<std::wstring> opened;
  set_browser_launcher([&](const std::wstring& url) { opened.push_back(url); });
  // A null url means that the browser must not be called at all.
  struct Case {
    const char* href;
    bool skipped;
    const wchar_t* url;
  } cases[] = {
      {"http://example.org/", false, L"http://example.org/"},
      {"https://example.org/x", false, L"https://example.org/x"},
      {"/Samples/", false, L"file:///opt/kb/Samples/"},
      {"manual.pdf", false, L"file:///opt/kb/Doc/en_US/manual.pdf"},
      {"drawing.htm", true, nullptr},
  };
  for (const Case& c : cases) {
    opened.clear();
    wxHtmlLinkInfo info(c.href);
    // A new event starts out not skipped, so a true GetSkipped can only come from the handler.
    wxHtmlLinkEvent event(wxID_ANY, info);
    handle_help_link(event, L"/opt/kb", L"/opt/kb/Doc/en_US/");
    EXPECT_EQ(event.GetSkipped(), c.skipped) << c.href;
    if (c.url)
      EXPECT_EQ(opened, std::vector<std::wstring>{c.url}) << c.href;
    else
      EXPECT_TRUE(opened.empty()) << c.href;
  }
  // The stub holds a reference to the local vector, so it must be removed before the test returns.
  // The empty function brings back the toolkit's launcher.
  set_browser_launcher({});
}

}  // namespace
}  // namespace Ombrelquasite
