// The toolkit side of the main window's help: the HTML help controller with
// the books of one language, and what a link clicked in the window's HTML
// views opens (the user's browser, replaceable so tests give a stub).
#pragma once

#include <functional>
#include <memory>
#include <string>

class wxHtmlHelpController;
class wxHtmlLinkEvent;
class wxWindow;

namespace Ombrelquasite {

// Opens a URL in the user's browser; an empty function restores the
// toolkit's launcher.
using BrowserLauncher = std::function<void(const std::wstring& url)>;
void set_browser_launcher(BrowserLauncher launcher);
void open_in_browser(const std::wstring& url);

// Files read through the toolkit's file system (help pages, their
// pictures) are told by their extension, not by the system's MIME database.
void use_html_types_by_extension();

// A help controller (tool bar, contents, index, search, print) holding the
// books of the documentation folder that exist; a missing book is skipped
// without a word.
std::unique_ptr<wxHtmlHelpController> create_help_controller(wxWindow* parent,
                                                             const std::wstring& documentationFolder);

// A link clicked in one of the window's HTML views: web links, folders
// below the program folder and documents open in the browser (the event
// is consumed); other links are left to the view (the event is skipped).
void handle_help_link(wxHtmlLinkEvent& event, const std::wstring& programFolder,
                      const std::wstring& documentationFolder);

}  // namespace Ombrelquasite
