// The program's own toolkit event: a queued copy carries every field with
// texts in buffers of its own, and as a command event it climbs from the
// window it was queued to (the canvas's parent) up to the main window.
#include "app/gui/simulator_event.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <memory>
#include <vector>

#include "widgets/wx/testing/event_pump.h"
#include "widgets/wx/testing/gui_test_environment.h"

namespace Ombrelquasite {
namespace {

TEST(SimulatorEvent, CopiesCarryEveryFieldInTheirOwnTexts) {
  const SimulatorEvent original(SimulatorEventData{kEventWarning, L"a long enough message text", L"hide_key", 42, true});
  std::unique_ptr<wxEvent> clone(original.Clone());
  auto* copy = dynamic_cast<SimulatorEvent*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetEventType(), EVT_SIMULATOR);
  EXPECT_EQ(copy->GetId(), 0);
  const SimulatorEventData& d = copy->Data();
  EXPECT_EQ(d.kind, kEventWarning);
  EXPECT_EQ(d.text, L"a long enough message text");
  EXPECT_EQ(d.key, L"hide_key");
  EXPECT_EQ(d.number, 42);
  EXPECT_TRUE(d.success);
  EXPECT_NE(d.text.data(), original.Data().text.data());
  EXPECT_NE(d.key.data(), original.Data().key.data());
}

TEST(SimulatorEvent, QueuedToAChildItReachesTheFrame) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "events");
  auto* panel = new wxPanel(frame);
  std::vector<SimulatorEventData> got;
  frame->Bind(EVT_SIMULATOR, [&got](SimulatorEvent& e) { got.push_back(e.Data()); });
  wxQueueEvent(panel, new SimulatorEvent(SimulatorEventData{kEventStatusText, L"1.00 mm; 2.00 mm", L"", 0, false}));
  wxQueueEvent(panel, new SimulatorEvent(SimulatorEventData{kEventStatusText, L"", L"", 1, false}));
  EXPECT_TRUE(got.empty()) << "queued, not sent";
  VexalmorinthapelWidgets::testing::pump_events();
  wxTheApp->ProcessPendingEvents();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].text, L"1.00 mm; 2.00 mm");
  EXPECT_EQ(got[0].number, 0);
  EXPECT_EQ(got[1].number, 1);
  delete frame;
}

}  // namespace
}  // namespace Ombrelquasite
