// The main window's canvas under a display: the OpenGL canvas itself (not a
// stand-in), drawing the project's section through the editors the window
// reset gave it: the construction lines on the Lines page, the filled areas
// on the Areas page. With OMBREL_SCREENSHOT set the window is also saved
// there as a PNG (a picture for people, not checked).
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>

#include <cstdlib>

#include "app/canvas/gl/gl_canvas.h"
#include "app/canvas/gl/testing/gl_test_window.h"
#include "app/gui/main_frame.h"
#include "app/gui/testing/shown_main_frame.h"
#include "app/project/project_data.h"
#include "app/startup/settings.h"
#include "engine/core/units.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"

namespace Ombrelquasite {
namespace {

using ci::heat_conduction_2d::testing::DrawnProject;
using ci::heat_conduction_2d::testing::P;
using Pixel = std::array<int, 3>;

Pixel at(const wxImage& image, int x, int y) { return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)}; }
bool near(const Pixel& a, const Pixel& b, int tolerance = 3) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(a[i] - b[i]) > tolerance) return false;
  return true;
}

void save_window(wxWindow* window, const char* path) {
  const wxRect r = window->GetScreenRect();
  wxBitmap bitmap(r.width, r.height);
  wxMemoryDC memory(bitmap);
  wxScreenDC screen;
  memory.Blit(0, 0, r.width, r.height, &screen, r.x, r.y);
  memory.SelectObject(wxNullBitmap);
  wxInitAllImageHandlers();
  bitmap.ConvertToImage().SaveFile(path, wxBITMAP_TYPE_PNG);
}

TEST(MainCanvas, TheWindowsCanvasDrawsTheSection) {
  DrawnProject::Setup();
  testing::ShownMainFrame shown;
  MainFrame* frame = shown.frame;
  const boost::shared_ptr<ProjectData> project = shown.project;

  auto* canvas = dynamic_cast<GLCanvas*>(frame->CanvasWindow());
  ASSERT_NE(canvas, nullptr) << "the OpenGL canvas, not a stand-in";
  EXPECT_EQ(canvas->GetName(), "Vexal GL Canvas");
  EXPECT_EQ(static_cast<CanvasHost*>(&frame->Canvas()), dynamic_cast<CanvasHost*>(canvas));

  // A square of blue material, drawn into the project as the editors do,
  // then the window's reset (as after a load) shows it.
  DrawnProject drawn(project->GetSimulationContext(), project->GetValidatorGraph(), project->GetImageLibrary());
  drawn.Rectangle(P(0, 0), P(0.5, 0.5));
  auto blue = ci::heat_conduction_2d::testing::drawn_material(1.0, L"Blue");
  blue.color = {0, 0, 1, 1};
  drawn.Fill(P(0.25, 0.25), blue);
  // A layer beside it, so that the picture shows a section.
  drawn.Rectangle(P(0.5, 0), P(0.6, 0.5));
  auto layer = ci::heat_conduction_2d::testing::drawn_material(0.04, L"Layer");
  layer.color = {1, 0.85f, 0.2f, 1};
  drawn.Fill(P(0.55, 0.25), layer);
  frame->Canvas().Reset();
  for (int i = 0; i < 10; ++i) testing::pump_events();
  ASSERT_TRUE(canvas->IsGLInitialized()) << "painted";
  const wxSize size = canvas->GetClientSize();

  auto screen = [&](double x, double y) {
    const auto p = canvas->Camera().WorldToScreen(x, y);
    return std::array<int, 2>{static_cast<int>(p.x), static_cast<int>(p.y)};
  };
  // Lines page: the square's lines, not its fill.
  wxImage image;
  ASSERT_TRUE(canvas->RenderToImage(image, size.x, size.y));
  const auto inside = screen(0.25, 0.25);
  const Pixel background = at(image, inside[0], inside[1]);
  EXPECT_FALSE(near(background, {0, 0, 255}));
  const auto edge = screen(0.25, 0.0);
  int lined = 0;
  for (int dy = -2; dy <= 2; ++dy) lined += !near(at(image, edge[0], edge[1] + dy), background, 10);
  EXPECT_GT(lined, 0) << "the bottom line of the square";

  // Areas page: the square filled in its material's colour.
  frame->Canvas().SetMode(kModeAreas, false);
  frame->Canvas().RefreshView();
  testing::pump_events();
  ASSERT_TRUE(canvas->RenderToImage(image, size.x, size.y));
  int blues = 0;
  for (int dy = -10; dy <= 10; dy += 5)
    for (int dx = -10; dx <= 10; dx += 5) blues += near(at(image, inside[0] + dx, inside[1] + dy), {0, 0, 255});
  EXPECT_EQ(blues, 25);
  EXPECT_FALSE(near(at(image, 1, 1), {0, 0, 255})) << "the corner shows the background";

  if (const char* path = std::getenv("OMBREL_SCREENSHOT")) {
    frame->SelectPage(2, false);  // the Areas page, without its stage task
    for (int i = 0; i < 4; ++i) testing::pump_events();
    save_window(frame, path);
  }
}

}  // namespace
}  // namespace Ombrelquasite
