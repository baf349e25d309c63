/*
 * Builds a dialog in two stages: the base constructor creates the controls and stacks them in a
 * vertical sizer, then the derived constructor puts in the caller's picture, title and version
 * text and sizes the window to the result. The controls are wx children of the dialog, so wx
 * destroys them with it and the member pointers own nothing. Pictures come from a file or, failing
 * that, from PlaceholderIcon.
 */
#include "widgets/wx/about_dlg.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "widgets/wx/layout_icons.h"
#include "widgets/wx/ui_text.h"

namespace VexalmorinthapelWidgets {
namespace {

constexpr const char* kDefaultPicture = "Icons/aboutIcon.png";
constexpr int kPictureSize = 128;

wxBitmap picture(const wxString& path) {
  if (wxFileName::FileExists(path)) {
    wxLogNull quiet;  // a damaged picture gives the placeholder, not a box
    wxImage image(path, wxBITMAP_TYPE_ANY);
    if (image.IsOk()) return wxBitmap(image);
  }
  // Reached when the file is missing as well as when it cannot be decoded.
  return PlaceholderIcon(kPictureSize);
}

}  // namespace

VexalAboutDlgBase::VexalAboutDlgBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                     const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  m_bitmap = new wxStaticBitmap(this, wxID_ANY, picture(kDefaultPicture));
  sizer->Add(m_bitmap, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  m_textVersion = new wxStaticText(this, wxID_ANY, wxString());
  m_textVersion->SetFont(m_textVersion->GetFont().Bold());
  sizer->Add(m_textVersion, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  m_textNote = new wxStaticText(this, wxID_ANY, ui_text("Two-dimensional heat transfer in building sections"));
  sizer->Add(m_textNote, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  sizer->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND | wxALL, 5);
  m_textCredits = new wxStaticText(this, wxID_ANY, ui_text("Made by the Vexalmorinthapel team."));
  sizer->Add(m_textCredits, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  sizer->Add(CreateStdDialogButtonSizer(wxOK), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  SetSizer(sizer);
}

VexalAboutDlg::VexalAboutDlg(wxWindow* parent, const wxString& programName, const wxString& version,
                             const wxString& logo)
    : VexalAboutDlgBase(parent, wxID_ANY, ui_text("About"), wxDefaultPosition, wxDefaultSize,
                        wxDEFAULT_DIALOG_STYLE) {
  // An empty logo keeps the default picture that the base constructor has already set.
  if (!logo.empty()) m_bitmap->SetBitmap(picture(logo));
  SetTitle(programName);
  m_textVersion->SetLabel(programName + " " + ui_text("version") + " " + version);
  // The texts have changed since the base class set the sizer, so layout and fit come after them,
  // and centring comes last because it needs the final size.
  Layout();
  GetSizer()->Fit(this);
  Centre(wxBOTH);
}

wxString VexalAboutDlg::VersionLine() const { return m_textVersion->GetLabel(); }

// Plain decimal parts without padding: 2, 0, 13 gives "2.0.13".
wxString format_version(int major, int minor, int patch) {
  return wxString::Format("%i.%i.%i", major, minor, patch);
}

}  // namespace VexalmorinthapelWidgets
