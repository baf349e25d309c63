/*
 * Carries a user's action from the controls to the chooser and the result back to the screen.
 * Handlers read the library number and list items, let the chooser act, and leave the redrawing to
 * FillList, which rebuilds list and thumbnails together. Item numbers link the two sides: an
 * item's number is its position in the chooser's itemSlots and the index of its thumbnail. Adding
 * files also goes through a picture loader that lives for one request, and questions go to the
 * current prompter.
 */
#include "widgets/wx/image_library_dlg.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/log.h>

#include <cstring>

#include "engine/core/parameter_descriptor.h"
#include "widgets/params/wx/params_dialogs.h"
#include "widgets/wx/ui_text.h"

namespace VexalmorinthapelWidgets {
namespace {

// Picture files through the toolkit's image loader.
class ToolkitPictureFiles : public PictureFiles {
 public:
  // The decoded picture stays in image_ for ScaledRGB, so a successful Load has to come first. On
  // failure width and height keep the caller's values.
  bool Load(const std::wstring& path, int& width, int& height) override {
    // Silences the toolkit's own error messages until return, so an unreadable file is reported by
    // the result alone.
    wxLogNull quiet;
    image_ = wxImage();
    if (!wxFileName::FileExists(path) || !image_.LoadFile(path, wxBITMAP_TYPE_ANY) || !image_.IsOk()) return false;
    width = image_.GetWidth();
    height = image_.GetHeight();
    return true;
  }
  std::vector<std::uint8_t> ScaledRGB(int width, int height) override {
    const wxImage scaled = image_.Scale(width, height, wxIMAGE_QUALITY_HIGH);
    // The data is packed RGB without row padding: 256 x 128 gives 98304 bytes. It is copied out
    // because it dies with `scaled`.
    const auto* data = scaled.GetData();
    return std::vector<std::uint8_t>(data, data + static_cast<std::size_t>(width) * height * 3);
  }
  // Fills in time and size only; a file that does not exist leaves both as ImageID constructs
  // them.
  ci::image::ImageID FileIdentity(const std::wstring& path) override {
    ci::image::ImageID id;
    const wxFileName file(path);
    if (file.FileExists()) {
      id.time = static_cast<std::int32_t>(file.GetModificationTime().GetTicks());
      id.size = static_cast<std::int32_t>(file.GetSize().GetValue());
    }
    return id;
  }

 private:
  wxImage image_;
};

}  // namespace

// Returns the position of the picked entry, or -1 when the dialog is cancelled or yields no key of
// an entry.
int DestinationLibraryPrompter::Choose(const std::wstring& text, const std::wstring& caption,
                                       const std::vector<std::wstring>& choices, int preselected) {
  // Keys are the entries' positions: names may repeat, positions never do.
  ci::DescriptorChoices pairs;
  for (std::size_t i = 0; i < choices.size(); ++i) pairs.push_back({choices[i], std::to_string(i)});
  // A position outside the list, such as -1, names no default entry; 2 of three entries gives the
  // default key "2".
  const bool offered = preselected >= 0 && preselected < static_cast<int>(choices.size());
  const std::vector<ci::ParameterMap> descriptors{{{"name", text},
                                                   {"bind", std::string(kDestinationKey)},
                                                   {"type", std::string("choice")},
                                                   {"choices", pairs},
                                                   {"default", offered ? std::to_string(preselected) : std::string()}}};
  const ci::ParameterMap empty;
  VexalParamsDlg dialog(parent_, descriptors, &empty, VexalParamsPanelOptions(), wxEmptyString, nullptr);
  dialog.SetTitle(caption);
  if (dialog.ShowModal() != wxID_OK) return -1;
  std::string key;
  if (!ci::get_parameter<std::string>(kDestinationKey, dialog.GetParameterMap(), key)) return -1;
  // Comparing keys instead of parsing the text lets an unknown key end in -1 rather than an
  // exception.
  for (std::size_t i = 0; i < pairs.size(); ++i)
    if (pairs[i].second == key) return static_cast<int>(i);
  return -1;
}

// Stretches to a square whatever the proportions: 256 x 128 becomes 90 x 90 for size 90. A format
// other than 1 or 2 counts as zero channels and gets the placeholder.
wxImage thumbnail_image(const ci::image::bmp_image& picture, int size) {
  const int channels = picture.format == 1 ? 3 : picture.format == 2 ? 4 : 0;
  // Negative sides are raised to 0 first, as they would turn into huge unsigned counts.
  const std::size_t pixels = static_cast<std::size_t>(std::max(picture.width, 0)) * std::max(picture.height, 0);
  // Must precede the copy loop, which trusts this count: 2 x 2 pixels of four channels need 16
  // bytes.
  if (channels == 0 || pixels == 0 || picture.bits.size() < pixels * channels) {
    wxImage placeholder(size, size);
    placeholder.SetRGB(wxRect(0, 0, size, size), 200, 200, 200);
    return placeholder;
  }
  wxImage image(picture.width, picture.height, false);
  unsigned char* out = image.GetData();
  const std::uint8_t* in = picture.bits.data();
  // The input steps by its own pixel size and the output by 3, which drops a fourth byte.
  for (std::size_t i = 0; i < pixels; ++i, in += channels, out += 3) std::memcpy(out, in, 3);
  return image.Scale(size, size, wxIMAGE_QUALITY_NORMAL);
}

VexalImageLibraryDlg::VexalImageLibraryDlg(wxWindow* parent, RemovalCallback removed)
    : VexalImageLibraryDlgBase(parent, wxID_ANY, ui_text("Image library"), wxDefaultPosition, wxSize(411, 429),
                               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxCLIP_CHILDREN),
      thumbnails_(std::make_unique<wxImageList>(kThumbnailSize, kThumbnailSize, false, 0)),
      removed_(std::move(removed)) {
  m_listCtrlImages->SetDoubleBuffered(true);
  m_listCtrlImages->SetImageList(thumbnails_.get(), wxIMAGE_LIST_NORMAL);
}

VexalImageLibraryDlg::~VexalImageLibraryDlg() {
  // The thumbnails are destroyed before the base class destroys the list control, so the control
  // must let go of them here.
  m_listCtrlImages->SetImageList(nullptr, wxIMAGE_LIST_NORMAL);
}

// The prompter is borrowed and must outlive its use by the dialog.
void VexalImageLibraryDlg::SetPrompter(Prompter* prompter) { prompter_ = prompter ? prompter : &toolkitPrompter_; }

void VexalImageLibraryDlg::SetLibraries(const std::vector<NamedImageLibrary>& libraries) {
  chooser_.SetLibraries(libraries);
  m_choiceLibrary->Clear();
  for (const auto& l : libraries) m_choiceLibrary->Append(wxString(l.name));
  if (m_choiceLibrary->GetCount() > 0) m_choiceLibrary->SetSelection(0);
  // Setting the selection in code sends no event, so the handler is called directly to fill the
  // list and set the buttons.
  wxCommandEvent none;
  OnLibraryChoice(none);
}

bool VexalImageLibraryDlg::GetSelectedImage(int& library, int& slot) const {
  return chooser_.GetSelectedImage(library, slot);
}

void VexalImageLibraryDlg::ShowLibrary(int library) {
  chooser_.Show(library);
  FillList();
}

void VexalImageLibraryDlg::FillList() {
  m_listCtrlImages->DeleteAllItems();
  // Emptied together with the items: leftover thumbnails would shift the image indexes used below.
  thumbnails_->RemoveAll();
  const int shown = chooser_.ShownLibrary();
  if (shown < 0) return;
  const auto& library = *chooser_.Libraries()[shown].library;
  for (const int slot : chooser_.Slots().itemSlots) {
    const auto& entry = library.GetImage(slot);
    thumbnails_->Add(wxBitmap(thumbnail_image(entry.first, kThumbnailSize)));
    // The count before insertion is the new row's number and also the index of the thumbnail just
    // added. With itemSlots {0, 2}, slot 2 becomes item 1 with image 1.
    const long item = m_listCtrlImages->GetItemCount();
    m_listCtrlImages->InsertItem(item, wxString(picture_name_text(entry.second.name)), static_cast<int>(item));
  }
}

std::vector<int> VexalImageLibraryDlg::SelectedItems() const {
  std::vector<int> items;
  // The search begins after the given item, so -1 includes item 0; a result of -1 ends it. Items
  // come out in ascending order.
  for (long i = m_listCtrlImages->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i >= 0;
       i = m_listCtrlImages->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
    items.push_back(static_cast<int>(i));
  return items;
}

void VexalImageLibraryDlg::OnLibraryChoice(wxCommandEvent&) {
  const int n = m_choiceLibrary->GetSelection();
  const bool shown = chooser_.Show(n);
  FillList();
  // The buttons change only when the chooser accepted the library. Copy is left alone, since it
  // does not write to the library shown.
  if (!shown) return;
  const bool editable = chooser_.CanEdit(n);
  m_buttonAdd->Enable(editable);
  m_buttonRemove->Enable(editable);
}

void VexalImageLibraryDlg::OnImageSelected(wxListEvent& event) {
  chooser_.Select(m_choiceLibrary->GetSelection(), static_cast<int>(event.GetIndex()));
}

void VexalImageLibraryDlg::OnAddImages(wxCommandEvent& event) {
  event.Skip();
  const int n = m_choiceLibrary->GetSelection();
  // Checked before asking for files, so the user is not asked when no library can receive them.
  if (n < 0 || n >= static_cast<int>(chooser_.Libraries().size())) return;
  const auto paths = prompter_->ChooseFilesToOpen(L"Select a file", picture_wildcard(ci::translate(kPictureWildcardText)));
  if (paths.empty()) return;
  ToolkitPictureFiles files;
  const int item = chooser_.AddPictures(n, paths, files, *prompter_);
  FillList();
  // Selecting has to follow FillList, which discards the old rows and their state. A negative item
  // means there is nothing to pick.
  if (item >= 0) {
    m_listCtrlImages->SetItemState(item, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                   wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    chooser_.Select(n, item);
  }
}

void VexalImageLibraryDlg::OnRemoveImages(wxCommandEvent& event) {
  event.Skip();
  // The selection is read before FillList deletes the rows that carry it.
  chooser_.RemoveSelected(SelectedItems(), removed_);
  FillList();
}

void VexalImageLibraryDlg::OnCopyImages(wxCommandEvent& event) {
  event.Skip();
  // The list is not rebuilt, so the user's selection survives the copy.
  chooser_.CopySelected(SelectedItems(), *prompter_);
}

}  // namespace VexalmorinthapelWidgets
