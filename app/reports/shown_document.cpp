/*
 * Chooses where a document too long to lay out is cut, and words the note that stands over its
 * beginning.
 */
#include "app/reports/shown_document.h"

#include <initializer_list>

#include "engine/core/translate.h"

namespace Ombrelquasite {

std::size_t shown_text_end(std::wstring_view text, std::size_t room) {
  if (text.size() <= room) return text.size();
  // Without this return, room - 1 would wrap to the largest size and the search would run over the
  // whole text.
  if (room == 0) return 0;
  // The kept text ends with its space.
  const std::size_t space = text.rfind(L' ', room - 1);
  // Room 20 makes 18 the earliest cut after a space: a space at index 17 gives 18, one at 16 is
  // passed over and the cut falls at 20.
  return space != std::wstring_view::npos && space + 1 >= room - room / 10 ? space + 1 : room;
}

std::wstring shown_part_note(bool report, std::size_t shown, std::size_t whole) {
  const std::initializer_list<std::wstring> figures{std::to_wstring(shown), std::to_wstring(whole)};
  if (report)
    return ci::translate_filled("This report is too long to be shown here whole: its first %s of %s characters are "
                                "shown, and it cannot be edited here. Save report as..., Print... and Preview... take "
                                "the whole report.",
                                figures);
  return ci::translate_filled("This template is too long to be shown here whole: its first %s of %s characters are "
                              "shown, and it cannot be edited here. Reports are made from the whole template, and "
                              "the project and Save template keep it whole.",
                              figures);
}

}  // namespace Ombrelquasite
