// The report tags a label text may name, as a floating tree beside the
// label tool: the tags that draw themselves and those that lead to them,
// "Name (path)" under the root "tags". Each selection of a tag hands its
// text to the owner's function; closing only hides the window.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <wx/frame.h>

#include "app/labels/label_tool.h"

class wxTreeCtrl;
class wxTreeEvent;

namespace Ombrelquasite {

class ReportTagFactory;

class LabelTagBrowserFrame : public wxFrame {
 public:
  LabelTagBrowserFrame(wxWindow* parent, const std::shared_ptr<ReportTagFactory>& tags,
                       std::function<void(const std::wstring&)> chosen);
  wxTreeCtrl* Tree() const { return tree_; }

 private:
  void OnSelected(wxTreeEvent& event);
  void OnCloseWindow(wxCloseEvent& event);

  wxTreeCtrl* tree_;
  std::function<void(const std::wstring&)> chosen_;
};

// A browser owned by the label tool: destroying the handle destroys the
// window (when the toolkit has not already).
std::unique_ptr<LabelTagBrowser> open_label_tag_browser(wxWindow* parent,
                                                        const std::shared_ptr<ReportTagFactory>& tags,
                                                        std::function<void(const std::wstring&)> chosen);

}  // namespace Ombrelquasite
