// The event connections of a generated layout, as one ordered table: the
// constructor makes them in table order and the destructor removes them in
// the same order, each with the event type, identifier, handler and target
// it was made with. Rows are of three forms: on the form itself, on the form
// by identifier (a tool and a menu item sharing the identifier reach the same
// handler), and on one of the form's controls with the form as target.
#pragma once

#include <wx/event.h>
#include <wx/menuitem.h>

#include <cstddef>
#include <functional>
#include <vector>

// A layout's handler as the forms declare it: lets the event go on unless a
// derived window overrides it.
#define OMBREL_LAYOUT_SKIPPING_HANDLER(name, Event) \
  virtual void name(Event& event) { event.Skip(); }

namespace VexalmorinthapelWidgets {

template <class Form>
class LayoutConnections {
 public:
  // Connects (true) or removes (false) one handler; a removal answers
  // whether the connection was there.
  using Link = std::function<bool(wxEvtHandler& source, Form& form, int id, bool connect)>;

  struct Row {
    std::function<wxEvtHandler*(Form&)> source;
    std::function<int(Form&)> id;
    Link link;
  };

  template <class Tag, class Owner, class Event>
  static Link Handler(const Tag& tag, void (Owner::*handler)(Event&)) {
    return [&tag, handler](wxEvtHandler& source, Form& form, int id, bool connect) {
      Owner* target = &form;
      if (connect) {
        source.Bind(tag, handler, target, id);
        return true;
      }
      return source.Unbind(tag, handler, target, id);
    };
  }

  // An event of the form itself (close, key down, mouse wheel).
  template <class Tag, class Owner, class Event>
  LayoutConnections& OnForm(const Tag& tag, void (Owner::*handler)(Event&)) {
    rows_.push_back({[](Form& f) -> wxEvtHandler* { return &f; }, [](Form&) { return int(wxID_ANY); },
                     Handler(tag, handler)});
    return *this;
  }
  // A command of a tool or menu item with a fixed identifier.
  template <class Tag, class Owner, class Event>
  LayoutConnections& OnId(int id, const Tag& tag, void (Owner::*handler)(Event&)) {
    rows_.push_back({[](Form& f) -> wxEvtHandler* { return &f; }, [id](Form&) { return id; }, Handler(tag, handler)});
    return *this;
  }
  // A command of an automatically numbered menu item: the identifier it got.
  template <class Tag, class Owner, class Event>
  LayoutConnections& OnItem(wxMenuItem* Owner::*item, const Tag& tag, void (Owner::*handler)(Event&)) {
    rows_.push_back({[](Form& f) -> wxEvtHandler* { return &f; },
                     [item](Form& f) { return (static_cast<Owner&>(f).*item)->GetId(); }, Handler(tag, handler)});
    return *this;
  }
  // An event of a control, whatever its identifier.
  template <class Control, class Tag, class Owner, class Event>
  LayoutConnections& OnControl(Control* Owner::*control, const Tag& tag, void (Owner::*handler)(Event&)) {
    rows_.push_back({[control](Form& f) -> wxEvtHandler* { return static_cast<Owner&>(f).*control; },
                     [](Form&) { return int(wxID_ANY); }, Handler(tag, handler)});
    return *this;
  }
  // The nine scroll events of a slider, in the toolkit's order: to top, to
  // bottom, line up, line down, page up, page down, thumb track, thumb
  // release, changed.
  template <class Control, class Owner>
  LayoutConnections& OnScroll(Control* Owner::*control, void (Owner::*handler)(wxScrollEvent&)) {
    OnControl(control, wxEVT_SCROLL_TOP, handler);
    OnControl(control, wxEVT_SCROLL_BOTTOM, handler);
    OnControl(control, wxEVT_SCROLL_LINEUP, handler);
    OnControl(control, wxEVT_SCROLL_LINEDOWN, handler);
    OnControl(control, wxEVT_SCROLL_PAGEUP, handler);
    OnControl(control, wxEVT_SCROLL_PAGEDOWN, handler);
    OnControl(control, wxEVT_SCROLL_THUMBTRACK, handler);
    OnControl(control, wxEVT_SCROLL_THUMBRELEASE, handler);
    OnControl(control, wxEVT_SCROLL_CHANGED, handler);
    return *this;
  }

  void Connect(Form& form) const {
    for (const Row& r : rows_) r.link(*r.source(form), form, r.id(form), true);
  }
  // Removes every connection in table order; false when one was missing.
  bool Disconnect(Form& form) const {
    bool all = true;
    for (const Row& r : rows_) all = r.link(*r.source(form), form, r.id(form), false) && all;
    return all;
  }
  std::size_t size() const { return rows_.size(); }

 private:
  std::vector<Row> rows_;
};

}  // namespace VexalmorinthapelWidgets
