// The editor base: axis constraints, key state, the click-versus-drag rule,
// length texts and the "Error" texts the canvas shows.
#include "app/editors/editor_base.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using ci::geometry::Graph2DGUIManagerBase;
using Base = Graph2DGUIManagerBase<double>;
using P = Base::point;
using namespace std::chrono_literals;

// The smallest editor: only the abstract slots get bodies.
class BareEditor : public Base {
 public:
  using Base::Base;
  void CancelOperation() override {}
  const std::vector<point>* GetPreviewGeometry() override { return nullptr; }
  bool Snap(const point&, const point&, point&, point&, double, double, const ci::geometry::SnapSwitches&,
            bool&) override {
    return false;
  }
};

// The Shift rule: legs within 20 percent become a 45-degree diagonal keeping
// dx, otherwise the dominant leg wins; zero stays zero but still counts as
// constrained. X and Y zero the other leg; no key leaves the value alone.
TEST(EditorBase, ApplyAxisConstraint) {
  struct Case {
    std::int32_t axis;
    P in, out;
    bool constrained;
  };
  const Case cases[] = {
      {Base::ShiftRule, {10, 9}, {10, 10}, true},  {Base::ShiftRule, {10, -9}, {10, -10}, true},
      {Base::ShiftRule, {10, 7}, {10, 0}, true},   {Base::ShiftRule, {7, 10}, {0, 10}, true},
      {Base::ShiftRule, {5, 5}, {5, 5}, true},     {Base::ShiftRule, {0, 0}, {0, 0}, true},
      {Base::ShiftRule, {-8, 9}, {-8, 8}, true},   {Base::ShiftRule, {3, 3.5}, {3, 3}, true},
      {Base::ShiftRule, {4, 4 + 1e-9}, {4, 4}, true}, {Base::ShiftRule, {0, -2}, {0, -2}, true},
      {Base::HorizontalOnly, {3, 4}, {3, 0}, true}, {Base::VerticalOnly, {3, 4}, {0, 4}, true},
      {Base::NoAxis, {3, 4}, {3, 4}, false},
  };
  BareEditor e(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "axis " << c.axis << " (" << c.in.x << ", " << c.in.y << ")");
    e.axisConstraint = c.axis;
    P d = c.in;
    EXPECT_EQ(e.ApplyAxisConstraint(d), c.constrained);
    EXPECT_EQ(d, c.out);
  }
}

// The "along" form projects onto the direction only under Shift and falls back
// to the plain rule otherwise.
TEST(EditorBase, ApplyAxisConstraintAlong) {
  BareEditor e(nullptr);
  const double h = std::sqrt(0.5);
  P d(3, 1);
  e.axisConstraint = Base::ShiftRule;
  EXPECT_TRUE(e.ApplyAxisConstraintAlong(d, P(h, h)));
  EXPECT_NEAR(d.x, 2, 1e-15);
  EXPECT_NEAR(d.y, 2, 1e-15);
  d = P(3, 1);
  e.axisConstraint = Base::VerticalOnly;
  EXPECT_TRUE(e.ApplyAxisConstraintAlong(d, P(h, h)));
  EXPECT_EQ(d, P(0, 1));
  e.axisConstraint = Base::NoAxis;
  EXPECT_FALSE(e.ApplyAxisConstraintAlong(d, P(1, 0)));
  EXPECT_EQ(d, P(0, 1));
}

// A released axis key clears only its own constraint: X then Y held, X let go,
// the vertical constraint stays. Reset clears the modifier but never the axis.
TEST(EditorBase, KeysSetAndClearOnlyTheirOwnState) {
  BareEditor e(nullptr);
  e.PressAxisKey(Base::HorizontalOnly);
  e.PressAxisKey(Base::VerticalOnly);
  e.ReleaseAxisKey(Base::HorizontalOnly);
  EXPECT_EQ(e.axisConstraint, Base::VerticalOnly);
  e.ReleaseAxisKey(Base::VerticalOnly);
  EXPECT_EQ(e.axisConstraint, Base::NoAxis);

  e.PressAxisKey(Base::ShiftRule);
  e.PressModifierKey(Base::AltHeld);
  e.overlayTexts.push_back({1, 2, 0, L"1.00 mm"});
  e.statusText = L"l: 1.00 mm";
  e.Reset();
  EXPECT_EQ(e.modifierState, Base::NoModifier);
  EXPECT_EQ(e.axisConstraint, Base::ShiftRule);
  EXPECT_TRUE(e.overlayTexts.empty());
  EXPECT_TRUE(e.statusText.empty());
  e.ClearAxisConstraint();
  EXPECT_EQ(e.axisConstraint, Base::NoAxis);
  e.PressModifierKey(Base::CtrlHeld);
  e.ReleaseModifierKey();
  EXPECT_EQ(e.modifierState, Base::NoModifier);
}

// Whole milliseconds decide: 199.999 ms is a click, 200 ms a drag; a release
// with no press time is a drag; the default clock moves forward.
TEST(EditorBase, ClickOrDragByWholeMilliseconds) {
  const std::chrono::microseconds press = 5'000'000us;
  EXPECT_FALSE(ci::geometry::is_drag(press, press + 199'999us));
  EXPECT_TRUE(ci::geometry::is_drag(press, press + 200'000us));
  EXPECT_TRUE(ci::geometry::is_drag(ci::geometry::EditorTime{}, press));

  BareEditor e(nullptr);
  const auto t0 = e.Now();
  EXPECT_GE(e.Now(), t0);
  e.SetClock([] { return 42us; });
  EXPECT_EQ(e.Now(), 42us);
  e.SetClock(nullptr);  // back to the steady clock
  EXPECT_GE(e.Now(), t0);
}

// Lengths shown in the units table's millimetres with two decimals (the
// classic decimal point is format_number's own concern, tested there).
TEST(EditorBase, FormatLengthInMillimetres) {
  auto units = std::make_shared<ci::UnitsManager>();
  units->SetSystem(L"SI");
  BareEditor e(units);
  EXPECT_EQ(e.FormatLength(0.12345), L"123.45 mm");
  units->SetSystem(L"US");
  EXPECT_EQ(e.FormatLength(0.0254), L"1.00 in.");
  BareEditor unitless(nullptr);
  EXPECT_EQ(unitless.FormatLength(0.5), L"500.00 mm");
}

// The canvas's "Error" texts: the lines mode always speaks of lines, the
// other modes by the error (spelling as the catalogs key it).
TEST(EditorBase, OperationErrorMessages) {
  using ci::geometry::operation_error_message;
  const std::string line = "Can't create line with zero dimensions. Operation aborted.";
  EXPECT_EQ(operation_error_message(0, Base::ZeroSize), line);
  EXPECT_EQ(operation_error_message(0, Base::SelfIntersection), line);
  EXPECT_EQ(std::string(operation_error_message(1, Base::ZeroSize)),
            "Can't create item with zero dimensions. Operation aborted.");
  EXPECT_EQ(std::string(operation_error_message(2, Base::SelfIntersection)),
            "Shape must not itersect itself. Operation aborted.");
}

}  // namespace
