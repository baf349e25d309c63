/*
 * Keeps a list of a library's used slots and a pick in it, and turns picked items into slots for
 * adding, removing and copying pictures. Items are positions in that list, slots are positions in
 * the library, and slots_ translates between them. Show rebuilds the list and drops the pick, so a
 * pick has to be made after it. The libraries are shared and can change between calls, so
 * GetSelectedImage checks the pick against them each time, and the remove and copy loops ask it
 * again for each item.
 */
#include "widgets/image_library_chooser.h"

#include <algorithm>

#include "engine/core/text_codec.h"
#include "engine/core/translate.h"

namespace VexalmorinthapelWidgets {
namespace {

// Decodes each sequence and checks the result, so overlong forms, surrogates and cut-off sequences
// fail; an empty string passes. For example E2 82 AC starts with 2, becomes 130 and then 8364
// (0x20AC), which is above the three-byte minimum 0x800.
bool valid_utf8(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t min = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, min = 0x10000;
    } else {
      return false;
    }
    // The last continuation byte sits at i + extra, so that index must lie inside the string.
    if (i + extra >= s.size()) return false;
    // Keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three bytes to
    // follow.
    char32_t code = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      code = (code << 6) | (d & 0x3F);
    }
    // A code below min was written with more bytes than it needs, such as C0 80 for 0.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

std::wstring file_name_of(const std::wstring& path) {
  const auto slash = path.find_last_of(L'/');
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

int largest_power_of_two_at_most(int n) {
  if (n < 1) return 0;
  // Comparing with n / 2 keeps p from overflowing near the largest int. For 300 the limit is 150:
  // 128 still doubles to 256, then the loop stops.
  int p = 1;
  while (p <= n / 2) p *= 2;
  return p;
}

// Each side is rounded down on its own, so the proportions can change: 1500 x 600 becomes 1024 x
// 512 with both warnings set.
PicturePlan plan_picture_size(int width, int height) {
  PicturePlan plan;
  if (width < kMinPictureSide || height < kMinPictureSide) {
    plan.tooSmall = true;
    return plan;
  }
  plan.tooBig = width > kMaxPictureSide || height > kMaxPictureSide;
  plan.width = largest_power_of_two_at_most(width);
  plan.height = largest_power_of_two_at_most(height);
  // Compared before the cut to the maximum, so 2048 x 512 is reported as too big but not as a
  // wrong power of two.
  plan.notPowerOfTwo = plan.width != width || plan.height != height;
  plan.width = std::min(plan.width, kMaxPictureSide);
  plan.height = std::min(plan.height, kMaxPictureSide);
  return plan;
}

SlotList list_used_slots(const ci::image::ImageLibrary& library) {
  SlotList list;
  const auto& used = library.GetUsedSlots();
  for (std::size_t slot = 0; slot < used.size(); ++slot) {
    if (!used[slot]) continue;
    // Must come before the push: the size is then the index the new item will get. Used slots 0, 2
    // and 5 become items 0, 1 and 2.
    list.slotItems[static_cast<int>(slot)] = static_cast<int>(list.itemSlots.size());
    list.itemSlots.push_back(static_cast<int>(slot));
  }
  return list;
}

// Returns numbers into `libraries`. The source is left out by its number alone, so the same store
// listed under another number is still offered.
std::vector<int> copy_destinations(const std::vector<NamedImageLibrary>& libraries, int source) {
  std::vector<int> out;
  for (std::size_t i = 0; i < libraries.size(); ++i) {
    const auto& lib = libraries[i].library;
    if (static_cast<int>(i) != source && lib && !lib->IsReadOnly()) out.push_back(static_cast<int>(i));
  }
  return out;
}

// Latin-1 codes equal their Unicode code points, so each byte is widened as it is. A final E9
// announces two more bytes that are not there, fails the check and is read as U+00E9.
std::wstring picture_name_text(const std::string& bytes) {
  if (valid_utf8(bytes)) return ci::utf8_to_wide(bytes);
  std::wstring out;
  out.reserve(bytes.size());
  // Through unsigned char first, or bytes from 0x80 up would turn negative where char is signed.
  for (const char c : bytes) out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
  return out;
}

std::wstring picture_wildcard(const std::wstring& translated) {
  std::wstring out = translated;
  // The bars on both sides make this match the whole pattern only. A translation without it is
  // returned unchanged.
  const std::wstring jpg = L"|*.jpg|";
  const auto at = out.find(jpg);
  if (at != std::wstring::npos) out.replace(at, jpg.size(), L"|*.jpg;*.jpeg|");
  return out;
}

void ImageLibraryChooser::SetLibraries(std::vector<NamedImageLibrary> libraries) {
  libraries_ = std::move(libraries);
  // The old list and pick hold numbers into the previous libraries, so they are dropped with them.
  slots_ = {};
  shown_ = -1;
  ClearSelection();
}

bool ImageLibraryChooser::Show(int library) {
  // Everything is reset before the check, so a refused number or a null library leaves an empty
  // list and no pick.
  ClearSelection();
  slots_ = {};
  shown_ = -1;
  if (library < 0 || library >= static_cast<int>(libraries_.size()) || !libraries_[library].library) return false;
  slots_ = list_used_slots(*libraries_[library].library);
  shown_ = library;
  return true;
}

bool ImageLibraryChooser::CanEdit(int library) const {
  if (library < 0 || library >= static_cast<int>(libraries_.size())) return false;
  const auto& lib = libraries_[library].library;
  return lib && !lib->IsReadOnly();
}

// Nothing is checked here. The item is later looked up in slots_, so `library` has to be the one
// last shown.
void ImageLibraryChooser::Select(int library, int item) {
  currentLibrary_ = library;
  currentItem_ = item;
}

void ImageLibraryChooser::ClearSelection() {
  currentLibrary_ = -1;
  currentItem_ = -1;
}

bool ImageLibraryChooser::GetSelectedImage(int& library, int& slot) const {
  if (currentLibrary_ < 0 || currentItem_ < 0) return false;
  if (currentLibrary_ >= static_cast<int>(libraries_.size()) || !libraries_[currentLibrary_].library) return false;
  if (currentItem_ >= static_cast<int>(slots_.itemSlots.size())) return false;
  const int s = slots_.itemSlots[currentItem_];
  // The library may have shrunk since it was listed, so the slot is checked against its present
  // entries.
  if (s < 0 || s >= static_cast<int>(libraries_[currentLibrary_].library->GetEntries().size())) return false;
  library = currentLibrary_;
  slot = s;
  return true;
}

// Handles one file at a time, relisting after each. With no paths nothing changes, and an existing
// pick stays.
int ImageLibraryChooser::AddPictures(int library, const std::vector<std::wstring>& paths, PictureFiles& files,
                                     Prompter& prompter) {
  if (library < 0 || library >= static_cast<int>(libraries_.size()) || !libraries_[library].library) return -1;
  auto& store = *libraries_[library].library;
  int firstItem = -1;
  for (std::size_t k = 0; k < paths.size(); ++k) {
    int width = 0, height = 0;
    if (!files.Load(paths[k], width, height)) width = height = 0;  // unreadable counts as 0 x 0
    const PicturePlan plan = plan_picture_size(width, height);
    if (plan.tooSmall) {
      prompter.Message(ci::translate("Image is too small. Operation aborted."), ci::translate("Error"));
      // Pictures added before this one stay in the library; the later paths are not read.
      break;
    }
    if (plan.tooBig)
      prompter.Message(ci::translate("Image is too big and will be automatically scaled."), ci::translate("Warning"));
    if (plan.notPowerOfTwo)
      prompter.Message(
          ci::translate("Image dimensions must be power of two (128, 256, 512...) and will be automatically scaled."),
          ci::translate("Warning"));
    // Scales the picture loaded last, so this must follow the Load of the same path.
    const std::vector<std::uint8_t> rgb = files.ScaledRGB(plan.width, plan.height);
    ci::image::bmp_image picture;
    picture.set(1, 1, plan.width, plan.height, rgb.data());
    ci::image::ImageID id = files.FileIdentity(paths[k]);
    id.name = ci::wide_to_utf8(file_name_of(paths[k]));
    const int slot = store.Add(picture, id, false);
    // Relists so the new slot has an item to look up below; this also drops the pick.
    Show(library);
    if (k == 0 && slot >= 0) {
      const auto it = slots_.slotItems.find(slot);
      if (it != slots_.slotItems.end()) firstItem = it->second;
    }
  }
  // Picked only after the loop, since each Show inside it clears the pick.
  if (firstItem >= 0) Select(library, firstItem);
  return firstItem;
}

void ImageLibraryChooser::RemoveSelected(const std::vector<int>& selectedItems, const RemovalCallback& removed) {
  int library = -1, slot = -1;
  if (!GetSelectedImage(library, slot)) return;
  const auto items = slots_.itemSlots;  // the list as shown when the user chose
  for (const int item : selectedItems) {
    // Asked again each round because the callback may change the libraries or the pick; the loop
    // ends once the pick no longer resolves.
    if (!GetSelectedImage(library, slot)) break;
    if (item < 0 || item >= static_cast<int>(items.size())) continue;
    const int s = items[item];
    auto& store = *libraries_[library].library;
    if (s < 0 || s >= static_cast<int>(store.GetEntries().size())) continue;
    store.Remove(s);
    if (removed) removed(library, s);
  }
  // Relists the library without the removed pictures and forgets the pick.
  Show(library);
}

void ImageLibraryChooser::CopySelected(const std::vector<int>& selectedItems, Prompter& prompter) {
  int source = -1, slot = -1;
  if (!GetSelectedImage(source, slot)) return;
  const std::vector<int> destinations = copy_destinations(libraries_, source);
  if (destinations.empty()) return;
  std::vector<std::wstring> names;
  for (const int d : destinations) names.push_back(libraries_[d].name);
  const std::wstring title = ci::translate("Destination library");
  // The answer is a position in names, which runs parallel to destinations. With libraries 0 to 3,
  // source 1 and library 2 read-only, destinations is {0, 3}; position 1 is preselected and means
  // library 3.
  const int chosen = prompter.Choose(title, title, names, static_cast<int>(names.size()) - 1);
  // An answer outside the list copies nothing and shows no message.
  if (chosen < 0 || chosen >= static_cast<int>(destinations.size())) return;
  auto& target = *libraries_[destinations[chosen]].library;
  for (const int item : selectedItems) {
    if (!GetSelectedImage(source, slot)) break;
    if (item < 0 || item >= static_cast<int>(slots_.itemSlots.size())) continue;
    const int s = slots_.itemSlots[item];
    const auto& store = *libraries_[source].library;
    if (s < 0 || s >= static_cast<int>(store.GetEntries().size())) continue;
    const auto entry = store.GetImage(s);  // a copy: source and target may share storage
    target.Add(entry.first, entry.second, false);
  }
  prompter.Message(ci::translate("Selected images has been copied to library") + L" \"" + names[chosen] + L"\"",
                   ci::translate("Note"));
}

}  // namespace VexalmorinthapelWidgets
