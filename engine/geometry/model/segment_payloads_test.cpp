// Guards the graph payloads: copies share the segment material, a boundary
// segment made from an area segment, the archive items and class versions of
// each payload, NaN repair on save, and refusal of newer class versions.
#include "engine/core/archive/portable_archives.h"
#include "engine/geometry/model/segment_payloads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

namespace segment_payloads_test {

using namespace ci::heat_conduction_2d;
using ci::archive::binary_iarchive;
using ci::archive::binary_oarchive;
using ci::archive::text_iarchive;
using ci::archive::text_oarchive;
using vec2d = ci::math::vec2<double>;

std::string Header() {
  return "22 serialization::archive " + std::to_string(boost::archive::BOOST_ARCHIVE_VERSION());
}

// Tokens of a text archive after its header.
std::vector<std::string> Body(const std::string& archive) {
  std::istringstream is(archive);
  std::vector<std::string> tokens;
  std::string t;
  for (int i = 0; i < 3 && is >> t; ++i) {
  }
  while (is >> t) tokens.push_back(t);
  return tokens;
}

TEST(SegmentPayloads, CopiesShareTheMaterial) {
  AreaSegment2d a;
  a.Set({0, 0}, {2, 0});
  EXPECT_FALSE(a.HasMaterial());
  a.material = boost::make_shared<Material>();
  AreaSegment2d copy(a);
  EXPECT_EQ(copy.material, a.material);
  EXPECT_EQ(copy.length, 2.0);

  BoundarySegment2d from_area(a);
  EXPECT_EQ(from_area.boundaryID, -1);
  EXPECT_TRUE(from_area.HasMaterial());
  EXPECT_EQ(from_area.material, a.material);
  EXPECT_EQ(from_area.v2, vec2d(2, 0));
  EXPECT_FALSE(BoundarySegment2d(AreaSegment2d()).HasMaterial());

  // HasMaterial is the virtual the graphs call through the area part.
  const AreaSegment2d& as_area = from_area;
  from_area.material.reset();
  EXPECT_FALSE(as_area.HasMaterial());
  EXPECT_TRUE(BoundarySegment2d().boundaryID == -1);

  ElementSegment2d e;
  e.values[2] = 1.5f;
  ElementSegment2d e2;
  e2 = e;
  EXPECT_EQ(e2.values[2], 1.5f);
  EXPECT_EQ(Element().value, 0);
}

template <class OA, class IA>
void ExpectSharedMaterialRoundTrip() {
  const auto material = boost::make_shared<Material>();
  material->name = L"Beton";
  std::vector<AreaSegment2d> segments(4);
  segments[0].Set({0, 0}, {1, 0});
  segments[1].Set({1, 0}, {1, 1});
  segments[0].material = segments[1].material = segments[3].material = material;
  BoundarySegment2d boundary(segments[0]);
  boundary.boundaryID = 7;
  std::ostringstream os(std::ios::binary);
  {
    OA ar(os);
    for (const auto& s : segments) ar << s;
    ar << boundary;
  }
  std::vector<AreaSegment2d> back(4);
  BoundarySegment2d boundary_back;
  std::istringstream is(os.str(), std::ios::binary);
  {
    IA ar(is);
    for (auto& s : back) ar >> s;
    ar >> boundary_back;
  }
  ASSERT_TRUE(back[0].HasMaterial());
  EXPECT_EQ(back[0].material, back[1].material);
  EXPECT_EQ(back[0].material, back[3].material);
  EXPECT_EQ(back[0].material, boundary_back.material);
  EXPECT_FALSE(back[2].HasMaterial());
  EXPECT_EQ(back[0].material->name, L"Beton");
  EXPECT_EQ(back[1].v2, vec2d(1, 1));
  EXPECT_EQ(back[1].a, segments[1].a);
  EXPECT_EQ(boundary_back.boundaryID, 7);
}

TEST(SegmentPayloadsArchive, SharedMaterialReloadsShared) {
  ExpectSharedMaterialRoundTrip<text_oarchive, text_iarchive>();
  ExpectSharedMaterialRoundTrip<binary_oarchive, binary_iarchive>();
}

TEST(SegmentPayloadsArchive, ItemsAndClassVersions) {
  BoundarySegment2d b;
  b.Set({0, 0}, {2, 0});
  b.boundaryID = 3;
  ElementSegment2d e;
  e.Set({0, 0}, {0, 1});
  e.values[0] = 9;  // not stored
  std::ostringstream os;
  {
    text_oarchive ar(os);
    ar << b << Element(4) << e;
  }
  const std::vector<std::string> t = Body(os.str());
  // Boundary segment (tracking 0, version 1), its area part (0, 0), the
  // segment part (0, 0), v1 with the vec2 class info, v2, dir, a, b, c,
  // sqrtA2B2, then the material pointer (shared_ptr class info 0 1 and the
  // null tag -1), then boundaryID.
  ASSERT_GE(t.size(), 28u);
  const std::vector<std::string> head = {"0", "1", "0", "0", "0", "0", "0", "0"};
  EXPECT_EQ(std::vector<std::string>(t.begin(), t.begin() + 8), head);
  std::vector<double> numbers;
  for (int i = 8; i < 18; ++i) numbers.push_back(std::stod(t[i]));
  EXPECT_EQ(numbers, (std::vector<double>{0, 0, 2, 0, 1, 0, 0, -1, 0, 1}));
  EXPECT_EQ(std::vector<std::string>(t.begin() + 18, t.begin() + 22),
            (std::vector<std::string>{"0", "1", "-1", "3"}));
  // Element: class info (0, 1) and the value; element segment: class info
  // (0, 1) and its segment part alone.
  EXPECT_EQ(std::vector<std::string>(t.begin() + 22, t.begin() + 26),
            (std::vector<std::string>{"0", "1", "4", "0"}));
  EXPECT_EQ(t[26], "1");
  EXPECT_EQ(t.size(), 27u + 10u);

  // Read back in both forms.
  BoundarySegment2d b2;
  Element el;
  ElementSegment2d e2;
  std::istringstream is(os.str());
  {
    text_iarchive ar(is);
    ar >> b2 >> el >> e2;
  }
  EXPECT_EQ(b2.boundaryID, 3);
  EXPECT_EQ(el.value, 4);
  EXPECT_EQ(e2.dir, vec2d(0, 1));
  EXPECT_EQ(e2.values[0], 0.0f);
}

TEST(SegmentPayloadsArchive, NaNsAreWrittenAsZeroAndRepairedInPlace) {
  AreaSegment2d s;
  s.Set({0, 0}, {1, 1});
  s.v2.y = std::numeric_limits<double>::quiet_NaN();
  s.c = std::numeric_limits<double>::infinity();
  const double length = s.length;
  const std::string data = ci::archive::save_to_string<binary_oarchive>(s);
  EXPECT_EQ(s.v2.y, 0.0);
  EXPECT_EQ(s.length, length);
  AreaSegment2d back;
  back.length = 42;  // not stored: a load keeps what the target had
  ci::archive::load_from_string<binary_iarchive>(data, back);
  EXPECT_EQ(back.v2, vec2d(1, 0));
  EXPECT_TRUE(std::isinf(back.c));
}

// Each payload refuses a stored class version above 1; the fixtures are the
// smallest text archives that reach the version test.
TEST(SegmentPayloadsArchive, NewerVersionsAreObsoleteSoftware) {
  auto expect_obsolete = [](auto target, const std::string& body) {
    try {
      ci::archive::load_from_string<text_iarchive>(Header() + body, target);
      ADD_FAILURE() << "loaded: " << body;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Obsolete software") << body;
    }
  };
  expect_obsolete(AreaSegment2d(), " 0 2");
  expect_obsolete(BoundarySegment2d(), " 0 2");
  expect_obsolete(BoundarySegment2d(), " 0 1 0 2");  // its area part newer
  expect_obsolete(ElementSegment2d(), " 0 2");
  expect_obsolete(Element(), " 0 2 5");
  expect_obsolete(BaseVertex2d(), " 0 2");

  // Version 1 is still read everywhere (area segments write 0).
  Element e;
  ci::archive::load_from_string<text_iarchive>(Header() + " 0 1 5", e);
  EXPECT_EQ(e.value, 5);
}

}  // namespace segment_payloads_test
