// What the image library dialog does, without its window: the size rules of
// added pictures, the list of a library's used slots, the picked picture, and
// the add, remove and copy actions. The dialog owns one chooser and shows its
// slot list; picture files are read through PictureFiles (the toolkit's image
// loader in the dialog, a fake in tests) and the user is asked through a
// Prompter.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/image/image_library.h"
#include "widgets/prompter.h"

namespace VexalmorinthapelWidgets {

// A library as the dialog offers it: the name shown and the shared store.
struct NamedImageLibrary {
  std::wstring name;
  std::shared_ptr<ci::image::ImageLibrary> library;
};

// Pictures smaller than this in either direction are refused.
inline constexpr int kMinPictureSide = 16;
// Larger pictures are scaled down to it.
inline constexpr int kMaxPictureSide = 1024;

// The largest power of two not above n (n >= 1); 0 for n < 1.
int largest_power_of_two_at_most(int n);

// What adding a picture of a given size means: refused, or stored at
// (width, height) after the warnings that are set.
struct PicturePlan {
  bool tooSmall = false;       // refused
  bool tooBig = false;         // "too big" warning
  bool notPowerOfTwo = false;  // "power of two" warning
  int width = 0;
  int height = 0;
};
PicturePlan plan_picture_size(int width, int height);

// The used slots of a library in slot order: item i of the list shows slot
// itemSlots[i]; slotItems maps back.
struct SlotList {
  std::vector<int> itemSlots;
  std::map<int, int> slotItems;
};
SlotList list_used_slots(const ci::image::ImageLibrary& library);

// The libraries a picture of `source` may be copied to: every writable one
// but the source, in list order.
std::vector<int> copy_destinations(const std::vector<NamedImageLibrary>& libraries, int source);

// Picture names are stored as UTF-8; a stored name that is not valid UTF-8
// (written by older programs in an 8-bit code page) is read as Latin-1.
std::wstring picture_name_text(const std::string& bytes);

// The file-type list of the open dialog, as the catalogs know it.
inline constexpr const char* kPictureWildcardText =
    "jpeg files (*.jpeg)|*.jpg|\t\t\t\t\t\tbmp files (*.bmp)|*.bmp|\t\t\t\t\t\tpng files (*.png)|*.png|"
    "\t\t\t\t\t\ttga files (*.tga)|*.tga|\t\t\t\t\t\tgif files (*.gif)|*.gif";
// The translated list with the jpeg pattern widened to both extensions (the
// text says "*.jpeg" but its pattern matched only "*.jpg").
std::wstring picture_wildcard(const std::wstring& translated);

// Picture files as the chooser reads them.
class PictureFiles {
 public:
  virtual ~PictureFiles() = default;
  // Reads a picture file; false when it cannot be read.
  virtual bool Load(const std::wstring& path, int& width, int& height) = 0;
  // The last loaded picture scaled to width x height with high quality, as
  // rows of RGB bytes.
  virtual std::vector<std::uint8_t> ScaledRGB(int width, int height) = 0;
  // Last write time and size of the file (each cut to 32 bits); the name is
  // filled by the chooser.
  virtual ci::image::ImageID FileIdentity(const std::wstring& path) = 0;
};

// The dialog's state: the libraries, the shown library's slot list and the
// picked (library, item). Holds the libraries shared with their owners, so
// every change stays after the dialog closes.
class ImageLibraryChooser {
 public:
  using RemovalCallback = std::function<void(int library, int slot)>;

  void SetLibraries(std::vector<NamedImageLibrary> libraries);
  const std::vector<NamedImageLibrary>& Libraries() const { return libraries_; }

  // Lists library n's used slots (an empty list for a number outside) and
  // forgets the pick. False for a number outside the libraries.
  bool Show(int library);
  const SlotList& Slots() const { return slots_; }
  int ShownLibrary() const { return shown_; }

  // Add and Remove are offered only for a writable library.
  bool CanEdit(int library) const;

  void Select(int library, int item);
  void ClearSelection();
  // True with the picked library and slot when the pick names a slot of a
  // listed library; the outputs are untouched otherwise.
  bool GetSelectedImage(int& library, int& slot) const;

  // Adds picture files to library n in order; refuses (and stops at) a
  // picture below 16 pixels, scales others after warnings. Returns the item
  // of the first path's slot (-1 when it got none), which becomes the pick.
  int AddPictures(int library, const std::vector<std::wstring>& paths, PictureFiles& files, Prompter& prompter);
  // Removes the pictures of the selected items from the picked library,
  // telling the callback each (library, slot); forgets the pick.
  void RemoveSelected(const std::vector<int>& selectedItems, const RemovalCallback& removed);
  // Asks for a destination among the other writable libraries (the last one
  // offered first) and adds the selected pictures to it. Nothing is asked
  // when there is no destination.
  void CopySelected(const std::vector<int>& selectedItems, Prompter& prompter);

 private:
  std::vector<NamedImageLibrary> libraries_;
  SlotList slots_;
  int shown_ = -1;
  int currentLibrary_ = -1;
  int currentItem_ = -1;
};

}  // namespace VexalmorinthapelWidgets
