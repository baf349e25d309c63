// Bridges between the drawing panels and the editors of the current
// construction: the base holds the editor the main window hands over and
// routes Undo and Redo to it; the closed-paths bridge picks the elements
// editor's tools; the primitives bridge picks the lines editor's tools and
// runs the typed entries, the duplicate and the layered construction.
#pragma once

#include <wx/event.h>

#include <functional>
#include <memory>
#include <optional>

#include "app/drawing/primitive_entries.h"
#include "app/editors/editor_base.h"

namespace VexalmorinthapelWidgets {

class Prompter;
class VexalGraph2DPrimitivesPanel;

template <class T>
class VexalGraph2DBridge : public wxEvtHandler {
 public:
  using Manager = ci::geometry::Graph2DGUIManagerBase<T>;

  ~VexalGraph2DBridge() override = default;
  // A null editor makes the bridge inert.
  virtual void SetGUIManager(std::shared_ptr<Manager> manager) { guiManager = std::move(manager); }
  virtual void Undo() {
    if (auto m = guiManager) m->Undo();
  }
  virtual void Redo() {
    if (auto m = guiManager) m->Redo();
  }
  void SetChangedCallback(std::function<void()> f) { changedCallback = std::move(f); }
  const std::shared_ptr<Manager>& GetGUIManager() const { return guiManager; }

 protected:
  std::shared_ptr<Manager> guiManager;
  std::function<void()> changedCallback;
};

// The elements editor's tools from the closed-paths page's panel.
class VexalGraph2DClosedPathsBridge : public VexalGraph2DBridge<double> {
 public:
  explicit VexalGraph2DClosedPathsBridge(VexalGraph2DPrimitivesPanel* panel);
  void OnToolButton(wxCommandEvent& event);

 private:
  VexalGraph2DPrimitivesPanel* panel_;
};

// The lines editor's tools and typed entries from the drawing page's panel.
// Dialogs show messages through the prompter (the toolkit's message boxes by
// default).
class VexalGraph2DPrimitivesBridge : public VexalGraph2DBridge<double> {
 public:
  explicit VexalGraph2DPrimitivesBridge(VexalGraph2DPrimitivesPanel* panel,
                                        std::shared_ptr<Prompter> prompter = nullptr);

  void OnButton(wxCommandEvent& event);
  // The typed entry of the current tool, continuing a shape begun with the
  // mouse (the Enter key on the drawing). Nothing without a keyboard button.
  void UseKeyboard();

 private:
  std::shared_ptr<ci::geometry::LinesGUIManager> Lines() const;
  // False when the click must not reach the panel (nothing happened).
  bool Duplicate(ci::geometry::LinesGUIManager& lines);
  bool PlaceLayers(ci::geometry::LinesGUIManager& lines);
  void TypedEntry(ci::geometry::LinesGUIManager& lines, bool continuing);

  VexalGraph2DPrimitivesPanel* panel_;
  std::shared_ptr<Prompter> prompter_;
  // Where the typed-entry dialog stood when it closed last (none yet): it
  // opens there again, where it had moved by its frame's height between
  // its first and second opening under a window manager.
  std::optional<wxPoint> typedEntryPlace_;
};

}  // namespace VexalmorinthapelWidgets
