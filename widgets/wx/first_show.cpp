#include "widgets/wx/first_show.h"

#include <memory>

#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/toplevel.h>

namespace VexalmorinthapelWidgets {

#ifdef __WXGTK__
namespace {
// The hold-back switch is a protected member of the toolkit's top-level
// window; a member pointer taken through a derived class reaches it on any.
struct FirstShowSwitch : wxTopLevelWindow {
  static constexpr bool wxTopLevelWindowGTK::*kDeferShow = &FirstShowSwitch::m_deferShow;
};

// The kind of frame a window manager draws, as the toolkit tells frames
// apart when it remembers their sizes: a title bar (title, menu or
// minimise and maximise buttons), a border, a tool window's smaller frame.
// The bits are GDK's window decorations (GdkWMDecoration).
int frame_kind(const wxTopLevelWindow& window) {
  constexpr int kBorder = 1 << 1, kTitle = 1 << 3, kMenu = 1 << 4, kMinimize = 1 << 5, kMaximize = 1 << 6;
  return ((window.m_gdkDecor & (kTitle | kMenu | kMinimize | kMaximize)) ? 1 : 0) |
         ((window.m_gdkDecor & kBorder) ? 2 : 0) | (window.HasFlag(wxFRAME_TOOL_WINDOW) ? 4 : 0);
}
}  // namespace

void show_without_waiting_for_the_frame(wxTopLevelWindow& window) {
  if (window.IsShown()) return;
  window.*FirstShowSwitch::kDeferShow = false;
  if (window.m_decorSize.top != 0) return;
  const auto* owner = dynamic_cast<const wxTopLevelWindow*>(wxGetTopLevelParent(window.GetParent()));
  if (owner && owner->m_decorSize.top > 0 && frame_kind(*owner) == frame_kind(window))
    window.GTKUpdateDecorSize(owner->m_decorSize);
}

bool waiting_for_the_frame(const wxTopLevelWindow& window) {
  return window.IsShown() && window.*FirstShowSwitch::kDeferShow;
}
#else
void show_without_waiting_for_the_frame(wxTopLevelWindow&) {}
bool waiting_for_the_frame(const wxTopLevelWindow&) { return false; }
#endif

namespace {
// Whether the window knows the frame the window manager drew round it.
bool knows_its_frame([[maybe_unused]] const wxTopLevelWindow& window) {
#ifdef __WXGTK__
  return window.m_decorSize.top != 0;
#else
  return true;
#endif
}

}  // namespace

// The manager's extents came with the last change of size. On a bare X
// server, where no frame ever comes, no user can resize the window either.
// The handlers belong to the window (freed with it, also when it is
// destroyed while still settling); once settled they only pass events on.
void keep_centred_while_settling(wxTopLevelWindow& window) {
  if (knows_its_frame(window)) return;
  auto settling = std::make_shared<bool>(true);
  window.Bind(wxEVT_SIZE, [&window, settling](wxSizeEvent& event) {
    event.Skip();
    if (!*settling) return;
    window.CentreOnParent();
    if (knows_its_frame(window)) *settling = false;
  });
  window.Bind(wxEVT_SHOW, [settling](wxShowEvent& event) {
    event.Skip();
    if (!event.IsShown()) *settling = false;
  });
}

namespace {
void size_notebook_pages(wxWindow& window) {
  if (auto* book = dynamic_cast<wxNotebook*>(&window))
    for (size_t i = 0; i < book->GetPageCount(); ++i) book->GetPage(i)->SetSize(book->GetClientSize());
  for (wxWindow* child : window.GetChildren())
    if (!child->IsTopLevel()) size_notebook_pages(*child);
}
}  // namespace

void lay_out_before_the_first_show(wxTopLevelWindow& window) {
  if (window.IsShown()) return;
  window.Layout();
  size_notebook_pages(window);
}

void show_centred_on_parent(wxTopLevelWindow& window) {
  if (window.IsShown()) return;
  lay_out_before_the_first_show(window);
  show_without_waiting_for_the_frame(window);
  window.CentreOnParent();
  window.Show();
  window.CentreOnParent();
  keep_centred_while_settling(window);
}

}  // namespace VexalmorinthapelWidgets
