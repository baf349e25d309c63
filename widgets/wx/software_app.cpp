/*
 * Builds the shared start-up, About command and exit handling on top of wxApp. The set-up steps
 * are protected, so a derived class runs them. It must set the main frame, its menus and the
 * program name before adding the About item, because the item's text is composed once at that
 * moment.
 */
#include "widgets/wx/software_app.h"

#include <wx/cshelp.h>
#include <wx/frame.h>
#include <wx/fs_mem.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/richtext/richtexthtml.h>
#include <wx/richtext/richtextxml.h>

#include "widgets/wx/about_dlg.h"
#include "widgets/wx/ui_text.h"

namespace VexalmorinthapelWidgets {

VexalSoftware1App::VexalSoftware1App() = default;
VexalSoftware1App::~VexalSoftware1App() = default;

int VexalSoftware1App::OnRun() {
  const int result = wxApp::OnRun();
  // A failing loop wins over the stored code: 3 from the loop with 5 stored gives 3, while 0 gives
  // 5.
  return result != 0 ? result : exitCode_;
}

int VexalSoftware1App::OnExit() {
  if (aboutBound_) {
    Unbind(wxEVT_MENU, &VexalSoftware1App::OnAbout, this, aboutId_);
    aboutBound_ = false;
  }
  return wxApp::OnExit();
}

wxString VexalSoftware1App::GetVersionText() const { return format_version(major_, minor_, patch_); }

wxString VexalSoftware1App::AboutItemText() const { return ui_text("About") + " " + programName_ + "..."; }

void VexalSoftware1App::InitToolkitServices() {
  // wxWidgets takes ownership of each handler registered here, so none may be deleted by the
  // caller.
  wxImage::AddHandler(new wxBMPHandler);
  wxImage::AddHandler(new wxPNGHandler);
  wxImage::AddHandler(new wxTGAHandler);
  wxImage::AddHandler(new wxGIFHandler);
  wxImage::AddHandler(new wxJPEGHandler);
  wxImage::AddHandler(new wxICOHandler);
  wxImage::AddHandler(new wxCURHandler);
  wxRichTextBuffer::AddHandler(new wxRichTextHTMLHandler("HTML", "html"));
  wxRichTextBuffer::AddHandler(new wxRichTextXMLHandler("XML", "xml"));
  wxFileSystem::AddHandler(new wxMemoryFSHandler);
  wxHelpProvider::Set(new wxSimpleHelpProvider);
}

wxMenuItem* append_to_last_menu(wxFrame* frame, const wxString& text) {
  wxMenuBar* bar = frame ? frame->GetMenuBar() : nullptr;
  // The count is unsigned, so zero must be ruled out before subtracting 1; with three menus the
  // index is 2.
  if (!bar || bar->GetMenuCount() == 0) return nullptr;
  return bar->GetMenu(bar->GetMenuCount() - 1)->Append(wxID_ANY, text, wxString());
}

void VexalSoftware1App::AddAboutMenuItem() {
  wxMenuItem* item = append_to_last_menu(mainFrame_, AboutItemText());
  if (!item) return;
  // wxID_ANY lets the toolkit pick the id, which is kept so that OnExit unbinds the same one.
  aboutId_ = item->GetId();
  Bind(wxEVT_MENU, &VexalSoftware1App::OnAbout, this, aboutId_);
  aboutBound_ = true;
}

void VexalSoftware1App::OnAbout(wxCommandEvent&) {
  VexalAboutDlg dialog(mainFrame_, programName_, GetVersionText(), aboutIcon_);
  dialog.ShowModal();
}

}  // namespace VexalmorinthapelWidgets
