// The modal About box of the family's programs: the program's picture, its
// name with the version, a credits area and a close button.
#pragma once

#include <wx/dialog.h>

class wxStaticBitmap;
class wxStaticText;

namespace VexalmorinthapelWidgets {

// The layout: picture, the name-and-version line, a note, a separator, the
// credits and the button row, centred with 5-pixel borders.
class VexalAboutDlgBase : public wxDialog {
 public:
  VexalAboutDlgBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                    long style);

 protected:
  wxStaticBitmap* m_bitmap;
  wxStaticText* m_textVersion;
  wxStaticText* m_textNote;
  wxStaticText* m_textCredits;
};

class VexalAboutDlg : public VexalAboutDlgBase {
 public:
  // version: "major.minor.patch"; logo: a picture shown instead of the
  // default one (relative to the program folder), may be empty.
  VexalAboutDlg(wxWindow* parent, const wxString& programName, const wxString& version, const wxString& logo);

  wxString VersionLine() const;
};

// "%i.%i.%i"
wxString format_version(int major, int minor, int patch);

}  // namespace VexalmorinthapelWidgets
