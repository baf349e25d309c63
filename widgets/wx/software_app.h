// The application base of the family's programs: the toolkit services every
// program needs (image and rich-text handlers, the help provider), the About
// command on the main frame's last menu, and the process exit code, which a
// script may set before it closes the program.
#pragma once

#include <wx/app.h>

#include <string>

class wxFrame;
class wxMenuItem;

namespace VexalmorinthapelWidgets {

class VexalSoftware1App : public wxApp {
 public:
  VexalSoftware1App();
  ~VexalSoftware1App() override;

  // The event loop's result, or the stored exit code when the loop ends with 0.
  int OnRun() override;
  int OnExit() override;

  void SetExitCode(int code) { exitCode_ = code; }
  int GetExitCode() const { return exitCode_; }
  int GetVersionMajor() const { return major_; }
  wxString GetVersionText() const;
  wxString GetAboutIcon() const { return aboutIcon_; }
  // "About Kastrelbindorn 2..." as the last item of the frame's last menu.
  wxString AboutItemText() const;

 protected:
  // The toolkit services, in order: image handlers, rich-text handlers, the
  // in-memory file system, the help provider.
  void InitToolkitServices();
  // Appends the About item to the last menu of the main frame and binds it;
  // nothing without a main frame.
  void AddAboutMenuItem();
  void OnAbout(wxCommandEvent& event);

  void SetVersionMajor(int major) { major_ = major; }
  void SetAboutIcon(const wxString& path) { aboutIcon_ = path; }
  void SetProgramName(const wxString& name) { programName_ = name; }

  wxFrame* mainFrame_ = nullptr;  // not owned: the toolkit destroys the window

 private:
  int major_ = 1;
  int minor_ = 0;
  int patch_ = 9;
  wxString aboutIcon_ = "Icons/aboutIcon.png";
  wxString programName_;
  int aboutId_ = wxID_NONE;
  bool aboutBound_ = false;
  int exitCode_ = 0;
};

// Appends a normal item with the text to the last menu of the frame's menu
// bar; null when the frame has no menu.
wxMenuItem* append_to_last_menu(wxFrame* frame, const wxString& text);

}  // namespace VexalmorinthapelWidgets
