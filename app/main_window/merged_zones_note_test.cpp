#include "app/main_window/merged_zones_note.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/text_codec.h"

namespace Ombrelquasite {
namespace {

using ZnP = ci::math::vec2<double>;

// The note of zones a merge lost or moved: why (the parts' directions
// where they differed, else the joint), each stretch with its length and
// middle (the lost first; one made where none was lost is no replacement),
// and how to keep each part's zones; nothing
// without a change, and past the listed ones a count.
TEST(MergedZonesNote, EachStretchWithItsLengthAndPlace) {
  EXPECT_EQ(merged_zones_text({}, nullptr), L"");
  ZoneChanges changes;
  changes.lost = {{ZnP(0.0825, 0.253), 0.026}, {ZnP(0.0795, 0.269), 0.004}};
  changes.made = {{ZnP(0.015, 0.082), 0.034}};
  const std::string lines =
      "No longer made: the zone of 26.00 mm around (82.50 mm, 253.00 mm).\n"
      "No longer made: the zone of 4.00 mm around (79.50 mm, 269.00 mm).\n"
      "Made instead: a zone of 34.00 mm around (15.00 mm, 82.00 mm).\n"
      "To keep each part's own zones, move the parts apart on the Lines page so that they do not touch, or "
      "give those faces the zone's condition on the Boundary page.";
  const struct {
    bool directions;
    std::string head;
  } cases[] = {
      {true,
       "The merge joined sections whose heat flowed in different directions: they touch and are now one section, "
       "with one heat-flow direction, and the increased-resistance zones on its faces changed:\n"},
      {false,
       "The merge laid the drawings so that they touch: they are now one section, and the increased-resistance "
       "zones changed where their faces meet:\n"},
  };
  for (const auto& c : cases) {
    changes.directions = c.directions;
    EXPECT_EQ(ci::wide_to_utf8(merged_zones_text(changes, nullptr)), c.head + lines);
  }
  ZoneChanges joint;
  joint.made = {{ZnP(0.058, 0.228), 0.048}};
  EXPECT_NE(ci::wide_to_utf8(merged_zones_text(joint, nullptr))
                .find("\nNow made: a zone of 48.00 mm around (58.00 mm, 228.00 mm).\n"),
            std::string::npos)
      << "made where nothing was lost";
  ZoneChanges many;
  many.lost = std::vector<ZoneStretch>(7, changes.lost.front());
  const std::string counted = ci::wide_to_utf8(merged_zones_text(many, nullptr, 5));
  EXPECT_NE(counted.find("\nAnd 2 more.\n"), std::string::npos) << counted;
  EXPECT_EQ(counted.find("Made instead"), std::string::npos) << counted;
}

}  // namespace
}  // namespace Ombrelquasite
