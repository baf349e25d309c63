// The report editor's Format, Insert, Lists and table commands on the
// template.
#include <wx/filedlg.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/richtext/richtextformatdlg.h>
#include <wx/richtext/richtextstyledlg.h>
#include <wx/richtext/richtextstyles.h>
#include <wx/richtext/richtextsymboldlg.h>
#include <wx/textdlg.h>

#include <algorithm>
#include <set>

#include "app/reports/gui/report_tags_dialog.h"
#include "app/reports/gui/rich_text_report_frame.h"
#include "engine/core/parameter_descriptor.h"
#include "engine/core/translate.h"
#include "widgets/params/wx/params_dialogs.h"
#include "widgets/wx/ui_text.h"

namespace Ombrelquasite {

using VexalmorinthapelWidgets::ui_text;

namespace {

// Range for the indent and spacing commands: the selection, or else a range that starts and ends
// at the insertion point.
wxRichTextRange selection_or_caret(wxRichTextCtrl& ctrl) {
  if (ctrl.HasSelection()) return ctrl.GetSelectionRange();
  const long at = ctrl.GetInsertionPoint();
  return wxRichTextRange(at, at);
}

// Describes one whole-number field of the parameters dialog. The value is stored and read back
// under `bind`, while `name` is only the label and goes through ui_text here.
ci::ParameterMap int_descriptor(const char* bind, const char* name, int def, int min, int max) {
  ci::ParameterMap d;
  d["name"] = ui_text(name).ToStdWstring();
  d["bind"] = std::string(bind);
  d["type"] = std::string("int");
  d["default"] = def;
  d["min"] = min;
  d["max"] = max;
  return d;
}

// Rows and columns asked in a parameters dialog; false when cancelled.
bool ask_rows_and_columns(wxWindow* parent, const char* caption, int rowsDefault, int colsDefault, int min, int max,
                          int& rows, int& cols) {
  // The bind names here, the keys of `values` and the keys read after the dialog must be the same,
  // or a field loses its start value or its answer.
  const std::vector<ci::ParameterMap> descriptors = {
      int_descriptor("rows", ci::catalog_text("Rows"), rowsDefault, min, max),
      int_descriptor("cols", ci::catalog_text("Columns"), colsDefault, min, max)};
  ci::ParameterMap values;
  values["rows"] = rowsDefault;
  values["cols"] = colsDefault;
  VexalmorinthapelWidgets::VexalParamsDlg dialog(parent, descriptors, &values, {}, wxEmptyString, nullptr);
  dialog.SetTitle(ui_text(caption));
  if (dialog.ShowModal() != wxID_OK) return false;
  // Reached only after OK, so a cancelled dialog leaves the caller's numbers as they were. The
  // defaults go in first as a fallback under the values read from the map.
  rows = rowsDefault;
  cols = colsDefault;
  ci::get_parameter_int("rows", dialog.GetParameterMap(), rows);
  ci::get_parameter_int("cols", dialog.GetParameterMap(), cols);
  return true;
}

// Black text in either case; the one pixel border is added on request, as for a text box or the
// outside of a table but not for its cells.
wxRichTextAttr black_box(bool border) {
  wxRichTextAttr attr;
  attr.SetTextColour(*wxBLACK);
  if (border) {
    attr.GetTextBoxAttr().GetBorder().SetColour(*wxBLACK);
    attr.GetTextBoxAttr().GetBorder().SetWidth(1, wxTEXT_ATTR_UNITS_PIXELS);
    attr.GetTextBoxAttr().GetBorder().SetStyle(wxTEXT_BOX_ATTR_BORDER_SOLID);
  }
  return attr;
}

// A side set to 0 pixels still counts as a set value, which is not the same as a side left unset.
// InsertTable depends on this to ask for no margin and no padding.
void set_sides(wxTextAttrDimensions& sides, int pixels) {
  sides.GetLeft().SetValue(pixels, wxTEXT_ATTR_UNITS_PIXELS);
  sides.GetRight().SetValue(pixels, wxTEXT_ATTR_UNITS_PIXELS);
  sides.GetTop().SetValue(pixels, wxTEXT_ATTR_UNITS_PIXELS);
  sides.GetBottom().SetValue(pixels, wxTEXT_ATTR_UNITS_PIXELS);
}

}  // namespace

// ---- character and paragraph formats

void RichTextReportFrame::OnBold(wxCommandEvent&) { m_richTextTemplate->ApplyBoldToSelection(); }
void RichTextReportFrame::OnItalic(wxCommandEvent&) { m_richTextTemplate->ApplyItalicToSelection(); }
void RichTextReportFrame::OnUnderline(wxCommandEvent&) { m_richTextTemplate->ApplyUnderlineToSelection(); }
// The toolkit calls the update handlers as it refreshes menus and tools, so the check marks follow
// the selection and the commands above need not set them.
void RichTextReportFrame::OnUpdateBold(wxUpdateUIEvent& event) { event.Check(m_richTextTemplate->IsSelectionBold()); }
void RichTextReportFrame::OnUpdateItalic(wxUpdateUIEvent& event) {
  event.Check(m_richTextTemplate->IsSelectionItalics());
}
void RichTextReportFrame::OnUpdateUnderline(wxUpdateUIEvent& event) {
  event.Check(m_richTextTemplate->IsSelectionUnderlined());
}
void RichTextReportFrame::OnAlignLeft(wxCommandEvent&) {
  m_richTextTemplate->ApplyAlignmentToSelection(wxTEXT_ALIGNMENT_LEFT);
}
void RichTextReportFrame::OnAlignCentre(wxCommandEvent&) {
  m_richTextTemplate->ApplyAlignmentToSelection(wxTEXT_ALIGNMENT_CENTRE);
}
void RichTextReportFrame::OnAlignRight(wxCommandEvent&) {
  m_richTextTemplate->ApplyAlignmentToSelection(wxTEXT_ALIGNMENT_RIGHT);
}
void RichTextReportFrame::OnUpdateAlignLeft(wxUpdateUIEvent& event) {
  event.Check(m_richTextTemplate->IsSelectionAligned(wxTEXT_ALIGNMENT_LEFT));
}
void RichTextReportFrame::OnUpdateAlignCentre(wxUpdateUIEvent& event) {
  event.Check(m_richTextTemplate->IsSelectionAligned(wxTEXT_ALIGNMENT_CENTRE));
}
void RichTextReportFrame::OnUpdateAlignRight(wxUpdateUIEvent& event) {
  event.Check(m_richTextTemplate->IsSelectionAligned(wxTEXT_ALIGNMENT_RIGHT));
}
void RichTextReportFrame::OnUpdateFormat(wxUpdateUIEvent& event) { event.Enable(m_richTextTemplate->HasSelection()); }

void RichTextReportFrame::ShowFormattingDialog(long pages, int applyFlags) {
  // Without a selection the dialog works on the whole template. The end of such a range is
  // exclusive, so a last position of 99 gives the range 0 to 100.
  wxRichTextRange range = m_richTextTemplate->HasSelection()
                              ? m_richTextTemplate->GetSelectionRange()
                              : wxRichTextRange(0, m_richTextTemplate->GetLastPosition() + 1);
  wxRichTextFormattingDialog dialog(pages, this, ui_text("Formatting"));
  // The dialog starts from the style found in the range and, after OK, writes to that same range.
  // It is modal, so the user cannot edit the text in between.
  dialog.GetStyle(m_richTextTemplate, range);
  if (dialog.ShowModal() == wxID_OK) dialog.ApplyStyle(m_richTextTemplate, range, applyFlags);
}

void RichTextReportFrame::OnFont(wxCommandEvent&) { ShowFormattingDialog(wxRICHTEXT_FORMAT_FONT, 11); }
void RichTextReportFrame::OnParagraph(wxCommandEvent&) { ShowFormattingDialog(28, 3); }
void RichTextReportFrame::OnFormat(wxCommandEvent&) { ShowFormattingDialog(30, 3); }

// Takes the indent at the insertion point, moves it one step and gives the result to the whole
// range. Selected paragraphs with different indents therefore end up with the same one.
void RichTextReportFrame::ChangeIndent(bool more) {
  wxRichTextAttr attr;
  attr.SetFlags(wxTEXT_ATTR_LEFT_INDENT);
  if (!m_richTextTemplate->GetStyle(m_richTextTemplate->GetInsertionPoint(), attr)) return;
  int indent = attr.GetLeftIndent();
  if (more) {
    indent = more_indent(indent);
  } else if (const auto less = less_indent(indent)) {
    indent = *less;
  } else {
    // less_indent gave no value, so there is no step down and the text is left untouched.
    return;
  }
  // The second argument is the extra indent of the lines after the first; 0 makes them start level
  // with it.
  attr.SetLeftIndent(indent, 0);
  // GetStyle has filled in other attributes as well. Cutting the flags back to the indent keeps
  // SetStyle from spreading the font or alignment at the caret over the whole selection.
  attr.SetFlags(wxTEXT_ATTR_LEFT_INDENT);
  m_richTextTemplate->SetStyle(selection_or_caret(*m_richTextTemplate), attr);
}

void RichTextReportFrame::SetLineSpacing(int spacing) {
  wxRichTextAttr attr;
  attr.SetFlags(wxTEXT_ATTR_LINE_SPACING);
  // The style read here serves only as a check that there is one at the insertion point; its line
  // spacing is replaced below.
  if (!m_richTextTemplate->GetStyle(m_richTextTemplate->GetInsertionPoint(), attr)) return;
  // Resets the flags after GetStyle for the same reason as in ChangeIndent: only the line spacing
  // may be applied.
  attr.SetFlags(wxTEXT_ATTR_LINE_SPACING);
  attr.SetLineSpacing(spacing);
  m_richTextTemplate->SetStyle(selection_or_caret(*m_richTextTemplate), attr);
}

// Works like ChangeIndent, on the space after a paragraph: one value is read at the insertion
// point, stepped and applied to the whole range, and nothing is applied when there is no smaller
// step.
void RichTextReportFrame::ChangeParagraphSpacing(bool more) {
  wxRichTextAttr attr;
  attr.SetFlags(wxTEXT_ATTR_PARA_SPACING_AFTER);
  if (!m_richTextTemplate->GetStyle(m_richTextTemplate->GetInsertionPoint(), attr)) return;
  int spacing = attr.GetParagraphSpacingAfter();
  if (more) {
    spacing = more_paragraph_spacing(spacing);
  } else if (const auto less = less_paragraph_spacing(spacing)) {
    spacing = *less;
  } else {
    return;
  }
  attr.SetFlags(wxTEXT_ATTR_PARA_SPACING_AFTER);
  attr.SetParagraphSpacingAfter(spacing);
  m_richTextTemplate->SetStyle(selection_or_caret(*m_richTextTemplate), attr);
}

void RichTextReportFrame::OnIndentMore(wxCommandEvent&) { ChangeIndent(true); }
void RichTextReportFrame::OnIndentLess(wxCommandEvent&) { ChangeIndent(false); }
void RichTextReportFrame::OnLineSpacingHalf(wxCommandEvent&) { SetLineSpacing(kHalfLineSpacing); }
void RichTextReportFrame::OnLineSpacingSingle(wxCommandEvent&) { SetLineSpacing(kSingleLineSpacing); }
void RichTextReportFrame::OnLineSpacingDouble(wxCommandEvent&) { SetLineSpacing(kDoubleLineSpacing); }
void RichTextReportFrame::OnParagraphSpacingMore(wxCommandEvent&) { ChangeParagraphSpacing(true); }
void RichTextReportFrame::OnParagraphSpacingLess(wxCommandEvent&) { ChangeParagraphSpacing(false); }

void RichTextReportFrame::OnManageStyles(wxCommandEvent&) {
  // No control is passed, so the dialog works on the style sheet alone, and its result needs no
  // handling here.
  wxRichTextStyleOrganiserDialog dialog(wxRICHTEXT_ORGANISER_CREATE_STYLES | wxRICHTEXT_ORGANISER_EDIT_STYLES,
                                        m_styleSheet.get(), nullptr, this, wxID_ANY, ui_text("Style Manager"),
                                        wxDefaultPosition, wxSize(400, 300), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
  dialog.ShowModal();
}

// ---- lists

void RichTextReportFrame::ListCommand(const std::function<void(const wxRichTextRange&)>& command) {
  // Without a selection the list commands do nothing, unlike the indent and spacing commands,
  // which fall back on the insertion point.
  if (m_richTextTemplate->HasSelection()) command(m_richTextTemplate->GetSelectionRange());
}

void RichTextReportFrame::OnBulletsAndNumbering(wxCommandEvent&) {
  // Here the control is passed as well, because ApplyStyle below puts the chosen style on its
  // text.
  wxRichTextStyleOrganiserDialog dialog(1120, m_styleSheet.get(), m_richTextTemplate, this, wxID_ANY,
                                        ui_text("Bullets and Numbering"), wxDefaultPosition, wxSize(400, 300),
                                        wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
  // OK can be pressed with no style selected, and then there is nothing to apply.
  if (dialog.ShowModal() == wxID_OK && dialog.GetSelectedStyleDefinition()) dialog.ApplyStyle();
}

void RichTextReportFrame::OnNumberList(wxCommandEvent&) {
  // The style is looked up by name in the control's style sheet, so this text has to match a list
  // style there; the same goes for the bullet list below.
  ListCommand([this](const wxRichTextRange& r) { m_richTextTemplate->SetListStyle(r, "Numbered List 1", 17, 1, -1); });
}
void RichTextReportFrame::OnItemizeList(wxCommandEvent&) {
  ListCommand([this](const wxRichTextRange& r) { m_richTextTemplate->SetListStyle(r, "Bullet List 1", 1, 1, -1); });
}
void RichTextReportFrame::OnRenumberList(wxCommandEvent&) {
  // With a null definition the paragraphs are numbered by the list style they already have,
  // starting from 1.
  ListCommand([this](const wxRichTextRange& r) { m_richTextTemplate->NumberList(r, nullptr, 17, 1, -1); });
}
void RichTextReportFrame::OnPromoteList(wxCommandEvent&) {
  ListCommand([this](const wxRichTextRange& r) { m_richTextTemplate->PromoteList(1, r, nullptr, 1, -1); });
}
void RichTextReportFrame::OnDemoteList(wxCommandEvent&) {
  // Demoting is promoting by a negative step; the null definition again keeps the paragraphs' own
  // list styles.
  ListCommand([this](const wxRichTextRange& r) { m_richTextTemplate->PromoteList(-1, r, nullptr, 1, -1); });
}
void RichTextReportFrame::OnClearList(wxCommandEvent&) {
  ListCommand([this](const wxRichTextRange& r) { m_richTextTemplate->ClearListStyle(r, 1); });
}

// ---- insertions

void RichTextReportFrame::OnInsertSymbol(wxCommandEvent&) {
  wxRichTextAttr attr;
  attr.SetFlags(wxTEXT_ATTR_FONT);
  wxString normalFont;
  // Gives the symbol dialog the face in use at the insertion point as its normal font. The name
  // stays empty when no style or font is found there.
  if (m_richTextTemplate->GetStyle(m_richTextTemplate->GetInsertionPoint(), attr) && attr.HasFont())
    normalFont = attr.GetFontFaceName();
  wxSymbolPickerDialog dialog("*", wxEmptyString, normalFont, m_richTextTemplate, wxID_ANY, ui_text("Symbols"),
                              wxDefaultPosition, wxSize(400, 300));
  if (dialog.ShowModal() != wxID_OK || !dialog.HasSelection()) return;
  const long at = m_richTextTemplate->GetInsertionPoint();
  m_richTextTemplate->WriteText(dialog.GetSymbol());
  if (!dialog.UseNormalFont()) {
    wxRichTextAttr font;
    font.SetFontFaceName(dialog.GetFontName());
    font.SetFlags(wxTEXT_ATTR_FONT_FACE);
    m_richTextTemplate->SetStyle(wxRichTextRange(at, at), font);
  }
}

void RichTextReportFrame::InsertURL(const wxString& url) {
  // wxGetTextFromUser returns an empty string when the user cancels, so this check also keeps a
  // cancelled dialog from writing an empty link.
  if (url.empty()) return;
  // The Begin calls stack styles and the End calls take them off, so they are closed in reverse
  // order. A missing End would leave the text written next blue, underlined or part of the link.
  m_richTextTemplate->BeginTextColour(wxColour(0, 0, 255));
  m_richTextTemplate->BeginUnderline();
  m_richTextTemplate->BeginURL(url);
  m_richTextTemplate->WriteText(url);
  m_richTextTemplate->EndURL();
  m_richTextTemplate->EndUnderline();
  m_richTextTemplate->EndTextColour();
}

void RichTextReportFrame::OnInsertURL(wxCommandEvent&) {
  InsertURL(wxGetTextFromUser(ui_text("URL:"), ui_text("Insert URL"), wxEmptyString, this));
}

void RichTextReportFrame::InsertTagText(const std::wstring& tag) {
  // Puts the tag in angle brackets, so "abc" is written as "<abc>". An empty tag is possible even
  // after OK, when the item picked leads to no tag, and would otherwise leave a bare "<>" in the
  // template.
  if (!tag.empty()) m_richTextTemplate->WriteText(L"<" + tag + L">");
}

void RichTextReportFrame::OnInsertTag(wxCommandEvent&) {
  if (!m_tags) return;
  // The last argument is drawableOnly; false offers the catalogue without that restriction.
  RichTextReportTagsDlg dialog(this, m_tags, false);
  if (dialog.ShowModal() == wxID_OK) InsertTagText(dialog.ChosenTag());
}

void RichTextReportFrame::OnInsertImage(wxCommandEvent&) {
  wxString wildcard = wxImage::GetImageExtWildcard();
  // The separator is added only after an image filter, because a wildcard that began with "|"
  // would not pair its descriptions and patterns properly.
  if (!wildcard.empty()) wildcard += "|";
  wildcard += "All files (*.*)|*.*";
  wxFileDialog dialog(this, "Select a file", wxEmptyString, wxEmptyString, wildcard, wxFD_OPEN, wxDefaultPosition,
                      wxDefaultSize, "filedlg");
  if (dialog.ShowModal() != wxID_OK) return;
  wxImage image;
  // The format is detected from the file, but the picture is kept in the template as PNG whatever
  // it was. A file that fails to load inserts nothing.
  if (image.LoadFile(dialog.GetPath(), wxBITMAP_TYPE_ANY)) m_richTextTemplate->WriteImage(image, wxBITMAP_TYPE_PNG);
}

void RichTextReportFrame::InsertTextBox() {
  wxRichTextAttr attr = black_box(true);
  set_sides(attr.GetTextBoxAttr().GetMargins(), 20);
  wxRichTextBox* box = m_richTextTemplate->WriteTextBox(attr);
  if (!box) return;
  // WriteText goes to the object that has the focus, so the box must have it before its text is
  // written.
  m_richTextTemplate->SetFocusObject(box);
  m_richTextTemplate->WriteText(ui_text("Enter text here"));
  // Gives the focus back to the main text, or further typing would land in the box. The false
  // skips placing the caret, since the next call moves it to the end of the template.
  m_richTextTemplate->SetFocusObject(&m_richTextTemplate->GetBuffer(), false);
  m_richTextTemplate->SetInsertionPointEnd();
}

void RichTextReportFrame::OnInsertTextBox(wxCommandEvent&) { InsertTextBox(); }

void RichTextReportFrame::InsertTable(int rows, int columns) {
  // The border belongs to the table as a whole. The cells are made without one, with no margin or
  // padding and 50 pixels wide.
  wxRichTextAttr tableAttr = black_box(true);
  set_sides(tableAttr.GetTextBoxAttr().GetMargins(), 0);
  set_sides(tableAttr.GetTextBoxAttr().GetPadding(), 0);
  wxRichTextAttr cellAttr = black_box(false);
  set_sides(cellAttr.GetTextBoxAttr().GetMargins(), 0);
  set_sides(cellAttr.GetTextBoxAttr().GetPadding(), 0);
  cellAttr.GetTextBoxAttr().GetWidth().SetValue(50, wxTEXT_ATTR_UNITS_PIXELS);
  wxRichTextTable* table = m_richTextTemplate->WriteTable(rows, columns, tableAttr, cellAttr);
  if (!table) return;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      // Each cell is a text container of its own and needs the focus before its text can be
      // written.
      m_richTextTemplate->SetFocusObject(table->GetCell(r, c));
      // The text counts from 1 while the loops count from 0, so the cell at row 0, column 2 shows
      // "1, 3".
      m_richTextTemplate->WriteText(ui_text("This is cell") + wxString::Format("%d, %d", r + 1, c + 1));
    }
  }
  m_richTextTemplate->SetFocusObject(&m_richTextTemplate->GetBuffer(), false);
  m_richTextTemplate->SetInsertionPointEnd();
}

void RichTextReportFrame::OnInsertTable(wxCommandEvent&) {
  int rows = 3, cols = 3;
  // The lower limit is 1 because a new table needs at least one row and one column; ask_and_add
  // passes 0, as either count may be left out there.
  if (ask_rows_and_columns(this, ci::catalog_text("Table parameters"), 3, 3, 1, 200, rows, cols))
    InsertTable(rows, cols);
}

// ---- tables

wxRichTextTable* RichTextReportFrame::GetFocusedTable() {
  // The focus may be on the table itself or on one of its cells, whose parent is the table. Any
  // other object gives null, including a text box placed inside a cell.
  wxRichTextParagraphLayoutBox* focus = m_richTextTemplate->GetFocusObject();
  if (auto* table = dynamic_cast<wxRichTextTable*>(focus)) return table;
  if (dynamic_cast<wxRichTextCell*>(focus)) return dynamic_cast<wxRichTextTable*>(focus->GetParent());
  return nullptr;
}

void RichTextReportFrame::GetFocusedCellPosition(wxRichTextTable& table, std::vector<int>& rows,
                                                 std::vector<int>& columns) {
  // Compares the address of each cell with the focus object. If the table itself has the focus, no
  // cell matches and both lists come back empty. The sets keep the indices sorted and free of
  // duplicates, which DeleteFocusedRowsOrColumns needs.
  std::set<int> r, c;
  for (int row = 0; row < table.GetRowCount(); ++row)
    for (int column = 0; column < table.GetColumnCount(); ++column)
      if (table.GetCell(row, column) == m_richTextTemplate->GetFocusObject()) {
        r.insert(row);
        c.insert(column);
      }
  rows.assign(r.begin(), r.end());
  columns.assign(c.begin(), c.end());
}

void RichTextReportFrame::AddRowsAndColumns(wxRichTextTable& table, bool before, int rows, int columns) {
  std::vector<int> focusedRows, focusedColumns;
  GetFocusedCellPosition(table, focusedRows, focusedColumns);
  const bool focused = !focusedRows.empty() && !focusedColumns.empty();
  // Without a focused cell the insertion is counted from row 0 and column 0. With the focus in row
  // 2, new rows go in at 2 when placed before and at 3 when placed after.
  const int row = focused ? focusedRows.front() : 0, column = focused ? focusedColumns.front() : 0;
  const int after = before ? 0 : 1;
  wxRichTextAttr attr;
  // New cells copy the look of the first cell. The attributes are copied by value, so they stay
  // valid while the table changes; without a first cell the width InsertTable uses is taken.
  if (table.GetRowCount() > 0 && table.GetColumnCount() > 0 && table.GetCell(0, 0)) {
    attr = table.GetCell(0, 0)->GetAttributes();
  } else {
    attr.GetTextBoxAttr().GetWidth().SetValue(50, wxTEXT_ATTR_UNITS_PIXELS);
  }
  // Adding rows leaves the column numbers alone, so `column` still holds for the second call, and
  // the new columns run through the new rows too. A count of 0 skips its call.
  if (rows > 0) table.AddRows(row + after, rows, attr);
  if (columns > 0) table.AddColumns(column + after, columns, attr);
  FinishTableEdit(table);
}

// Last step of a change to a table's rows or columns. The focus moves to the main text because the
// cell that had it may just have been deleted, and the layout is redone before the repaint so that
// the new sizes are drawn.
void RichTextReportFrame::FinishTableEdit(wxRichTextTable& table) {
  table.Invalidate(wxRICHTEXT_ALL);
  m_richTextTemplate->SetFocusObject(&m_richTextTemplate->GetBuffer(), false);
  m_richTextTemplate->SetInsertionPointEnd();
  m_richTextTemplate->LayoutContent();
  m_richTextTemplate->Refresh();
}

namespace {

// Shared by both add commands. The starting values are one row and no columns, so accepting the
// dialog unchanged adds a single row.
void ask_and_add(RichTextReportFrame& frame, bool before) {
  wxRichTextTable* table = frame.GetFocusedTable();
  if (!table) return;
  int rows = 1, cols = 0;
  if (ask_rows_and_columns(&frame, ci::catalog_text("Rows and columns"), 1, 0, 0, 100, rows, cols))
    frame.AddRowsAndColumns(*table, before, rows, cols);
}

}  // namespace

void RichTextReportFrame::OnAddRowsColumnsBefore(wxCommandEvent&) { ask_and_add(*this, true); }
void RichTextReportFrame::OnAddRowsColumnsAfter(wxCommandEvent&) { ask_and_add(*this, false); }

void RichTextReportFrame::DeleteFocusedRowsOrColumns(bool rows) {
  wxRichTextTable* table = GetFocusedTable();
  if (!table) return;
  std::vector<int> focusedRows, focusedColumns;
  GetFocusedCellPosition(*table, focusedRows, focusedColumns);
  const std::vector<int>& indices = rows ? focusedRows : focusedColumns;
  // Goes from the highest index down, because a deletion shifts the ones after it: with rows 2 and
  // 4, deleting 2 first would turn 4 into 3. With no focused cell the list is empty and nothing is
  // deleted.
  for (auto it = indices.rbegin(); it != indices.rend(); ++it) {
    if (rows) {
      table->DeleteRows(*it, 1);
    } else {
      table->DeleteColumns(*it, 1);
    }
  }
  FinishTableEdit(*table);
}

void RichTextReportFrame::OnDeleteRow(wxCommandEvent&) { DeleteFocusedRowsOrColumns(true); }
void RichTextReportFrame::OnDeleteColumn(wxCommandEvent&) { DeleteFocusedRowsOrColumns(false); }

// The table pointer is converted to bool, so these four commands are enabled only while the focus
// is on a table or one of its cells.
void RichTextReportFrame::OnUpdateAddRowsColumnsBefore(wxUpdateUIEvent& event) { event.Enable(GetFocusedTable()); }
void RichTextReportFrame::OnUpdateAddRowsColumnsAfter(wxUpdateUIEvent& event) { event.Enable(GetFocusedTable()); }
void RichTextReportFrame::OnUpdateDeleteRow(wxUpdateUIEvent& event) { event.Enable(GetFocusedTable()); }
void RichTextReportFrame::OnUpdateDeleteColumn(wxUpdateUIEvent& event) { event.Enable(GetFocusedTable()); }

}  // namespace Ombrelquasite
