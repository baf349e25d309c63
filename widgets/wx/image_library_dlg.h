// The image library dialog: looks through several image libraries, adds
// picture files to a writable one, removes and copies pictures, and tells
// which picture was picked. Its state and rules live in ImageLibraryChooser;
// this class shows them (library choice, 90 x 90 thumbnails) and asks the
// user through a Prompter (the toolkit's dialogs unless replaced).
#pragma once

#include <memory>
#include <vector>

#include "widgets/image_library_chooser.h"
#include "widgets/wx/image_library_dlg_base.h"
#include "widgets/wx/toolkit_prompter.h"

class wxImageList;

namespace VexalmorinthapelWidgets {

// The toolkit's prompter, except that the destination of copied pictures is
// chosen in a parameter dialog: one "choice" editor bound to "dst_library".
class DestinationLibraryPrompter : public ToolkitPrompter {
 public:
  static constexpr const char* kDestinationKey = "dst_library";
  explicit DestinationLibraryPrompter(wxWindow* parent) : ToolkitPrompter(parent), parent_(parent) {}
  int Choose(const std::wstring& text, const std::wstring& caption, const std::vector<std::wstring>& choices,
             int preselected) override;

 private:
  wxWindow* parent_;
};

class VexalImageLibraryDlg : public VexalImageLibraryDlgBase {
 public:
  using RemovalCallback = ImageLibraryChooser::RemovalCallback;
  static constexpr int kThumbnailSize = 90;

  // `removed` is told the (library, slot) of every picture the dialog removes.
  explicit VexalImageLibraryDlg(wxWindow* parent, RemovalCallback removed = {});
  ~VexalImageLibraryDlg() override;

  // Offers these libraries (a library's number is its index) and shows the first.
  void SetLibraries(const std::vector<NamedImageLibrary>& libraries);
  bool GetSelectedImage(int& library, int& slot) const;
  void ShowLibrary(int library);

  // Messages, file and choice requests go to `prompter` (null: the toolkit's).
  void SetPrompter(Prompter* prompter);
  const ImageLibraryChooser& Chooser() const { return chooser_; }
  wxImageList* Thumbnails() const { return thumbnails_.get(); }

 protected:
  void OnLibraryChoice(wxCommandEvent& event) override;
  void OnImageSelected(wxListEvent& event) override;
  void OnAddImages(wxCommandEvent& event) override;
  void OnRemoveImages(wxCommandEvent& event) override;
  void OnCopyImages(wxCommandEvent& event) override;

 private:
  void FillList();
  std::vector<int> SelectedItems() const;

  ImageLibraryChooser chooser_;
  std::unique_ptr<wxImageList> thumbnails_;  // the list control does not own it
  RemovalCallback removed_;
  DestinationLibraryPrompter toolkitPrompter_{this};
  Prompter* prompter_ = &toolkitPrompter_;
};

// The RGB thumbnail of a stored picture: RGBA loses its alpha, an empty or
// damaged picture gives a plain placeholder.
wxImage thumbnail_image(const ci::image::bmp_image& picture, int size);

}  // namespace VexalmorinthapelWidgets
