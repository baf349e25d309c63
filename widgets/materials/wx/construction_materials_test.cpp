// The materials library window on a display: the two standard pages compute
// and send a material as the user picks, the custom library sends its items
// with their textures moved into the project, and the window writes only the
// user library file.
#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>

#include "engine/core/image/image_library.h"
#include "widgets/library/wx/tree_library_panel.h"
#include "widgets/materials/wx/construction_materials.h"
#include "widgets/wx/testing/gui_test_environment.h"

namespace VexalmorinthapelWidgets {
namespace {

namespace fs = std::filesystem;
using ci::heat_conduction_2d::Material;

// The using declarations make protected controls of the layout class public, so that tests can
// fill in fields and read results directly. This works for protected members only; a private one
// could not be named here.
class TestWindow : public VexalConstructionMaterials {
 public:
  using VexalConstructionMaterials::VexalConstructionMaterials;
  using Base = VexalConstructionMaterialsBase;
  using Base::m_computeIso10456Button;
  using Base::m_correctionText;
  using Base::m_dryCheck;
  using Base::m_emissivityText;
  using Base::m_nameText;
  using Base::m_notebook;
  using Base::m_uni10351DensityText;
  using Base::m_uni10351SubtypeList;
  using Base::m_uni10351TypeList;
  using Base::m_uni1745DensityRangeLabel;
  using Base::m_uni1745DensityText;
  using Base::m_uni1745MoistureText;
  using Base::m_uni1745TypeList;
  using Base::m_baseConductivityText;
  using Base::m_vapourDiffusionText;
};

// Takes the place of message boxes, which would block a test run until someone answered them.
class RecordingPrompter : public Prompter {
 public:
  // Keeps caption and text in one string, so a test can compare both at once, as in "Error:
  // Volumetric mass out of bounds. ...".
  void Message(const std::wstring& text, const std::wstring& caption) override {
    messages.push_back(caption + L": " + text);
  }
  // Every question is answered with no and leaves no trace in messages, so an empty list says
  // nothing about questions.
  bool Question(const std::wstring&, const std::wstring&) override { return false; }
  std::vector<std::wstring> messages;
};

// ProcessEvent runs the handlers before it returns, so their direct effects can be checked on the
// next line. Work that a handler defers still needs the pending events to be processed.
void send(wxWindow* control, wxEventType type) {
  wxCommandEvent e(type, control->GetId());
  e.SetEventObject(control);
  control->GetEventHandler()->ProcessEvent(e);
}

// SetSelection does not send an event, so the one a click would cause is built by hand, with the
// index in it. A failed ASSERT leaves only this helper; the calling test carries on.
void pick(wxListBox* list, const wxString& name) {
  const int i = list->FindString(name);
  ASSERT_NE(i, wxNOT_FOUND) << name;
  list->SetSelection(i);
  wxCommandEvent e(wxEVT_LISTBOX, list->GetId());
  e.SetEventObject(list);
  e.SetInt(i);
  list->GetEventHandler()->ProcessEvent(e);
}

// ChangeValue, unlike SetValue, sends no text event, so the window hears only of the Enter that
// follows.
void enter(wxTextCtrl* text, const wxString& value) {
  text->ChangeValue(value);
  send(text, wxEVT_TEXT_ENTER);
}

// The buffer holds 16 * 16 * 3 = 768 bytes, three for each pixel, all of them 60.
ci::image::bmp_image picture() {
  ci::image::bmp_image image;
  std::vector<std::uint8_t> pixels(16 * 16 * 3, 60);
  image.set(ci::image::kPixelFormatRGB, 1, 16, 16, pixels.data());
  return image;
}

// Each test gets a fresh window over a temporary folder tree. What the window sends is collected
// in sent_ and what it tells the user in prompter_, so tests drive controls and then look at these
// two and at the files.
class MaterialsLibraryWindowTest : public ::testing::Test {
 protected:
  // The process number keeps test processes running at the same time out of each other's folders,
  // and the first remove_all clears what an earlier run with the same number left behind.
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("materials_window_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "data");
    fs::create_directories(root_ / "user");
    // The order matters: a material's textureLibraryID is an index into this list, so 0 is the
    // project's library and 2 the user's.
    images_ = {{L"Project images", std::make_shared<ci::image::ImageLibrary>()},
               {L"Default", std::make_shared<ci::image::ImageLibrary>(true)},
               {L"User", std::make_shared<ci::image::ImageLibrary>()}};
    // The first callback captures the fixture and appends to sent_, so the window must not outlive
    // the fixture. The other two supply nothing: one reports false, the other leaves its list
    // alone.
    window_ = new TestWindow(
        nullptr, (root_ / "data").wstring(), (root_ / "user").wstring(), images_,
        [this](const Material& m) { sent_.push_back(m); }, [](Material&) { return false; },
        [](std::vector<Material>&) {});
    // Set after construction, so a message given by the constructor itself would not be recorded.
    window_->SetPrompter(&prompter_);
  }
  // The window goes first because its destructor writes the user library into the folder removed
  // next. Deleting a null pointer does nothing, which is why tests that delete the window
  // themselves reset window_.
  void TearDown() override {
    delete window_;
    fs::remove_all(root_);
  }
  // SetSelection sends the page change events, so the window reacts as it does when the user
  // clicks a tab.
  void Page(int page) { window_->m_notebook->SetSelection(static_cast<std::size_t>(page)); }

  fs::path root_;
  std::vector<NamedImageLibrary> images_;
  TestWindow* window_ = nullptr;
  std::vector<Material> sent_;
  RecordingPrompter prompter_;
};

TEST_F(MaterialsLibraryWindowTest, FiredClayFromTheMasonryTable) {
  Page(TestWindow::kUni1745Page);
  pick(window_->m_uni1745TypeList, "Fired clay");
  enter(window_->m_uni1745DensityText, "1050");
  ASSERT_FALSE(sent_.empty());
  // A reference into sent_: a later send may reallocate the vector, so it must not be used once
  // the test goes on to send more.
  const Material& m = sent_.back();
  EXPECT_NEAR(m.conductivity.x, 0.285, 1e-12);
  EXPECT_EQ(m.conductivity.y, m.conductivity.x);
  EXPECT_EQ(m.emissivity, 0.9);
  EXPECT_EQ(m.volumetricMass, 1050.0);
  EXPECT_EQ(m.thickness, 0.05);
  EXPECT_EQ(m.name, L"Fired clay");
  EXPECT_EQ(window_->m_baseConductivityText->GetValue(), "0.285");

  // Enter again without a change sends nothing; "Dry" always recomputes.
  const std::size_t count = sent_.size();
  enter(window_->m_uni1745DensityText, "1050");
  EXPECT_EQ(sent_.size(), count);
  window_->m_dryCheck->SetValue(false);
  send(window_->m_dryCheck, wxEVT_CHECKBOX);
  EXPECT_EQ(sent_.size(), count + 1);
  window_->m_dryCheck->SetValue(true);
  send(window_->m_dryCheck, wxEVT_CHECKBOX);
  EXPECT_EQ(sent_.size(), count + 2);
}

// 500 lies below the range of 1000 to 2400 for fired clay, so the window reports it once, puts the
// lower bound into the field and sends that instead.
TEST_F(MaterialsLibraryWindowTest, DensityOutOfRangeSendsTheLowest) {
  Page(TestWindow::kUni1745Page);
  pick(window_->m_uni1745TypeList, "Fired clay");
  // Drops anything said while the type was picked, so the count below covers the density entry
  // alone.
  prompter_.messages.clear();
  enter(window_->m_uni1745DensityText, "500");
  ASSERT_EQ(prompter_.messages.size(), 1u);
  EXPECT_EQ(prompter_.messages[0],
            L"Error: Volumetric mass out of bounds. Please insert a value between 1000.00 and 2400.00.");
  EXPECT_EQ(window_->m_uni1745DensityText->GetValue(), "1000.00");
  EXPECT_EQ(sent_.back().volumetricMass, 1000.0);

  // Unreadable densities send nothing.
  const std::size_t count = sent_.size();
  enter(window_->m_uni1745DensityText, "abc");
  EXPECT_EQ(sent_.size(), count);
}

// A type with a single density shows it in a disabled field with no range beside it, and here the
// moisture controls are disabled too.
TEST_F(MaterialsLibraryWindowTest, SingleDensityEntryAndIso10456Moisture) {
  Page(TestWindow::kUni1745Page);
  pick(window_->m_uni1745TypeList, "Natural rock (crystalline rock)");
  EXPECT_FALSE(window_->m_uni1745DensityText->IsEnabled());
  EXPECT_EQ(window_->m_uni1745DensityText->GetValue(), "2800.00");
  EXPECT_EQ(window_->m_uni1745DensityRangeLabel->GetLabel(), "");
  EXPECT_FALSE(window_->m_uni1745MoistureText->IsEnabled());
  EXPECT_FALSE(window_->m_computeIso10456Button->IsEnabled());

  pick(window_->m_uni1745TypeList, "Concrete with no other aggregate than pumice");
  EXPECT_TRUE(window_->m_computeIso10456Button->IsEnabled());
  // The asker replaces the humidity dialog. An optional holding a value is an answer; an empty
  // one, used further down, means that no condition was chosen.
  window_->SetHumidityAsker([](wxWindow*) { return std::optional<bool>(true); });
  send(window_->m_computeIso10456Button, wxEVT_BUTTON);
  EXPECT_EQ(window_->m_uni1745MoistureText->GetValue(), "3.50");
  window_->SetHumidityAsker([](wxWindow*) { return std::optional<bool>(); });
  // A value other than the computed 3.50 is needed here: if the field still held 3.50, a
  // recomputation could not be told from no change.
  window_->m_uni1745MoistureText->ChangeValue("1.00");
  send(window_->m_computeIso10456Button, wxEVT_BUTTON);
  EXPECT_EQ(window_->m_uni1745MoistureText->GetValue(), "1.00");
}

TEST_F(MaterialsLibraryWindowTest, StandardTableNamesTheType) {
  Page(TestWindow::kUni10351Page);
  pick(window_->m_uni10351TypeList, "Concrete");
  ASSERT_FALSE(sent_.empty());
  EXPECT_EQ(sent_.back().name, L"Concrete");
  EXPECT_EQ(window_->m_emissivityText->GetValue(), "0.930");
  // Selecting by code sends no event, so the list event is sent separately. Picking a subtype must
  // leave the name at that of the type.
  window_->m_uni10351SubtypeList->SetSelection(1);
  send(window_->m_uni10351SubtypeList, wxEVT_LISTBOX);
  EXPECT_EQ(window_->m_nameText->GetValue(), "Concrete");
}

// The field shows a word instead of a number when the table has no factor, and the material sent
// then carries 0.
TEST_F(MaterialsLibraryWindowTest, UnavailableDiffusionFactorSendsZero) {
  Page(TestWindow::kUni10351Page);
  pick(window_->m_uni10351TypeList, "Water");
  EXPECT_EQ(window_->m_vapourDiffusionText->GetValue(), "Unavailable");
  ASSERT_FALSE(sent_.empty());
  EXPECT_EQ(sent_.back().vapourDiffusion, 0.0);
}

// Density entries count only while a standard page is in front. Leaving a field is handled in two
// steps: the focus event merely queues the work, and the page is looked at when the queue is
// processed.
TEST_F(MaterialsLibraryWindowTest, CustomPageComputesNothing) {
  Page(TestWindow::kUni1745Page);
  pick(window_->m_uni1745TypeList, "Fired clay");
  const std::size_t count = sent_.size();
  Page(TestWindow::kCustomPage);
  enter(window_->m_uni1745DensityText, "1200");
  EXPECT_EQ(sent_.size(), count);

  // Leaving the field for the "Custom" page: nothing once the focus settled.
  window_->m_uni1745DensityText->ChangeValue("1300");
  // Built by hand so that the test does not depend on the display really moving the focus.
  wxFocusEvent left(wxEVT_KILL_FOCUS, window_->m_uni1745DensityText->GetId());
  window_->m_uni1745DensityText->GetEventHandler()->ProcessEvent(left);
  wxTheApp->ProcessPendingEvents();
  EXPECT_EQ(sent_.size(), count);

  // The same on the table's page sends, after the focus change.
  Page(TestWindow::kUni1745Page);
  window_->m_uni1745DensityText->GetEventHandler()->ProcessEvent(left);
  // Still the old count: neither the return to the page nor the focus event itself has sent
  // anything. The queued step below then sends 1300, the value left in the field.
  EXPECT_EQ(sent_.size(), count);
  wxTheApp->ProcessPendingEvents();
  ASSERT_EQ(sent_.size(), count + 1);
  EXPECT_EQ(sent_.back().volumetricMass, 1300.0);
}

// IsShown reports a control's own flag, not whether its parents are visible, so the checks hold
// although the window is never shown.
TEST_F(MaterialsLibraryWindowTest, DerivedValuesOnlyOnTheStandardPages) {
  Page(TestWindow::kUni10351Page);
  EXPECT_TRUE(window_->m_nameText->IsShown());
  EXPECT_TRUE(window_->m_dryCheck->IsShown());
  Page(TestWindow::kCustomPage);
  EXPECT_FALSE(window_->m_nameText->IsShown());
  EXPECT_FALSE(window_->m_dryCheck->IsShown());
}

TEST_F(MaterialsLibraryWindowTest, AFailedSaveAtDestructionGoesToStandardError) {
  // The user folder turned into a plain file: nowhere to write.
  fs::remove_all(root_ / "user");
  { std::ofstream(root_ / "user") << "x"; }
  ::testing::internal::CaptureStderr();
  // Deleted here, while standard error is captured, because the destructor does the writing.
  delete window_;
  window_ = nullptr;
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("could not be saved"), std::string::npos) << err;
  // The failed write must not fall back to the data folder.
  EXPECT_FALSE(fs::exists(root_ / "data" / "customMaterials.bin"));
}

// A material added to the user library is on disk as soon as the window is
// closed (a session killed afterwards keeps it); a close that cannot write
// says so.
TEST_F(MaterialsLibraryWindowTest, ClosingWritesWhatWasAdded) {
  auto& model = window_->GetLibraryPanel()->GetModel();
  Material aluminium;
  aluminium.name = L"Aluminium alloy";
  // The new material goes under the node selected here, the root's second child, which is the user
  // library.
  model.Select(model.Root()->children[1]);
  ASSERT_TRUE(model.AddNode(aluminium, false));
  window_->Show();
  // Close handles the close event before it returns, so the file can be read straight away.
  window_->Close();
  std::ifstream in(root_ / "user" / "customMaterials.bin", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // The name is a wide string in memory but is found in the file as plain single-byte text.
  EXPECT_NE(bytes.find("Aluminium alloy"), std::string::npos);

  // With a plain file in place of the folder, the second close cannot write. Nothing was edited
  // since the first close, yet the failure is still reported; the single message also shows that
  // the first close was silent.
  fs::remove_all(root_ / "user");
  { std::ofstream(root_ / "user") << "x"; }
  window_->Show();
  window_->Close();
  ASSERT_EQ(prompter_.messages.size(), 1u);
  EXPECT_NE(prompter_.messages[0].find(L"could not be saved"), std::wstring::npos);
  // Puts the folder back so that the destructor in TearDown can write again.
  fs::remove(root_ / "user");
  fs::create_directories(root_ / "user");
}

// Opens the file anew on each call, so the result is what is on disk at that moment. A file that
// cannot be opened gives an empty string.
std::string user_library_bytes(const fs::path& root) {
  std::ifstream in(root / "user" / "customMaterials.bin", std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The user library is written after each edit while the window stays open
// (it was written only when the window closed, and a crash meanwhile lost
// the new materials): an added, a changed and a removed material are on
// disk once the window's events are handled; a folder that cannot take the
// file is said once, however many edits follow.
TEST_F(MaterialsLibraryWindowTest, EachEditIsWrittenWhileTheWindowStaysOpen) {
  window_->Show();
  auto& model = window_->GetLibraryPanel()->GetModel();
  // Writing after an edit is deferred to the event queue. Several rounds are run because handling
  // one event may queue another.
  auto handled = [] {
    for (int i = 0; i < 3; ++i) {
      wxTheApp->ProcessPendingEvents();
      wxYield();
    }
  };
  Material aluminium;
  aluminium.name = L"Aluminium alloy";
  model.Select(model.Root()->children[1]);
  ASSERT_TRUE(model.AddNode(aluminium, false));
  handled();
  EXPECT_NE(user_library_bytes(root_).find("Aluminium alloy"), std::string::npos) << "added";
  aluminium.name = L"Anodised aluminium";
  // Changes the material just added: AddNode leaves the new node selected, and the removal below
  // relies on the same selection.
  ASSERT_TRUE(model.UpdateSelected(aluminium));
  handled();
  EXPECT_NE(user_library_bytes(root_).find("Anodised aluminium"), std::string::npos) << "changed";
  ASSERT_TRUE(model.RemoveSelected());
  handled();
  EXPECT_EQ(user_library_bytes(root_).find("Anodised aluminium"), std::string::npos) << "removed";
  EXPECT_TRUE(window_->IsShown());
  EXPECT_TRUE(prompter_.messages.empty());

  fs::remove_all(root_ / "user");
  { std::ofstream(root_ / "user") << "x"; }
  // Two edits that both fail to reach the disk, against the one message expected afterwards.
  for (const wchar_t* name : {L"Steel", L"Copper"}) {
    aluminium.name = name;
    model.Select(model.Root()->children[1]);
    ASSERT_TRUE(model.AddNode(aluminium, false));
    handled();
  }
  ASSERT_EQ(prompter_.messages.size(), 1u);
  EXPECT_NE(prompter_.messages[0].find(L"could not be saved"), std::wstring::npos);
  fs::remove(root_ / "user");
  fs::create_directories(root_ / "user");
}

// Sending an item from the user library adds its texture to the project's library and points the
// sent material there. The second send finds the copy made by the first, so both carry the same
// textureID and the project keeps one entry.
TEST_F(MaterialsLibraryWindowTest, UserTextureIsCopiedIntoTheProjectOnce) {
  const int brick = images_[2].library->Add(picture(), ci::image::ImageID{1, 2, "brick.bmp"}, true);
  Material item;
  item.textureLibraryID = 2;
  item.textureID = brick;
  window_->SendLibraryMaterial(item);
  window_->SendLibraryMaterial(item);
  ASSERT_EQ(sent_.size(), 2u);
  EXPECT_EQ(sent_[0].textureLibraryID, 0);
  EXPECT_EQ(sent_[1].textureID, sent_[0].textureID);
  EXPECT_EQ(images_[0].library->GetEntries().size(), 1u);
  // The caller's item still points to the user library, so only the material sent was redirected.
  EXPECT_EQ(item.textureLibraryID, 2);
}

TEST_F(MaterialsLibraryWindowTest, ClosingHidesAndDestructionWritesTheUserFile) {
  window_->Show();
  window_->Close();
  EXPECT_FALSE(window_->IsShown());
  // Closing only hides the window, so the same object can be shown again; its owner still has to
  // delete it.
  EXPECT_FALSE(window_->IsBeingDeleted());
  EXPECT_TRUE(fs::exists(root_ / "user" / "customMaterials.bin")) << "written when the window is put away";
  EXPECT_TRUE(prompter_.messages.empty());
  delete window_;
  window_ = nullptr;
  EXPECT_TRUE(fs::exists(root_ / "user" / "customMaterials.bin"));
  EXPECT_FALSE(fs::exists(root_ / "data" / "customMaterials.bin"));
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
