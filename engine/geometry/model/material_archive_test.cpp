// Guards the material's file form: the item order of the current version,
// every older version that files may still hold (fixtures written here from
// the format, item by item), refusal of newer versions, and the export key
// that pointer loads depend on.
#include "engine/core/archive/portable_archives.h"
#include "engine/geometry/model/material.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include <boost/make_shared.hpp>
#include <boost/serialization/extended_type_info.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/shared_ptr.hpp>

#include "engine/core/text_codec.h"

namespace material_archive_test {

using ci::archive::binary_iarchive;
using ci::archive::binary_oarchive;
using ci::archive::text_iarchive;
using ci::archive::text_oarchive;
using ci::heat_conduction_2d::Material;
using vec2d = ci::math::vec2<double>;

// A text archive body, token by token, in the forms of the text archive.
class TextFixture {
 public:
  TextFixture() { out_ = "22 serialization::archive " + std::to_string(boost::archive::BOOST_ARCHIVE_VERSION()); }
  TextFixture& tok(const std::string& t) {
    out_ += ' ';
    out_ += t;
    return *this;
  }
  TextFixture& num(double v) {
    std::ostringstream os;
    os.precision(17);
    os << v;
    return tok(os.str());
  }
  TextFixture& narrow(const std::string& s) { return tok(std::to_string(s.size()) + ' ' + s); }
  // Count of UTF-16 units, then their little-endian bytes.
  TextFixture& wide(const std::wstring& s) {
    const std::u16string u = ci::wide_to_utf16(s);
    std::string bytes;
    for (char16_t c : u) bytes += {char(c & 0xFF), char(c >> 8)};
    return tok(std::to_string(u.size()) + ' ' + bytes);
  }
  const std::string& str() const { return out_; }

 private:
  std::string out_;
};

// A non-default material whose every stored field differs from the defaults.
Material Sample() {
  Material m;
  m.type = ci::heat_conduction_2d::kMaterialCavity;
  m.cavity_type = 8;
  m.cavity_heat_transmission = 3;
  m.flow_direction = 2;
  m.name = L"L\u00e4rche \u2260 \U0001F332";  // beyond the basic plane too
  m.conductivity = {0.13, 0.21};
  m.isotropic = false;
  m.constant_conductivity = false;
  Material::CurveBuilder b;
  b.AddPoint(-10, 0.12);
  b.AddPoint(30, 0.16);
  b.weighted = true;
  b.post_infinity = 1;
  m.SetConductivityCurveX(b);
  b.AddPoint(50, 0.2);
  m.SetConductivityCurveY(b);
  m.emissivity = 0.85;
  m.vapourDiffusion = 40;
  m.volumetricMass = 520;
  m.dynamicViscosity = 1.7e-5;
  m.gasConductivity = 0.025;
  m.specificThermalCapacity = 1600;
  m.color = {0.5f, 0.25f, 0.125f, 0.75f};
  m.textureLibraryID = 2;
  m.textureID = 5;
  m.textureSize = 0.3;
  m.thickness = 0.02;
  m.layer_thickness = 0.04;
  m.notes = L"Notiz \u00fc";
  return m;
}

template <class OA, class IA>
void ExpectRoundTrip() {
  const Material m = Sample();
  Material back;
  ci::archive::load_from_string<IA>(ci::archive::save_to_string<OA>(m), back);
  EXPECT_TRUE(back == m);
  EXPECT_TRUE(back.NeedsCurveRebuild());
  for (double t : {-20.0, 10.0, 40.0}) EXPECT_EQ(back.GetConductivity(t), m.GetConductivity(t));
}

TEST(MaterialArchive, CurrentVersionRoundTripsInBothKinds) {
  ExpectRoundTrip<text_oarchive, text_iarchive>();
  ExpectRoundTrip<binary_oarchive, binary_iarchive>();
}

TEST(MaterialArchive, CurrentVersionItemOrder) {
  Material m;
  m.type = 1;
  m.cavity_type = 2;
  m.flow_direction = 3;
  m.cavity_heat_transmission = 4;
  m.name = L"N";
  m.notes = L"\u00e9";
  m.conductivity = {0.25, 0.75};
  m.specificThermalCapacity = 900;
  Material::CurveBuilder one;
  one.AddPoint(5, 2);
  m.SetConductivityCurveY(one);
  const double w = double(0.2f);
  TextFixture f;
  f.tok("1 8").tok("0");          // class info (tracked, version 8), object id
  f.tok("1 2 3").narrow("N");      // the three kinds: type, cavity_type, flow_direction
  f.tok("0 0").num(0.25).num(0.75).tok("1").tok("1");  // conductivity, isotropic, constant
  // dy_conductivity_x: class info of the builder and of its key vector, key
  // count, item version, key class info, two keys, flags.
  f.tok("0 0 0 0 2 0 0 0").num(0).num(1).tok("6 6").num(0).num(w).num(0).num(w);
  f.num(10).num(1).tok("6 6").num(0).num(w).num(0).num(w).tok("0 0 0");
  f.tok("1 0").num(5).num(2).tok("6 6").num(0).num(w).num(0).num(w).tok("0 0 0");  // dy_conductivity_y
  f.num(0.9).num(5).num(1).num(0).num(0).num(900);                                 // emissivity .. capacity
  f.tok("0 0 1 1 1 1").tok("-1 -1").num(1).num(0).num(0.001);                      // colour .. layer
  f.num(900).tok("4").narrow("\xc3\xa9");  // specific-heat slot, cavity_heat_transmission, notes as UTF-8

  // Compare token by token so that number spelling does not matter.
  std::istringstream written(ci::archive::save_to_string<text_oarchive>(m)), expected(f.str());
  std::string a, b;
  int index = 0;
  while (expected >> b) {
    ASSERT_TRUE(bool(written >> a)) << "archive ends early at token " << index;
    if (a != b) {
      EXPECT_DOUBLE_EQ(std::stod(a), std::stod(b)) << "token " << index << ": " << a << " vs " << b;
    }
    ++index;
  }
  EXPECT_FALSE(bool(written >> a)) << "extra token " << a;
  // And the hand-made text reads back as the material.
  Material back;
  ci::archive::load_from_string<text_iarchive>(f.str(), back);
  EXPECT_TRUE(back == m);
}

// The items a file of class version v holds, written from the format table.
std::string OlderFixture(unsigned v) {
  TextFixture f;
  f.tok("1").tok(std::to_string(v)).tok("0");
  f.tok("5 3 1");
  if (v >= 6) f.narrow("Fu\xc3\x9f");
  else f.wide(L"Fu\u00df");
  f.tok("0 0").num(0.7).num(0.3).tok("0");
  f.num(0.8).num(12).num(2000).num(0.1).num(0.2).num(880);
  f.tok("0 0").num(0.5).num(0.5).num(0.5).num(1);
  f.tok("1 9").num(2).num(0.05);
  if (v >= 2) f.num(0.015);
  if (v >= 3) f.num(123456);  // slot value: read and dropped
  if (v >= 4) f.tok("5");
  if (v >= 7) f.narrow("alt \xc3\xa4");
  else if (v >= 5) f.wide(L"alt \u00e4");
  return f.str();
}

TEST(MaterialArchive, EveryOlderVersionLoads) {
  for (unsigned v = 0; v <= 7; ++v) {
    SCOPED_TRACE("class version " + std::to_string(v));
    Material m;
    ci::archive::load_from_string<text_iarchive>(OlderFixture(v), m);
    EXPECT_EQ(m.type, 5);
    EXPECT_EQ(m.cavity_type, 3);
    EXPECT_EQ(m.flow_direction, 1);
    EXPECT_EQ(m.name, L"Fu\u00df");
    EXPECT_EQ(m.conductivity, vec2d(0.7, 0.3));
    EXPECT_FALSE(m.isotropic);
    EXPECT_TRUE(m.constant_conductivity);
    EXPECT_TRUE(m.dy_conductivity_x.IsSameCurve(Material().dy_conductivity_x));
    EXPECT_TRUE(m.dy_conductivity_y.IsSameCurve(Material().dy_conductivity_y));
    EXPECT_EQ(m.GetConductivity(10), vec2d(0.7, 0.3));
    EXPECT_EQ(m.emissivity, 0.8);
    EXPECT_EQ(m.specificThermalCapacity, 880);
    EXPECT_EQ(m.color, ci::math::vec4<float>(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(m.textureLibraryID, 1);
    EXPECT_EQ(m.textureID, 9);
    EXPECT_EQ(m.thickness, 0.05);
    EXPECT_EQ(m.layer_thickness, v >= 2 ? 0.015 : 0.001);
    EXPECT_EQ(m.cavity_heat_transmission, v >= 4 ? 5 : 1);
    EXPECT_EQ(m.notes, v >= 5 ? L"alt \u00e4" : L"");
    EXPECT_TRUE(m.NeedsCurveRebuild());
  }
}

TEST(MaterialArchive, NewerVersionIsRefusedAndNothingIsLost) {
  std::string data = OlderFixture(7);
  data.replace(data.find(" 1 7 0 "), 7, " 1 9 0 ");
  Material m = Sample();
  try {
    ci::archive::load_from_string<text_iarchive>(data, m);
    FAIL() << "loaded";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Obsolete software");
  }
  EXPECT_TRUE(m == Sample());
}

TEST(MaterialArchive, TruncatedArchiveFailsAndKeepsTheTarget) {
  const std::string data = ci::archive::save_to_string<binary_oarchive>(Sample());
  Material m;
  EXPECT_ANY_THROW(ci::archive::load_from_string<binary_iarchive>(data.substr(0, data.size() - 3), m));
  EXPECT_TRUE(m == Material());
}

TEST(MaterialArchive, ExportKeyIsRegistered) {
  const boost::serialization::extended_type_info* eti =
      boost::serialization::extended_type_info::find("ci_heat_conduction_2d_material");
  ASSERT_NE(eti, nullptr);
  EXPECT_STREQ(eti->get_key(), "ci_heat_conduction_2d_material");
}

template <class OA, class IA>
void ExpectSharedPointersStayShared() {
  const auto shared = boost::make_shared<Material>(Sample());
  boost::shared_ptr<Material> first = shared, second = shared, none;
  std::ostringstream os(std::ios::binary);
  {
    OA ar(os);
    ar << first << none << second;
  }
  boost::shared_ptr<Material> a, b, c = boost::make_shared<Material>();
  std::istringstream is(os.str(), std::ios::binary);
  {
    IA ar(is);
    ar >> a >> c >> b;
  }
  ASSERT_TRUE(a);
  EXPECT_EQ(a, b);
  EXPECT_FALSE(c);
  EXPECT_TRUE(*a == Sample());
}

TEST(MaterialArchive, SharedPointersReloadShared) {
  ExpectSharedPointersStayShared<text_oarchive, text_iarchive>();
  ExpectSharedPointersStayShared<binary_oarchive, binary_iarchive>();
}

}  // namespace material_archive_test
