// The tag browser: the catalogue as a tree of "Name (path)" items, from
// which the user picks a tag instead of typing its text. As a dialog it is
// the report editor's Tag... command and ends at the first choice; as a
// tool window it stays beside the label tool, which takes each choice
// through the choice function.
#pragma once

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/treectrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/reports/report_tag_browser.h"

namespace Ombrelquasite {

class ReportTagFactory;

// The data of every item but the root: the tag it shows.
class StringTreeItemData : public wxTreeItemData {
 public:
  explicit StringTreeItemData(std::shared_ptr<ReportTag> tag) : m_tag(std::move(tag)) {}
  const std::shared_ptr<ReportTag>& Tag() const { return m_tag; }

 private:
  std::shared_ptr<ReportTag> m_tag;
};

template <class W>
class RichTextReportTagsWidget : public W {
 public:
  RichTextReportTagsWidget(wxWindow* parent, long style, const std::shared_ptr<ReportTagFactory>& tags,
                           bool drawableOnly);
  ~RichTextReportTagsWidget() override;

  // The text of the tag chosen last; empty until one is.
  const std::wstring& ChosenTag() const { return m_chosen; }
  // Called with the text of every tag the user chooses (items that lead to
  // tags, and the root, choose nothing).
  void SetChoiceFunction(std::function<void(const std::wstring&)> chosen) { m_onChosen = std::move(chosen); }
  wxTreeCtrl& Tree() { return *m_tree; }

 protected:
  virtual void OnTagSelected(wxTreeEvent& event);

 private:
  void AddTagItems(const wxTreeItemId& parent, const std::vector<ReportTagItem>& items);

  std::wstring m_chosen;
  std::function<void(const std::wstring&)> m_onChosen;
  bool m_drawableOnly;
  wxTreeCtrl* m_tree;
};

// The modal browser: ends with OK at the first selection change.
class RichTextReportTagsDlg : public RichTextReportTagsWidget<wxDialog> {
 public:
  RichTextReportTagsDlg(wxWindow* parent, const std::shared_ptr<ReportTagFactory>& tags, bool drawableOnly);

 protected:
  void OnTagSelected(wxTreeEvent& event) override;
};

// The tool window: the user's close hides it and raises its parent.
class RichTextReportTagsFrame : public RichTextReportTagsWidget<wxFrame> {
 public:
  RichTextReportTagsFrame(wxWindow* parent, const std::shared_ptr<ReportTagFactory>& tags, bool drawableOnly);
  ~RichTextReportTagsFrame() override;

 private:
  void OnCloseWindow(wxCloseEvent& event);
};

}  // namespace Ombrelquasite
