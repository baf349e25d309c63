// Covers the two standard materials tables: their contents as typed in (counts,
// where usages and moisture data live, one value or one per density, rising
// densities, spot values) and the lookups with the usage rules, the moisture
// rules, the dry and fractile choices and the density range, against the
// values worked out by hand from the tables.
#include "widgets/materials/standard_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/text_codec.h"
#include "engine/core/translate.h"

namespace VexalmorinthapelWidgets {
namespace {

// Shares one pair of built tables among all tests of the suite, since the tests only look things
// up. The helpers turn names into the positions that Lookup expects; an unknown name records a
// failure and gives -1, which Lookup and DensityRange refuse as an index.
class StandardTables : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so the contents are not rebuilt for each test.
  // The pointers are static because no fixture object exists yet at this point.
  static void SetUpTestSuite() {
    uni10351_ = new Uni10351Table(make_uni10351_table());
    uni1745_ = new Uni1745Table(make_uni1745_table());
  }
  static void TearDownTestSuite() {
    delete uni10351_;
    delete uni1745_;
  }
  // Positions by name (the test runs without a translator).
  static int Type(const std::wstring& name) {
    const auto& types = uni10351_->Types();
    for (std::size_t i = 0; i < types.size(); ++i)
      if (types[i].name == name) return static_cast<int>(i);
    // Copying wide characters one by one into a narrow string is enough for a failure message with
    // plain ASCII names.
    ADD_FAILURE() << "no material type " << std::string(name.begin(), name.end());
    return -1;
  }
  static int Sub(int type, const std::wstring& name) {
    // at() matters when Type has failed: -1 converts to a huge index, and at() throws where
    // operator[] would read outside the vector.
    const auto& subs = uni10351_->Types().at(type).subTypes;
    for (std::size_t i = 0; i < subs.size(); ++i)
      if (subs[i].name == name) return static_cast<int>(i);
    ADD_FAILURE() << "no sub-type " << std::string(name.begin(), name.end());
    return -1;
  }
  static int Entry(const std::wstring& name) {
    const auto& entries = uni1745_->Entries();
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].name == name) return static_cast<int>(i);
    ADD_FAILURE() << "no entry";
    return -1;
  }

  // Pointers to non-const, because Lookup is a non-const method: evaluating a curve may update its
  // cache.
  static Uni10351Table* uni10351_;
  static Uni1745Table* uni1745_;
};
Uni10351Table* StandardTables::uni10351_ = nullptr;
Uni1745Table* StandardTables::uni1745_ = nullptr;

// Checks the structure of the data before its values: the counts, which types carry usages or
// moisture data, and how many keys each column has. A dropped or doubled line in the contents
// shows up here even if no lookup case touches it.
TEST_F(StandardTables, ContentsAreCompleteAndWellFormed) {
  const auto& types = uni10351_->Types();
  ASSERT_EQ(types.size(), 21u);
  std::size_t subTypes = 0, usageLists = 0;
  for (const Uni10351MaterialType& t : types) {
    subTypes += t.subTypes.size();
    // The flags are compared with fixed names in both directions, so a usage list that lands on
    // another type fails just as a missing one does.
    const bool usagesHere = t.name == L"Concrete" || t.name == L"Bricks*";
    const bool moistureHere =
        t.name == L"Mineral fibers*" || t.name == L"Wood" || t.name == L"Cellular plastic materials*";
    EXPECT_EQ(t.hasUsages, usagesHere) << t.subTypes.size();
    EXPECT_EQ(t.hasMoisture, moistureHere) << t.subTypes.size();
    for (const Uni10351SubType& s : t.subTypes) {
      SCOPED_TRACE(std::string(s.name.begin(), s.name.end()));
      if (!s.usages.empty()) ++usageLists;
      // Stricter than the hasUsages flag, which a single sub-type can set: here each sub-type of
      // the two types must have its own list.
      EXPECT_EQ(s.usages.empty(), !usagesHere);
      // Both numbers default to 0.0, so a sub-type without moisture data sums to zero.
      if (!moistureHere) EXPECT_EQ(s.referenceMoisture + s.moistureCoefficient, 0.0);
      const std::size_t n = s.densities.size();
      ASSERT_GE(n, 1u);
      // Strictly rising densities also rule out repeats, which AddKey would refuse.
      for (std::size_t i = 1; i < n; ++i) EXPECT_LT(s.densities[i - 1], s.densities[i]) << "densities rise";
      // A smaller key count would mean that adding the columns stopped partway, for instance at a
      // repeated density.
      EXPECT_EQ(s.conductivity.builder().keys.size(), n);
      for (const DensityCurve* c : {&s.increase, &s.muNotDry, &s.muDry}) {
        const std::size_t k = c->builder().keys.size();
        // One key is a constant over density and n keys are a full column; a count in between
        // points to a value lost from the list.
        EXPECT_TRUE(k == 1 || k == n) << k << " values for " << n << " densities";
      }
    }
  }
  EXPECT_EQ(subTypes, 138u);
  // Seven concrete sub-types and one of bricks make the eight lists.
  EXPECT_EQ(usageLists, 8u);
  EXPECT_EQ(types[Type(L"Concrete")].subTypes.size(), 7u);

  const auto& entries = uni1745_->Entries();
  ASSERT_EQ(entries.size(), 14u);
  for (const Uni1745Entry& e : entries) {
    const std::size_t n = e.densities.size();
    for (std::size_t i = 1; i < n; ++i) EXPECT_LT(e.densities[i - 1], e.densities[i]);
    EXPECT_EQ(e.conductivityP50.builder().keys.size(), n);
    EXPECT_EQ(e.conductivityP90.builder().keys.size(), n);
    for (const DensityCurve* c : {&e.muNotDry, &e.muDry}) {
      const std::size_t k = c->builder().keys.size();
      EXPECT_TRUE(k == 1 || k == n);
    }
  }
  // Spot values, first and last rows included.
  const auto& water = types[0].subTypes[0];
  EXPECT_EQ(water.name, L"Quiet liquid (293 \u00b0K)");
  EXPECT_EQ(water.conductivity.builder().keys[0].value, 0.6);
  const auto& glass = types[20].subTypes[1];
  EXPECT_EQ(glass.name, L"For windows");
  EXPECT_EQ(glass.muDry.builder().keys[0].value, 100000.0);
  EXPECT_EQ(types[Type(L"Natural rocks")].subTypes[Sub(Type(L"Natural rocks"), L"Schiste normal to the exfoliationiles")]
                .conductivity.builder()
                .keys[0]
                .value,
            1.4);
  EXPECT_EQ(entries[0].name, L"Fired clay");
  EXPECT_EQ(entries[0].densities.size(), 15u);
  EXPECT_EQ(entries[13].name, L"Mortar (mansory mortar and rendering mortar)");
  EXPECT_EQ(entries[13].moisture80, 0.06);
  EXPECT_EQ(entries[2].muDry.builder().keys[8].value, 150.0);
}

// Runs each rule of the UNI 10351 lookup against numbers worked out by hand: interpolation,
// replaced and doubled increases, the λ factor, moisture, and dry against not dry.
TEST_F(StandardTables, Uni10351LookupsMatchWorkedValues) {
  // Types are found by name, while several cases give the sub-type by number, the same numbers the
  // usage rules use.
  const int asbestos = Type(L"Asbestos and derivates"), concrete = Type(L"Concrete"), bricks = Type(L"Bricks*"),
            wood = Type(L"Wood"), fibres = Type(L"Mineral fibers*"), plastics = Type(L"Cellular plastic materials*");
  struct Case {
    const char* what;
    int type, sub, usage;
    double density, moisture;
    bool dry;
    double lambda, m, mu;  // mu < 0: not given
  };
  // Some cases work as pairs that differ in one input, so the gap shows one rule. Natural
  // aggregates go from m 0.15 to 0.25 with usage 1 alone, oak from 0.2 to 0.26 between 15 % and 20
  // % moisture, and silicates from μ 113.5 to 193 with the dry choice.
  const Case cases[] = {
      {"spray, between 80 and 130", asbestos, Sub(asbestos, L"Spray"), 0, 105, 0, false, 0.0445, 0, -1},
      {"silicates at the first density", asbestos, Sub(asbestos, L"Slabs with silicates (4% humid)"), 0, 650, 0,
       false, 0.12, 0.5, 113.5},
      {"silicates dry", asbestos, Sub(asbestos, L"Slabs with silicates (4% humid)"), 0, 650, 0, true, 0.12, 0.5, 193},
      {"natural aggregates, first usage", concrete, 0, 0, 2100, 0, false, 1.15, 0.15, 107.2},
      {"natural aggregates, external unprotected", concrete, 0, 1, 2100, 0, false, 1.15, 0.25, 107.2},
      {"closed expanded clay, basement", concrete, 1, 2, 1000, 0, false, 0.25, 0.45, 107.2},
      {"open expanded clay, undercoats", concrete, 2, 3, 500, 0, false, 0.14, 1.0, 3.2},
      {"autoclave, external walls", concrete, 3, 1, 450, 0, true, 0.13, 0.4, 10.7},
      {"autoclave, expanded in place", concrete, 3, 3, 450, 0, false, 0.143, 0.25, 4.8},
      {"autoclave, expanded in place, basement", concrete, 3, 5, 400, 0, false, 0.132, 0.5, 4.8},
      {"perlite at 250, kept as listed", concrete, 5, 0, 250, 0, false, 0.9, 0.4, -1},
      {"perlite at 400", concrete, 5, 2, 400, 0, false, 0.11, 0.65, -1},
      {"generic, single usage", concrete, 6, 0, 450, 0, false, 0.205, 0, -1},
      {"bricks, internal walls", bricks, 0, 0, 700, 0, false, 0.155, 0.775, 10.7},
      {"bricks, external walls: doubled", bricks, 0, 1, 700, 0, false, 0.155, 1.55, 10.7},
      {"oak parallel at 20 %", wood, Sub(wood, L"Oak (flow parallel to fibers)"), 0, 850, 0.20, false, 0.27, 0.26, -1},
      {"oak parallel at 15 %", wood, Sub(wood, L"Oak (flow parallel to fibers)"), 0, 850, 0.15, false, 0.27, 0.2, -1},
      {"fir orthogonal dry", wood, Sub(wood, L"Fir (flow orthogonal to fibers)"), 0, 450, 0.15, true, 0.1, 0.2, 643.3},
      {"fir orthogonal", wood, Sub(wood, L"Fir (flow orthogonal to fibers)"), 0, 450, 0.15, false, 0.1, 0.2, 214.4},
      {"glass felt at 0 %", fibres, 0, 0, 14, 0, false, 0.044, 0.05, 1.3},
      {"chloride slabs ignore moisture", plastics, 0, 0, 35, 0.3, false, 0.0335, 0.2, 193},
      {"extruded without skin, increase over density", plastics, Sub(plastics, L"Polystyrene (extruded expanded without skin)"),
       0, 40, 0.01, false, 0.0325, 0.15, 321.7},
  };
  for (const Case& c : cases) {
    // Adds the case's description to any failure in this pass of the loop, which the line number
    // alone could not tell apart.
    SCOPED_TRACE(c.what);
    const StandardMaterialValue v = uni10351_->Lookup(c.type, c.sub, c.usage, c.density, c.moisture, c.dry);
    // A fatal check, because after an error the numbers are only defaults and comparing them would
    // add noise.
    ASSERT_TRUE(v.ok()) << v.error;
    EXPECT_NEAR(v.conductivity, c.lambda, 1e-12);
    EXPECT_NEAR(v.increase, c.m, 1e-12);
    // For a case without μ only its absence is checked; the exact negative number does not matter.
    EXPECT_EQ(v.MuGiven(), c.mu >= 0);
    if (c.mu >= 0) EXPECT_NEAR(v.mu, c.mu, 1e-12);
  }
  // λ(1 + m) = 1.15 * 1.25 = 1.4375, using the increase that the usage rule put in place.
  EXPECT_NEAR(uni10351_->Lookup(concrete, 0, 1, 2100, 0, false).DesignConductivity(), 1.4375, 1e-12);
}

// Covers the edges of the density range and the two kinds of refusal. Steel has a single density,
// so its first and last are both 7800 and a lookup must hit that number exactly.
TEST_F(StandardTables, DensityRangeAndRefusedLookups) {
  const int metals = Type(L"Metals"), asbestos = Type(L"Asbestos and derivates");
  double first = -1, last = -1;
  ASSERT_TRUE(uni10351_->DensityRange(metals, Sub(metals, L"Steel"), first, last));
  EXPECT_EQ(first, 7800.0);
  EXPECT_EQ(last, 7800.0);
  // A tolerance of 0 asks for the listed value itself, with no rounding from interpolation.
  EXPECT_NEAR(uni10351_->Lookup(metals, 0, 0, 7800, 0, false).conductivity, 52.0, 0);
  const int spray = Sub(asbestos, L"Spray");
  ASSERT_TRUE(uni10351_->DensityRange(asbestos, spray, first, last));
  EXPECT_EQ(first, 80.0);
  EXPECT_EQ(last, 160.0);

  // The densities lie just outside the spray range of 80 to 160, and NaN must fail as well. Type
  // 21 is one past the last of the 21 types. Usage 1 is refused for spray because a type without
  // usages accepts only 0, although density 100 would be in range.
  const struct {
    int type, sub, usage;
    double density;
    const char* error;
  } refused[] = {
      {asbestos, spray, 0, 79.99, "out of range"},   {asbestos, spray, 0, 160.01, "out of range"},
      {asbestos, spray, 0, NAN, "out of range"},      {metals, 0, 0, 7801, "out of range"},
      {asbestos, spray, 1, 100, "no such entry"},     {21, 0, 0, 100, "no such entry"},
      {-1, 0, 0, 100, "no such entry"},               {asbestos, 99, 0, 100, "no such entry"},
  };
  // The error is a std::string, so this compares text and not pointers.
  for (const auto& r : refused) EXPECT_EQ(uni10351_->Lookup(r.type, r.sub, r.usage, r.density, 0, false).error, r.error);
  EXPECT_FALSE(uni10351_->DensityRange(30, 0, first, last));
}

// Checks the fractile and dry choices together with the exponential moisture rule. Fired clay at
// 1050 gives 0.215 or 0.285 depending on the fractile, and μ 5 or 10 depending on the dry choice.
TEST_F(StandardTables, Uni1745LookupsMatchWorkedValues) {
  const int clay = Entry(L"Fired clay"), rock = Entry(L"Natural rock (crystalline rock)");
  struct Case {
    int entry;
    double density, moisture;
    bool p90, dry;
    double lambda, m, mu;
  };
  // The moisture cases fix the conversion: exp(0.12) at moisture 0.012 means a factor of 10 for
  // fired clay. The rock case expects μ 0, which must still count as given because only negative
  // values mean "not given".
  const Case cases[] = {
      {clay, 1050, 0, false, false, 0.215, 0, 5},
      {clay, 1050, 0, true, true, 0.285, 0, 10},
      {clay, 2400, 0.012, false, false, 0.77, std::exp(0.12) - 1, 5},
      {rock, 2800, 0, false, true, 3.5, 0, 0},
      {Entry(L"Calcium silicate"), 1450, 0.01, true, true, 0.495, std::exp(0.1) - 1, 17.5},
  };
  for (const Case& c : cases) {
    const StandardMaterialValue v = uni1745_->Lookup(c.entry, c.density, c.moisture, c.p90, c.dry);
    ASSERT_TRUE(v.ok()) << v.error;
    EXPECT_NEAR(v.conductivity, c.lambda, 1e-12);
    EXPECT_NEAR(v.increase, c.m, 1e-12);
    EXPECT_TRUE(v.MuGiven()) << "a μ of 0 is a given value";
    EXPECT_NEAR(v.mu, c.mu, 1e-12);
  }
  // exp(0.1) - 1 is 0.1051709, so the rounded literal needs the wider tolerance.
  EXPECT_NEAR(uni1745_->Lookup(clay, 1050, 0.01, false, false).increase, 0.10517, 5e-6);
  // Density 999 lies one below the first listed 1000, and entry 14 is one past the last of the 14
  // entries.
  EXPECT_EQ(uni1745_->Lookup(clay, 999, 0, false, false).error, "out of range");
  EXPECT_EQ(uni1745_->Lookup(14, 1000, 0, false, false).error, "no such entry");
  double first = 0, last = 0;
  ASSERT_TRUE(uni1745_->DensityRange(clay, true, first, last));
  EXPECT_EQ(first, 1000.0);
  EXPECT_EQ(last, 2400.0);
}

// Builds a table of its own under a translator that wraps each text in quotation marks, so no name
// matches its English form. A plain TEST keeps the shared tables of the fixture out of it.
TEST(StandardTablesTranslated, UsageRulesFollowPositionsNotNames) {
  // Names are stored translated; the rules must hold whatever they read.
  ci::set_translator([](const char* text) { return L"\u00ab" + ci::utf8_to_wide(text) + L"\u00bb"; });
  // The translator has to be set before this call, because names are translated while the contents
  // are added and then stored.
  Uni10351Table t = make_uni10351_table();
  // Cleared right away so that later tests see plain names again; the table keeps the wrapped ones
  // it has stored.
  ci::set_translator({});
  EXPECT_EQ(t.Types()[4].name, L"\u00abConcrete\u00bb");
  EXPECT_NEAR(t.Lookup(4, 0, 1, 2100, 0, false).increase, 0.25, 1e-12);
  EXPECT_NEAR(t.Lookup(8, 0, 1, 700, 0, false).increase, 1.55, 1e-12);
  // Expects the same 0.26 as the oak case at 20 % moisture, reached by position alone: the
  // moisture rule depends on the type's flag and the sub-type's numbers.
  EXPECT_NEAR(t.Lookup(9, 7, 0, 850, 0.2, false).increase, 0.26, 1e-12);
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
