// The user's label library without its window: its one file, and the three
// operations that move labels between the project's label editor and the
// library (take the selected label, take every label, place a stored one).
// Labels cross in both directions as clones, so the library and the project
// never share one.
#pragma once

#include <string>
#include <vector>

#include "app/labels/label_editor.h"
#include "app/labels/library_label.h"
#include "widgets/library/tree_library_file.h"
#include "widgets/prompter.h"

namespace Ombrelquasite {

inline constexpr const wchar_t* kLabelLibraryFileName = L"labels.bin";

// "User Labels" (translated), `userFolder`/labels.bin, writable.
std::vector<VexalmorinthapelWidgets::TreeLibraryFile> label_library_files(const std::wstring& userFolder);

// The user's labels follow a change of the user folder: `from`/labels.bin
// is moved to `to` (folder made when missing). The copy is written whole
// before the old file goes; a `to` that holds a library of its own keeps
// it, and then nothing moves. True when the library is at `to` now and no
// longer at `from`.
bool move_label_library(const std::wstring& from, const std::wstring& to);

// "Add item" and "Update item": a clone of the one selected label. With
// none or several selected, "Please select just one label. Operation
// aborted." and false; `out` is left alone.
bool take_library_label(const LabelGUIManager& editor, LibraryLabel& out, VexalmorinthapelWidgets::Prompter& prompter);

// "Add every item": a clone of every label, in the collection's order.
void take_all_library_labels(LabelGUIManager& editor, std::vector<LibraryLabel>& out);

// "Send item to scene": a new label of the stored label's kind holding the
// stored parameter map, added and selected like one made from the tool bar.
// Null when the value holds no label or no label can be made (no
// simulation, a kind the editor does not know).
LabelPtr place_library_label(LabelGUIManager& editor, const LibraryLabel& value);

}  // namespace Ombrelquasite
