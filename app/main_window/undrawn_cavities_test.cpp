// Guards the note of the undrawn space the generated adiabatic areas close
// into a cavity: one line for each with its size and its middle in the
// window's length unit, the rest counted, and what the user can do.
#include "app/main_window/undrawn_cavities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/text_codec.h"

namespace Ombrelquasite {
namespace {

using P = ci::math::vec2<double>;

TEST(UndrawnCavities, EachNamedWithItsSizeAndPlace) {
  EXPECT_EQ(undrawn_cavities_text({}, nullptr), L"");
  // The air layer of two leaves 3.5 mm apart, 1.2 m high.
  const std::vector<UndrawnCavityBox> one = {{P(0.1, 0), P(0.1035, 1.2)}};
  const std::string text = ci::wide_to_utf8(undrawn_cavities_text(one, nullptr));
  EXPECT_EQ(text.rfind("The generated adiabatic areas close undrawn space, which the simulation takes for an air "
                       "cavity:\n3.50 mm by 1200.00 mm, around (101.75 mm, 600.00 mm).\n",
                       0),
            0u)
      << text;
  EXPECT_NE(text.find("untick \"Automatically generate adiabatic areas\""), std::string::npos) << text;
  std::vector<UndrawnCavityBox> many(7, one.front());
  const std::string counted = ci::wide_to_utf8(undrawn_cavities_text(many, nullptr, 5));
  EXPECT_NE(counted.find("\nAnd 2 more.\n"), std::string::npos) << counted;
}

// The stretches the strips close because the heat-flow button made them cut
// ends, where no assigned faces tell them: each with its length and ends,
// and how to keep a face that is one of them (the outer face of an L
// corner's leg left without its condition).
TEST(ButtonCutEnds, EachNamedWithItsLengthAndEnds) {
  EXPECT_EQ(button_cut_ends_text({}, nullptr), L"");
  const std::vector<ButtonCutEnd> one = {{P(-0.1, 0.05), P(-0.1, 1.5)}};
  const std::string text = ci::wide_to_utf8(button_cut_ends_text(one, nullptr));
  EXPECT_EQ(text.rfind("The generated adiabatic areas close stretches of the outline that carry no condition, because "
                       "the heat-flow direction makes them cut ends:\n1450.00 mm from (-100.00 mm, 50.00 mm) to "
                       "(-100.00 mm, 1500.00 mm).\n",
                       0),
            0u)
      << text;
  EXPECT_NE(text.find("give it its condition on the Boundary page"), std::string::npos) << text;
  const std::string counted = ci::wide_to_utf8(button_cut_ends_text(std::vector<ButtonCutEnd>(6, one.front()), nullptr, 5));
  EXPECT_NE(counted.find("\nAnd 1 more.\n"), std::string::npos) << counted;
}

// Guards the note of the grooves of the surface closed across their opening:
// the opening's width and middle, the groove's size, and where the rule is
// set, so that the condition its opening takes is explained.
TEST(ClosedGrooves, EachNamedWithItsOpeningAndSize) {
  EXPECT_EQ(closed_grooves_text({}, nullptr), L"");
  // A groove 8 mm wide and 10 mm deep, open upwards.
  const std::vector<ClosedGrooveShape> one = {{P(0.011, 0.01), P(0.019, 0.02), P(0.019, 0.02), P(0.011, 0.02)}};
  const std::string text = ci::wide_to_utf8(closed_grooves_text(one, nullptr));
  EXPECT_EQ(text.rfind("Narrow grooves of the section's surface are closed by an edge across their opening and simulated "
                       "as air cavities; the edge takes the condition you give it, or else the automatic one:\n"
                       "Opening 8.00 mm wide around (15.00 mm, 20.00 mm), the groove 8.00 mm by 10.00 mm.\n",
                       0),
            0u)
      << text;
  EXPECT_NE(text.find("\"Cavity detection\" setting of the \"Areas\" page"), std::string::npos) << text;
  std::vector<ClosedGrooveShape> many(6, one.front());
  const std::string counted = ci::wide_to_utf8(closed_grooves_text(many, nullptr, 5));
  EXPECT_NE(counted.find("\nAnd 1 more.\n"), std::string::npos) << counted;
}

// Guards the note of one air space solved with two airs on its faces (two
// sills merged touching at the nose, their slot with the room on one wall
// and the outside on the other): its size, its middle and the conditions
// on it, and what to do where it holds one air.
TEST(MixedAirSpaces, EachNamedWithItsSizePlaceAndConditions) {
  EXPECT_EQ(mixed_air_spaces_text({}, nullptr), L"");
  const std::vector<MixedAirSpaceShape> one = {
      {P(0.365, 0.05), 0.03, 0.1, {L"\u201CRoom\u201D 20 \u00B0C", L"\u201COutside air\u201D -5 \u00B0C"}}};
  const std::string text = ci::wide_to_utf8(mixed_air_spaces_text(one, nullptr));
  EXPECT_EQ(text.rfind("An air space of the section has faces of conditions at different air temperatures; the "
                       "simulation took each face at its own condition, as if the space held two airs:\n30.00 mm by "
                       "100.00 mm, around (365.00 mm, 50.00 mm): \u201CRoom\u201D 20 \u00B0C, \u201COutside "
                       "air\u201D -5 \u00B0C.\n",
                       0),
            0u)
      << text;
  EXPECT_NE(text.find("give all its faces the condition of that air on the Boundary page"), std::string::npos) << text;
  const std::string counted = ci::wide_to_utf8(mixed_air_spaces_text(std::vector(7, one.front()), nullptr, 5));
  EXPECT_NE(counted.find("\nAnd 2 more.\n"), std::string::npos) << counted;
}

}  // namespace
}  // namespace Ombrelquasite
