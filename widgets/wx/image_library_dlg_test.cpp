/*
 * Drives the dialog without showing it: events are built by hand and sent to the real controls,
 * and a scripted prompter answers the questions and records the messages. The fixture gives each
 * test three fresh libraries, and the tests then compare the libraries, the list, the thumbnails
 * and the recorded calls. Picture files are written to a temporary folder so that loading and
 * scaling run on real data. The destination prompter is tested apart, since it opens a parameter
 * dialog that must be answered while it is modal.
 */
#include "widgets/wx/image_library_dlg.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>

#include <filesystem>

#include "widgets/params/wx/params_dialogs.h"
#include "widgets/params/wx/simple_editors.h"
#include "widgets/testing/scripted_prompter.h"
#include "widgets/wx/testing/gui_test_environment.h"
#include "widgets/wx/testing/modal_answers.h"

namespace VexalmorinthapelWidgets {
namespace {

namespace fs = std::filesystem;
using ci::image::ImageLibrary;
using Shown = testing::ScriptedPrompter::Shown;

// The dialog with its controls in reach of the tests.
class OpenDialog : public VexalImageLibraryDlg {
 public:
  using VexalImageLibraryDlg::VexalImageLibraryDlg;
  using VexalImageLibraryDlgBase::m_buttonAdd;
  using VexalImageLibraryDlgBase::m_buttonCopy;
  using VexalImageLibraryDlgBase::m_buttonRemove;
  using VexalImageLibraryDlgBase::m_choiceLibrary;
  using VexalImageLibraryDlgBase::m_listCtrlImages;

  // The event is handled before this returns, so a test can check the outcome on its next line
  // without an event loop.
  void Click(wxButton* button) {
    wxCommandEvent e(wxEVT_BUTTON, button->GetId());
    e.SetEventObject(button);
    button->ProcessWindowEvent(e);
  }
  void ChooseLibrary(int n) {
    // The selection is set first because the handler reads it from the control, not from the
    // event. Setting it sends no event, hence the one built below.
    m_choiceLibrary->SetSelection(n);
    wxCommandEvent e(wxEVT_CHOICE, m_choiceLibrary->GetId());
    e.SetEventObject(m_choiceLibrary);
    e.SetInt(n);
    m_choiceLibrary->ProcessWindowEvent(e);
  }
  // Selects list items as a click (with Ctrl) would.
  void SelectItems(std::initializer_list<long> items) {
    for (const long i : items) {
      // Value and mask are the same flag, so other items stay selected. After {0, 1} both are
      // selected in the list, while the chooser has last been told of item 1.
      m_listCtrlImages->SetItemState(i, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
      wxListEvent e(wxEVT_LIST_ITEM_SELECTED, m_listCtrlImages->GetId());
      e.SetEventObject(m_listCtrlImages);
      e.m_itemIndex = i;
      m_listCtrlImages->ProcessWindowEvent(e);
    }
  }
  wxString ItemText(long i) const { return m_listCtrlImages->GetItemText(i); }
};

// Library numbers used throughout: 0 is the empty project library, 1 the read-only one, 2 the user
// library holding stone.png in slot 0.
class ImageLibraryDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps test processes that run at the same time out of each other's
    // folder.
    folder_ = fs::temp_directory_path() / ("image_dlg_test_" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    user_->Add(Picture(32, 32), Identity("stone.png"), false);
    // The callback captures the fixture and records each removal as (library, slot).
    dialog_ = new OpenDialog(nullptr, [this](int l, int s) { removed_.emplace_back(l, s); });
    // Set before any click, so that no request opens a real dialog and blocks the test.
    dialog_->SetPrompter(&prompter_);
    dialog_->SetLibraries({{L"Project images", project_},
                           {L"Default material library images", defaults_},
                           {L"User material library images", user_}});
  }
  void TearDown() override {
    // Deleted at once, while the prompter and the callback's target still exist; both are fixture
    // members the dialog only refers to.
    delete dialog_;
    fs::remove_all(folder_);
  }
  // A picture file of the given size, written by the test.
  std::wstring WriteFile(const std::string& name, int w, int h) {
    wxImage image(w, h);
    // One solid colour survives scaling, and PNG keeps it exactly, so a test can check the first
    // stored byte for 200.
    image.SetRGB(wxRect(0, 0, w, h), 200, 40, 40);
    const fs::path path = folder_ / name;
    EXPECT_TRUE(image.SaveFile(path.string(), wxBITMAP_TYPE_PNG));
    return path.wstring();
  }
  static ci::image::bmp_image Picture(int w, int h) {
    ci::image::bmp_image p;
    // Three bytes per pixel, all 90: a 32 x 32 picture takes 3072 bytes.
    const std::vector<std::uint8_t> bytes(static_cast<std::size_t>(w) * h * 3, 90);
    p.set(1, 1, w, h, bytes.data());
    return p;
  }
  static ci::image::ImageID Identity(const std::string& name) {
    ci::image::ImageID id;
    // Time and size are fixed, so pictures made here differ in identity by name alone.
    id.time = 5, id.size = 6, id.name = name;
    return id;
  }

  fs::path folder_;
  std::shared_ptr<ImageLibrary> project_ = std::make_shared<ImageLibrary>(false);
  std::shared_ptr<ImageLibrary> defaults_ = std::make_shared<ImageLibrary>(true);
  std::shared_ptr<ImageLibrary> user_ = std::make_shared<ImageLibrary>(false);
  std::vector<std::pair<int, int>> removed_;
  testing::ScriptedPrompter prompter_;
  OpenDialog* dialog_ = nullptr;
};

TEST_F(ImageLibraryDialogTest, ReadOnlyLibraryDisablesAddAndRemoveOnly) {
  // The first library is shown at once; the read-only one keeps Copy enabled.
  EXPECT_EQ(dialog_->m_choiceLibrary->GetCount(), 3u);
  EXPECT_EQ(dialog_->m_choiceLibrary->GetSelection(), 0);
  EXPECT_TRUE(dialog_->m_buttonAdd->IsEnabled());
  dialog_->ChooseLibrary(1);
  EXPECT_FALSE(dialog_->m_buttonAdd->IsEnabled());
  EXPECT_FALSE(dialog_->m_buttonRemove->IsEnabled());
  EXPECT_TRUE(dialog_->m_buttonCopy->IsEnabled());
  // Going back to a writable library must enable the buttons again, not just leave them as they
  // were.
  dialog_->ChooseLibrary(2);
  EXPECT_TRUE(dialog_->m_buttonAdd->IsEnabled());
  EXPECT_EQ(dialog_->m_listCtrlImages->GetItemCount(), 1);
  EXPECT_EQ(dialog_->ItemText(0), "stone.png");
}

TEST_F(ImageLibraryDialogTest, AddedFilesAreScaledShownAndPicked) {
  // 300 x 200 from a real file: one warning, stored 256 x 128 with the file's
  // name and size, a 90 x 90 thumbnail, and picked.
  const std::wstring wide = WriteFile("wide.png", 300, 200);
  // The outer list has one entry per file request, the inner one the paths that request returns.
  prompter_.fileAnswers = {{wide}};
  dialog_->Click(dialog_->m_buttonAdd);
  ASSERT_EQ(prompter_.fileRequests.size(), 1u);
  EXPECT_EQ(prompter_.fileRequests[0].text, L"Select a file");
  EXPECT_NE(prompter_.fileRequests[0].caption.find(L"|*.jpg;*.jpeg|"), std::wstring::npos);
  EXPECT_EQ(prompter_.shown,
            (std::vector<Shown>{{L"Image dimensions must be power of two (128, 256, 512...) and will be "
                                 L"automatically scaled.",
                                 L"Warning", false}}));
  // The project library starts empty, so the first picture takes slot 0.
  const auto& entry = project_->GetImage(0);
  // Both sides go down to a power of two: 300 lies between 256 and 512, 200 between 128 and 256.
  EXPECT_EQ(entry.first.width, 256);
  EXPECT_EQ(entry.first.height, 128);
  EXPECT_EQ(entry.first.bits[0], 200);
  EXPECT_EQ(entry.second.size, static_cast<std::int32_t>(fs::file_size(wide)));
  EXPECT_EQ(dialog_->ItemText(0), "wide.png");
  ASSERT_EQ(dialog_->Thumbnails()->GetImageCount(), 1);
  EXPECT_EQ(dialog_->Thumbnails()->GetSize(), wxSize(90, 90));
  int lib = -1, slot = -1;
  // The pick is made by the add itself; the test sends no selection event.
  ASSERT_TRUE(dialog_->GetSelectedImage(lib, slot));
  EXPECT_EQ(lib, 0);
  EXPECT_EQ(slot, 0);
}

TEST_F(ImageLibraryDialogTest, TooSmallFileStopsTheRest) {
  // 15 x 300 second of three: the error, the first kept, the third not added;
  // a file given twice takes one slot.
  const std::wstring first = WriteFile("first.png", 64, 64);
  // The first click gets all three files, the second only the first file again.
  prompter_.fileAnswers = {{first, WriteFile("thin.png", 15, 300), WriteFile("third.png", 32, 32)}, {first}};
  dialog_->Click(dialog_->m_buttonAdd);
  EXPECT_EQ(prompter_.shown,
            (std::vector<Shown>{{L"Image is too small. Operation aborted.", L"Error", false}}));
  // One slot in use shows both halves of the rule: the first file was not rolled back and the
  // third was not reached.
  EXPECT_EQ(list_used_slots(*project_).itemSlots.size(), 1u);
  dialog_->Click(dialog_->m_buttonAdd);
  // The second click finds the same file already stored, so neither the library nor the list
  // grows.
  EXPECT_EQ(project_->GetEntries().size(), 1u);
  EXPECT_EQ(dialog_->m_listCtrlImages->GetItemCount(), 1);
}

TEST_F(ImageLibraryDialogTest, RemoveCallsBackPerSlotAndCopyNamesTheDestination) {
  // Two pictures removed from the user library: two callbacks, no pick left.
  // Copy from the user library offers the project only and says so.
  user_->Add(Picture(16, 16), Identity("b.png"), false);
  dialog_->ChooseLibrary(2);
  dialog_->SelectItems({0});
  prompter_.choiceAnswers = {-2};
  dialog_->Click(dialog_->m_buttonCopy);
  ASSERT_EQ(prompter_.offered.size(), 1u);
  // The source library and the read-only one are both left out, which leaves a single entry.
  EXPECT_EQ(prompter_.offered[0].choices, (std::vector<std::wstring>{L"Project images"}));
  EXPECT_EQ(project_->GetImage(0).second.name, "stone.png");
  EXPECT_EQ(prompter_.shown.back().text, L"Selected images has been copied to library \"Project images\"");

  dialog_->SelectItems({0, 1});
  dialog_->Click(dialog_->m_buttonRemove);
  // Each pair is (library, slot), reported in ascending order with the slot numbers the pictures
  // had before the removal.
  EXPECT_EQ(removed_, (std::vector<std::pair<int, int>>{{2, 0}, {2, 1}}));
  EXPECT_EQ(dialog_->m_listCtrlImages->GetItemCount(), 0);
  int lib = -1, slot = -1;
  // Item 1 was the last one picked, and its picture is now gone, so there is no image to report.
  EXPECT_FALSE(dialog_->GetSelectedImage(lib, slot));
}

// The program asks for the destination of copied pictures in a parameter
// dialog: the last destination offered first, the chosen entry's position
// back (names may repeat), -1 on Cancel.
TEST(DestinationLibraryPrompter, ChoiceInAParameterDialog) {
  auto* parent = new wxFrame(nullptr, wxID_ANY, "parent");
  DestinationLibraryPrompter prompter(parent);
  const std::vector<std::wstring> names{L"Project images", L"User images", L"Project images"};
  // Builds the answer to one dialog: `choose` is the entry to select, negative to keep the one
  // preselected, and `button` is the code the dialog ends with.
  auto answer = [](int choose, int button) {
    return testing::AnswerModal<VexalParamsDlg>([choose, button](VexalParamsDlg* d) {
      EXPECT_EQ(d->GetTitle(), "Destination library");
      const auto it = d->GetPanel()->GetEditors().find(DestinationLibraryPrompter::kDestinationKey);
      EXPECT_NE(it, d->GetPanel()->GetEditors().end());
      // EXPECT does not stop the function, so this return keeps the end iterator from being
      // dereferenced below.
      if (it == d->GetPanel()->GetEditors().end()) return int(wxID_CANCEL);
      wxChoice* choice = dynamic_cast<ChoiceDescriptorGUI&>(*it->second).GetChoice();
      EXPECT_EQ(choice->GetCount(), 3u);
      // Every call below preselects position 2, the last entry.
      EXPECT_EQ(choice->GetSelection(), 2);
      if (choose >= 0) {
        choice->SetSelection(choose);
        // Selecting in code sends no event, so the editor is told of the change as a user's choice
        // would tell it.
        wxCommandEvent chosen(wxEVT_CHOICE, choice->GetId());
        chosen.SetEventObject(choice);
        choice->ProcessWindowEvent(chosen);
      }
      return button;
    });
  };
  // Choose returns -1 or a position, so -3 would reveal that it had not set the result.
  int index = -3;
  wxTEST_DIALOG(index = prompter.Choose(L"Destination library", L"Destination library", names, 2),
                answer(0, wxID_OK));
  // Entries 0 and 2 have the same name; getting 0 here and 2 below shows that the position
  // decides.
  EXPECT_EQ(index, 0);
  wxTEST_DIALOG(index = prompter.Choose(L"Destination library", L"Destination library", names, 2),
                answer(-1, wxID_OK));
  EXPECT_EQ(index, 2);
  wxTEST_DIALOG(index = prompter.Choose(L"Destination library", L"Destination library", names, 2),
                answer(1, wxID_CANCEL));
  // Entry 1 was selected before Cancel, so a changed editor must not leak into the result.
  EXPECT_EQ(index, -1);
  parent->Destroy();
}

TEST(ImageThumbnail, RgbaAndEmptyPictures) {
  // RGBA pixels keep their colour (not read as shifted RGB); an empty or
  // short picture gives a placeholder instead of reading past its bytes.
  ci::image::bmp_image rgba;
  // Four equal pixels of four bytes. Read in steps of three, the second pixel would begin with 255
  // and the colours would shift.
  const std::uint8_t px[] = {10, 20, 30, 255, 10, 20, 30, 255, 10, 20, 30, 255, 10, 20, 30, 255};
  rgba.set(2, 1, 2, 2, px);
  const wxImage t = thumbnail_image(rgba, 90);
  ASSERT_EQ(t.GetWidth(), 90);
  // The centre is sampled; as all source pixels are equal, the scaling filter cannot alter the
  // colour.
  EXPECT_EQ(t.GetRed(45, 45), 10);
  EXPECT_EQ(t.GetGreen(45, 45), 20);
  EXPECT_EQ(t.GetBlue(45, 45), 30);
  ci::image::bmp_image broken = rgba;
  // The picture still claims 2 x 2 RGBA, which needs 16 bytes, but holds 3.
  broken.bits.resize(3);
  for (const auto& p : {ci::image::bmp_image(), broken}) {
    const wxImage placeholder = thumbnail_image(p, 90);
    EXPECT_EQ(placeholder.GetSize(), wxSize(90, 90));
  }
}

TEST_F(ImageLibraryDialogTest, FiveConnectionsAllRemoved) {
  // Each connection is removed once; afterwards a click reaches nothing.
  EXPECT_EQ(VexalImageLibraryDlgBase::Connections().size(), 5u);
  EXPECT_TRUE(dialog_->DisconnectEvents());
  // The second call finds nothing left to remove. The destructor later disconnects once more and
  // ignores the result.
  EXPECT_FALSE(dialog_->DisconnectEvents());
  // An answer is kept ready so that a handler still connected would record a request and fail the
  // check below.
  prompter_.fileAnswers = {{WriteFile("x.png", 32, 32)}};
  dialog_->Click(dialog_->m_buttonAdd);
  EXPECT_TRUE(prompter_.fileRequests.empty());
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
