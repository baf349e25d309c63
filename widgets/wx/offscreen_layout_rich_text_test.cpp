// The report editor's controls lay their documents out on a memory context:
// what they find (the place and size of every paragraph, table, cell and
// line) is what the toolkit's own control finds on the window's context,
// for text, tables with padded and bordered cells, margins and indents in
// tenths of a millimetre, and a picture; at two widths, so the lines wrap.
#include "widgets/wx/offscreen_layout_rich_text.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "widgets/wx/testing/gui_test_environment.h"

namespace VexalmorinthapelWidgets {
namespace {

void fill(wxRichTextCtrl& ctrl) {
  ctrl.Freeze();
  wxRichTextAttr indented;
  indented.SetLeftIndent(100, 50);  // tenths of a millimetre
  indented.SetParagraphSpacingAfter(40);
  ctrl.BeginStyle(indented);
  ctrl.WriteText("A section of a building: the heat that crosses it, line by line, wrapped where the page ends.");
  ctrl.EndStyle();
  ctrl.Newline();
  wxRichTextAttr cell;
  cell.GetTextBoxAttr().GetPadding().GetLeft().SetValue(5, wxTEXT_ATTR_UNITS_PIXELS);
  cell.GetTextBoxAttr().GetPadding().GetTop().SetValue(20, wxTEXT_ATTR_UNITS_TENTHS_MM);
  cell.GetTextBoxAttr().GetMargins().GetRight().SetValue(15, wxTEXT_ATTR_UNITS_TENTHS_MM);
  cell.GetTextBoxAttr().GetBorder().SetWidth(1, wxTEXT_ATTR_UNITS_PIXELS);
  cell.GetTextBoxAttr().GetBorder().SetStyle(wxTEXT_BOX_ATTR_BORDER_SOLID);
  for (int t = 0; t < 3; ++t) {
    wxRichTextTable* table = ctrl.WriteTable(3, 3, wxRichTextAttr(), cell);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        table->GetCell(r, c)->AddParagraph(std::to_string(t) + "." + std::to_string(r) + std::string(c * 6, 'w'));
    ctrl.SetInsertionPointEnd();
    ctrl.Newline();
  }
  wxImage picture(120, 40);
  picture.SetRGB(wxRect(0, 0, 120, 40), 200, 30, 30);
  ctrl.WriteImage(picture, wxBITMAP_TYPE_PNG);
  ctrl.Newline();
  ctrl.WriteText("The end.");
  ctrl.Thaw();
}

// Every object's place and size, in document order, and the lines of every
// paragraph.
void describe(const wxRichTextObject& object, std::vector<std::string>& out) {
  const wxPoint at = object.GetPosition();
  const wxSize size = object.GetCachedSize();
  out.push_back(wxString(object.GetClassInfo()->GetClassName()).ToStdString() + " " + std::to_string(at.x) + "," +
                std::to_string(at.y) + " " + std::to_string(size.x) + "x" + std::to_string(size.y));
  if (const auto* paragraph = dynamic_cast<const wxRichTextParagraph*>(&object)) {
    for (const wxRichTextLine* line : paragraph->GetLines())
      out.push_back("line " + std::to_string(line->GetPosition().y) + " " + std::to_string(line->GetSize().x) + "x" +
                    std::to_string(line->GetSize().y));
  }
  if (const auto* composite = dynamic_cast<const wxRichTextCompositeObject*>(&object))
    for (auto node = composite->GetChildren().GetFirst(); node; node = node->GetNext()) describe(*node->GetData(), out);
}

TEST(OffscreenLayoutRichText, LaysOutAsTheWindowDoes) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "layout", wxDefaultPosition, wxSize(900, 600));
  auto* window = new wxRichTextCtrl(frame, wxID_ANY, wxEmptyString, wxPoint(0, 0), wxSize(420, 560));
  auto* offscreen = new OffscreenLayoutRichTextCtrl(frame, wxID_ANY, wxEmptyString, wxPoint(440, 0), wxSize(420, 560));
  frame->Show();
  fill(*window);
  fill(*offscreen);
  for (const int width : {420, 230}) {
    window->SetSize(width, 560);
    offscreen->SetSize(width, 560);
    std::vector<std::string> expected, found;
    for (wxRichTextCtrl* ctrl : std::initializer_list<wxRichTextCtrl*>{window, offscreen}) {
      ctrl->GetBuffer().Invalidate(wxRICHTEXT_ALL);
      ASSERT_TRUE(ctrl->LayoutContent());
      describe(ctrl->GetBuffer(), ctrl == window ? expected : found);
    }
    EXPECT_GT(expected.size(), 40u);
    EXPECT_EQ(found, expected) << "at " << width << " pixels";
  }
  frame->Destroy();
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
