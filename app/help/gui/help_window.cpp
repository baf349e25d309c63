#include "app/help/gui/help_window.h"

#include <wx/filename.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/html/htmlwin.h>
#include <wx/log.h>
#include <wx/sysopt.h>
#include <wx/utils.h>

#include "app/help/help_links.h"
#include "widgets/wx/first_show.h"

namespace Ombrelquasite {
namespace {

// The toolkit's controller shows its frame at the position of its settings,
// and without any, under a window manager, where the manager puts it (the
// screen's top left corner). Ours opens over the main window, centred, as
// the tool windows do; each new frame after one was closed as well.
class CentredHelpController : public wxHtmlHelpController {
 public:
  using wxHtmlHelpController::wxHtmlHelpController;

 protected:
  wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* data) override {
    wxHtmlHelpFrame* frame = wxHtmlHelpController::CreateHelpFrame(data);
    // The caller's own Show then finds it shown.
    if (frame && m_parentWindow) VexalmorinthapelWidgets::show_centred_on_parent(*frame);
    return frame;
  }
};

BrowserLauncher& launcher() {
  static BrowserLauncher l;
  return l;
}

}  // namespace

void set_browser_launcher(BrowserLauncher l) { launcher() = std::move(l); }

void open_in_browser(const std::wstring& url) {
  if (launcher()) {
    launcher()(url);
    return;
  }
  wxLaunchDefaultBrowser(wxString(url));
}

void use_html_types_by_extension() {
  // The toolkit asks the system's MIME database what a file is, and where
  // that database lists ".htm" also as XHTML (the shared MIME info does) the
  // help pages come out as their source text. The toolkit's own table of
  // extensions says "text/html" for ".htm" and ".html" and knows the usual
  // pictures.
  wxSystemOptions::SetOption("filesys.no-mimetypesmanager", 1);
}

std::unique_ptr<wxHtmlHelpController> create_help_controller(wxWindow* parent,
                                                             const std::wstring& documentationFolder) {
  use_html_types_by_extension();
  auto help = std::make_unique<CentredHelpController>(
      wxHF_TOOLBAR | wxHF_CONTENTS | wxHF_INDEX | wxHF_SEARCH | wxHF_PRINT, parent);
  wxLogNull quiet;
  for (const std::wstring& book : help_book_paths(documentationFolder)) {
    const wxFileName file(book);
    if (file.FileExists()) help->AddBook(file, false);
  }
  return help;
}

void handle_help_link(wxHtmlLinkEvent& event, const std::wstring& programFolder,
                      const std::wstring& documentationFolder) {
  const std::wstring href = event.GetLinkInfo().GetHref().ToStdWstring();
  const LinkAction action = resolve_help_link(href, programFolder, documentationFolder);
  if (!action.browser) {
    event.Skip();
    return;
  }
  wxBusyCursor busy;
  open_in_browser(action.url);
}

}  // namespace Ombrelquasite
