// A room colder than the outside is the room: a cold store at -20 °C beside
// a mild year and a cooled room at 24 °C beside a tropical one (26 to 31
// °C), no couple stored, were taken for the outside where the outside was
// warmer over the year: internal_t, the humidity and Rsi the outside's, the
// coupling table "Exterior / Cold store" and its design month, the Sides
// row "the room of the run's own couple", and the mould check on the
// outdoor face while the store's face (-18.93 °C, under its mould limit of
// -18.77 °C) was not checked. The side whose faces are at an exterior
// surface resistance (0.04 beside the room's 0.13) is the exterior; a
// stored couple still names the room first.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/project/testing/generated_sections.h"
#include "app/project/testing/sample_project.h"
#include "app/project/testing/section_properties.h"
#include "engine/core/text_codec.h"
#include "engine/heat_conduction_2d/boundary_condition.h"
#include "engine/heat_conduction_2d/moisture.h"

namespace Ombrelquasite {
// Named apart: these test files are compiled together.
namespace cold_rooms {

using ci::ParameterMap;
using List = std::vector<ParameterMap>;
namespace hc = ci::heat_conduction_2d;
using hc::testing::DrawnProject;

constexpr double kRsi = 0.13, kRse = 0.04;
// The plain wall sample (EN ISO 6946): 100 mm EPS and 250 mm fired clay.
constexpr double kEps = 0.044000000000000004, kFiredClay = 0.5255290088145661;
const double kWallU = 1.0 / (kRsi + 0.10 / kEps + 0.25 / kFiredClay + kRse);  // 0.342649 W/m2K
// The shipped conditions' critical humidity of the mould check.
constexpr double kMouldHumidity = 0.8;

// One side's air: constant, or following the months (January first).
struct Air {
  const wchar_t* name;
  double t;
  std::vector<float> months;  // empty: constant at t
  double humidity;
  double At(int month) const { return months.empty() ? t : months[static_cast<std::size_t>(month)]; }
};

// A room and the outside beside it.
struct Climate {
  const char* what;
  Air room, outside;
};

const std::vector<float> kMildYear{4, 5, 7, 10, 13, 16, 18, 18, 15, 12, 8, 5};
const std::vector<float> kTropicalYear{26, 27, 28, 30, 31, 31, 30, 30, 29, 28, 27, 26};
const Air kColdStore{L"Cold store", -20.0, {}, 0.90};
const Air kCooledRoom{L"Cooled room", 24.0, {}, 0.60};
const Air kMildExterior{L"Exterior", 4.0, {}, 0.89};
const Air kTropicalExterior{L"Exterior", 28.0, {}, 0.80};

Air following(Air a, std::vector<float> months) {
  a.months = std::move(months);
  a.t = a.months.front();
  return a;
}

// The cold stores and cooled rooms: both sides constant, the outside's
// months, and both sides' months (the room's own stays colder than the
// outside's in every month).
const Climate kClimates[] = {
    {"a cold store beside a constant exterior", kColdStore, kMildExterior},
    {"a cold store beside a mild year", kColdStore, following(kMildExterior, kMildYear)},
    {"a cold store of its own months beside a mild year",
     following(kColdStore, {-20, -20, -19, -18, -18, -18, -18, -18, -18, -19, -20, -20}),
     following(kMildExterior, kMildYear)},
    {"a cooled room beside a constant exterior", kCooledRoom, kTropicalExterior},
    {"a cooled room beside a tropical year", kCooledRoom, following(kTropicalExterior, kTropicalYear)},
    {"a cooled room of its own months beside a tropical year",
     following(kCooledRoom, {24, 24, 24, 25, 25, 26, 26, 26, 25, 25, 24, 24}),
     following(kTropicalExterior, kTropicalYear)},
};

boost::shared_ptr<ci::ParameterMapAlgorithmValidator> condition(const DrawnProject& d, int id) {
  for (const auto& [key, weak] : d.Dictionary()->GetGroup("boundaries")) {
    auto v = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(weak.lock());
    if (v && ci::parameter_value<int>("id", v->GetParameterMap()) == id) return v;
  }
  return {};
}

// Gives condition `id` (made where the list has none) the air's values at
// the surface resistance, its humidity where the Boundary page sets it
// (the condensation run's values).
void set_air(const DrawnProject& d, int id, const Air& air, double resistance) {
  ParameterMap c;
  auto v = condition(d, id);
  if (v) {
    c = v->GetParameterMap();
  } else {
    hc::make_default_boundary_condition(c);
    c["id"] = id;
  }
  c["name"] = std::wstring(air.name);
  c["type"] = std::string("environment_air");
  auto& flows = boost::any_cast<ParameterMap&>(c["flows"]);
  flows["surface_resistance"] = resistance;
  flows["air_temperature"] = air.t;
  flows["air_temperature_type"] = std::string(air.months.empty() ? "fixed" : "per_month");
  if (!air.months.empty()) flows["air_temperature_per_month"] = air.months;
  boost::any_cast<ParameterMap&>(c["dew"])["humidity"] = air.humidity;
  if (!v) {
    v = boost::make_shared<ci::ParameterMapAlgorithmValidator>("boundary", hc::boundary_condition_descriptors());
    v->SetParameterMap(c, false);
    d.Dictionary()->Add(v, "boundaries", std::to_string(id));
    return;
  }
  v->SetParameterMap(c, false);
}

// A spare condition on no edge (a garage at 10 °C).
void set_spare(const DrawnProject& d, int id) { set_air(d, id, Air{L"Garage", 10.0, {}, 0.6}, kRsi); }

void store_couple(const DrawnProject& d, int room, int outside) {
  auto coupling = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(
      d.Dictionary()->Get("algorithm_parameters", "boundary_coupling").lock());
  ASSERT_TRUE(coupling);
  coupling->SetParameter("couples", List{{{"internal_id", room}, {"external_id", outside}}});
}

DrawnProject drawing_of(const ProjectData& p) {
  return DrawnProject(p.GetSimulationContext(), p.GetValidatorGraph(), p.GetImageLibrary());
}

// Every edge of condition `from` takes `newId[from]`, as a user who
// rebuilds the list and assigns the faces again does.
void renumber_edges(const ProjectData& p, const std::map<int, int>& newId) {
  const DrawnProject d = drawing_of(p);
  ASSERT_TRUE(d.graph->GetBranchOutput(0, 0, 0)->Validate());
  auto boundary = hc::testing::drawn_graph_of<hc::boundary_graph_t>(d.graph->GetBranchOutputHead(0, 0, 0));
  for (auto* arch : boundary->arches)
    if (const auto it = newId.find(arch->boundaryID); it != newId.end()) arch->boundaryID = it->second;
  ci::AlgorithmValidatorPtr increased = d.graph->GetBranchOutputHead(0, 0, 0);
  ci::AlgorithmValidator::GetTypedOutput(increased, "increased_resistance_validator");
  increased->Invalidate();
}

// Where the room's and the outside's values stand: the shipped numbering
// (the room 0, its increased resistance 1, the outside 2, its increased 3)
// and the user's own. The increased conditions keep their sides' air.
struct Numbering {
  const char* what;
  int room, roomIncreased, outside, outsideIncreased;
  std::vector<int> spare;  // conditions on no edge
};
const Numbering kShipped{"the shipped numbering", 0, 1, 2, 3, {}};
const Numbering kNumberings[] = {
    {"the outside first, the room last", 3, 2, 0, 1, {}},
    {"a spare condition first", 1, 2, 3, 4, {0}},
};

// The climate's values on the numbering's conditions, the edges assigned
// again; with `couple` the room's couple stored.
void set_climate(const ProjectData& p, const Climate& c, const Numbering& n, bool couple) {
  const DrawnProject d = drawing_of(p);
  set_air(d, n.room, c.room, kRsi);
  Air increased = c.room;
  increased.name = L"Room, increased resistance";
  set_air(d, n.roomIncreased, increased, 0.20);
  set_air(d, n.outside, c.outside, kRse);
  Air box = c.outside;
  box.name = L"Exterior, increased resistance";
  set_air(d, n.outsideIncreased, box, kRsi);
  for (int id : n.spare) set_spare(d, id);
  if (couple) store_couple(d, n.room, n.outside);
  if (n.room != 0 || n.outside != 2)
    renumber_edges(p, {{0, n.room}, {1, n.roomIncreased}, {2, n.outside}, {3, n.outsideIncreased}});
}

const ParameterMap& nested(const ParameterMap& m, const char* key) {
  return boost::any_cast<const ParameterMap&>(m.at(key));
}

// What a run shows of the sides: the figures, the texts, and the room's
// and the outside's face rows.
struct Shown {
  bool ok = false;
  std::string why;
  std::map<std::string, double> figures;
  std::map<std::string, std::wstring> texts;
  int month = -1;  // the month the run took
  ParameterMap roomFaces, outsideFaces;
  std::vector<std::wstring> couplings;  // the coupling table's names
};

double figure(const ParameterMap& m, const char* key) {
  const auto it = m.find(key);
  return it == m.end() || it->second.empty() ? NAN : ci::parameter_value<double>(key, m);
}

Shown run(const ProjectData& p, const Numbering& n) {
  Shown s;
  const testing::RunAnswer a = testing::run_section(p);
  s.ok = a.succeeded;
  s.why = a.reason;
  const ParameterMap& r = p.GetValidatorGraph()->GetSimulatorValidator()->GetParameterMap();
  for (const char* key : {"lf2d", "internal_t", "external_t", "internal_r", "external_r", "internal_hum"})
    s.figures[key] = figure(r, key);
  s.texts["sides_note"] = ci::parameter_value<std::wstring>("sides_note", r);
  if (!r.count("simulation_1")) return s;
  const ParameterMap& m1 = nested(r, "simulation_1");
  s.texts["simulation_time_readable"] = ci::parameter_value<std::wstring>("simulation_time_readable", m1);
  ci::get_parameter_int("simulation_month", m1, s.month);
  if (const auto* couplings = ci::find_any_vector("monthly_couplings", m1))
    for (const boost::any& entry : *couplings)
      s.couplings.push_back(ci::parameter_value<std::wstring>("name", boost::any_cast<const ParameterMap&>(entry)));
  const List& flows = boost::any_cast<const List&>(nested(nested(m1, "advanced_results"), "boundary").at("tf_analysis"));
  if (static_cast<std::size_t>(std::max(n.room, n.outside)) < flows.size()) {
    s.roomFaces = flows[static_cast<std::size_t>(n.room)];
    s.outsideFaces = flows[static_cast<std::size_t>(n.outside)];
  }
  return s;
}

// The figures that differ from the reference's, said; empty where they
// agree (within 0.01 %: the same mesh and solve whatever the numbers).
std::string differences(const Shown& got, const Shown& want) {
  std::string out;
  auto add = [&](const std::string& what) { out += (out.empty() ? "" : "; ") + what; };
  auto near = [](double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::fabs(a - b) <= 1e-4 * std::max(std::fabs(b), 1e-3);
  };
  if (got.ok != want.ok) add("run " + std::string(got.ok ? "succeeded" : "failed: " + got.why));
  for (const auto& [key, value] : want.figures)
    if (!near(got.figures.at(key), value))
      add(key + " " + std::to_string(got.figures.at(key)) + " instead of " + std::to_string(value));
  for (const auto& [key, text] : want.texts)
    if (got.texts.at(key) != text)
      add(key + " \"" + ci::wide_to_utf8(got.texts.at(key)) + "\" instead of \"" + ci::wide_to_utf8(text) + "\"");
  if (got.couplings != want.couplings) add("another coupling table");
  for (const auto& [faces, wanted, which] :
       {std::tuple(&got.roomFaces, &want.roomFaces, "room"), std::tuple(&got.outsideFaces, &want.outsideFaces, "outside")})
    for (const char* key : {"Q", "min_t", "max_t", "mold_length", "dew_length"})
      if (!near(figure(*faces, key), figure(*wanted, key)))
        add(std::string(which) + "'s faces " + key + " " + std::to_string(figure(*faces, key)) + " instead of " +
            std::to_string(figure(*wanted, key)));
  return out;
}

// The mould the room's faces must show, from their temperatures: the
// whole face where its warmest point lies below the critical surface
// temperature (the room air at the critical humidity), none where its
// coldest lies above, a part between; the outside's faces are never
// checked.
void expect_mould_of_the_room(const Shown& s, const Air& room) {
  const double critical =
      hc::saturation_temperature(room.humidity * hc::saturation_pressure(room.At(0)) / kMouldHumidity);
  const double length = figure(s.roomFaces, "length"), mould = figure(s.roomFaces, "mold_length");
  if (figure(s.roomFaces, "max_t") < critical - 1e-6)
    EXPECT_NEAR(mould, length, 1e-6 * length) << "the room's face wholly below " << critical << " °C";
  else if (figure(s.roomFaces, "min_t") > critical + 1e-6)
    EXPECT_EQ(mould, 0.0) << "the room's face wholly above " << critical << " °C";
  else
    EXPECT_TRUE(mould > 0.0 && mould < length) << mould << " of " << length;
  EXPECT_EQ(figure(s.outsideFaces, "mold_length"), 0.0) << "the outside's face";
  EXPECT_EQ(figure(s.outsideFaces, "dew_length"), 0.0) << "the outside's face";
}

// Guards the sides of the plain wall (its one-dimensional figures, EN ISO
// 6946) beside a warmer outside: L2D the R-sum's whatever the sides; the
// room's temperature, humidity and Rsi in the labels; its face at ti + Rsi
// U (te - ti) and checked for mould, the outside's not; the coupling table
// and its month of the room beside the outside. A stored couple naming the
// outside the room is the user's word and stands.
TEST(ColdRooms, PlainWallNamesTheColdRoomTheInterior) {
  const std::filesystem::path wall = std::filesystem::path(OMBREL_SOURCE_DIR) / "data/samples/plain_wall.kdp";
  const std::wstring byResistance =
      L"interior: the side of the interior surface resistance, the other at an exterior one";
  const std::wstring byCouple = L"interior: the room of the stored couple";
  for (const Climate& c : kClimates)
    for (const int stored : {-1, 0, 2}) {  // no couple, the room's, the outside named the room
      SCOPED_TRACE(std::string(c.what) + (stored < 0 ? "" : stored == 0 ? ", its couple stored" : ", the outside stored as the room"));
      const testing::Sample s(wall);
      s.Drawing().Quality("low");
      set_climate(*s.project, c, kShipped, false);
      if (stored >= 0) store_couple(s.Drawing(), stored, 2 - stored);
      const Shown got = run(*s.project, kShipped);
      ASSERT_TRUE(got.ok) << got.why;
      EXPECT_NEAR(got.figures.at("lf2d"), kWallU, 1e-4 * kWallU);
      // The month the run takes is January, no month being colder outside
      // than in the room, but for the couple naming the outside the room.
      const bool swapped = stored == 2;
      const int month = std::max(got.month, 0);
      if (!swapped) EXPECT_EQ(month, 0);
      const Air& in = swapped ? c.outside : c.room;
      const Air& out = swapped ? c.room : c.outside;
      EXPECT_EQ(got.figures.at("internal_t"), in.At(month));
      EXPECT_EQ(got.figures.at("external_t"), out.At(month));
      EXPECT_NEAR(got.figures.at("internal_hum"), in.humidity, 1e-7);
      EXPECT_NEAR(got.figures.at("internal_r"), swapped ? kRse : kRsi, 1e-9);
      EXPECT_EQ(got.texts.at("sides_note"), stored < 0 ? byResistance : byCouple);
      const double ti = c.room.At(month), te = c.outside.At(month);
      const double face = ti + kRsi * kWallU * (te - ti);
      EXPECT_NEAR(figure(got.roomFaces, "min_t"), face, 2e-3) << "the room's face";
      if (swapped) {
        EXPECT_EQ(figure(got.roomFaces, "mold_length"), 0.0) << "the face of the couple's exterior";
        continue;
      }
      expect_mould_of_the_room(got, c.room);
      const bool months = !c.room.months.empty() || !c.outside.months.empty();
      if (!months) continue;
      ASSERT_EQ(got.couplings.size(), 1u);
      EXPECT_EQ(got.couplings.front(), std::wstring(c.room.name) + L" / " + c.outside.name);
      EXPECT_EQ(got.texts.at("simulation_time_readable"),
                L"January (not chosen: no month is colder outside than in the room)");
    }
}

// Guards the exterior found from the surface resistances that are not an
// exterior one: a cold store (-20 °C, 90 %, Rsi 0.13) beside a mild year
// whose Rse is 0.0985 (the Boundary page's calculator at 0 °C and 0.5 m/s),
// no couple, was taken for the outside (internal_t 4, the table "Exterior /
// Cold store", the outdoor face checked for mould and the store's face,
// below its limit, not). The side of the clearly smaller resistance is the
// exterior; at one resistance (a ventilated cladding's 0.13) the warmer
// side is the interior and the Sides row says how to name the room, and a
// stored couple does.
TEST(ColdRooms, ColdStoreBesideAnOutsideOfNoExteriorResistance) {
  const std::filesystem::path wall = std::filesystem::path(OMBREL_SOURCE_DIR) / "data/samples/plain_wall.kdp";
  const Climate c{"a cold store beside a mild year", kColdStore, following(kMildExterior, kMildYear)};
  const std::wstring byResistance =
      L"interior: the side of the interior surface resistance, the other at an exterior one";
  const std::wstring byWarmer =
      L"interior: the side warmer over the year; the faces' surface resistances do not tell the room: if the colder "
      L"side is the room, add a couple naming it the internal condition on the \"Coupling\" tab of the Boundary "
      L"page";
  const struct {
    double rse;
    bool couple;
    bool storeInside;
    const std::wstring* note;
  } cases[] = {
      {0.04, false, true, &byResistance},
      {0.0985, false, true, &byResistance},
      {0.13, false, false, &byWarmer},
      {0.13, true, true, nullptr},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE("Rse " + std::to_string(k.rse) + (k.couple ? ", the store's couple stored" : ""));
    const testing::Sample s(wall);
    s.Drawing().Quality("low");
    set_climate(*s.project, c, kShipped, k.couple);
    set_air(s.Drawing(), kShipped.outside, c.outside, k.rse);
    const Shown got = run(*s.project, kShipped);
    ASSERT_TRUE(got.ok) << got.why;
    const double u = 1.0 / (kRsi + 0.10 / kEps + 0.25 / kFiredClay + k.rse);
    EXPECT_NEAR(got.figures.at("lf2d"), u, 1e-4 * u);
    const Air& in = k.storeInside ? c.room : c.outside;
    const Air& out = k.storeInside ? c.outside : c.room;
    EXPECT_EQ(got.figures.at("internal_t"), in.At(0));
    EXPECT_EQ(got.figures.at("external_t"), out.At(0));
    EXPECT_NEAR(got.figures.at("internal_hum"), in.humidity, 1e-7);
    if (k.note) EXPECT_EQ(got.texts.at("sides_note"), *k.note);
    ASSERT_EQ(got.couplings.size(), 1u);
    EXPECT_EQ(got.couplings.front(), std::wstring(in.name) + L" / " + out.name);
    if (!k.storeInside) {
      EXPECT_EQ(figure(got.roomFaces, "mold_length"), 0.0) << "the store's face is the exterior's";
      continue;
    }
    // The store's face lies below its mould limit, all of it.
    expect_mould_of_the_room(got, c.room);
    EXPECT_NEAR(figure(got.roomFaces, "mold_length"), figure(got.roomFaces, "length"), 1e-9);
  }
}

// Guards the class, not the case: generated walls, junctions and slabs
// with a cold store or a cooled room on their interior faces, constant or
// following the months, with and without the room's couple stored. Under
// the shipped numbering each gives the section's L2D as the shipped
// conditions do (the field is linear in the two temperatures), names the
// room with its values, checks the room's faces for mould and never the
// outside's; under the user's own numberings (the outside first and the
// room last, a spare condition first) every figure is the shipped
// numbering's within 0.01 %.
TEST(ColdRooms, GeneratedSectionsNameTheColdRoomUnderEveryNumbering) {
  std::vector<testing::GeneratedSection> sections;
  std::map<testing::SectionKind, int> found;
  for (std::uint64_t seed = 1; seed < 200 && sections.size() < 4; ++seed) {
    const testing::GeneratedSection s = testing::generate_section(seed);
    if (s.kind == testing::SectionKind::kFrameWithCavities || found[s.kind]++ > 0) continue;
    sections.push_back(s);
  }
  ASSERT_EQ(sections.size(), 4u);
  const std::wstring byResistance =
      L"interior: the side of the interior surface resistance, the other at an exterior one";
  for (const testing::GeneratedSection& section : sections) {
    SCOPED_TRACE(section.Describe());
    const auto make = [&] { return testing::GeneratedProject(section, testing::section_quality(section)).project; };
    const testing::RunAnswer shipped = testing::run_section(*make());
    ASSERT_TRUE(shipped.succeeded) << shipped.reason;
    for (const Climate& c : kClimates)
      for (const bool couple : {false, true}) {
        SCOPED_TRACE(std::string(c.what) + (couple ? ", its couple stored" : ""));
        const auto project = make();
        set_climate(*project, c, kShipped, couple);
        const Shown reference = run(*project, kShipped);
        ASSERT_TRUE(reference.ok) << reference.why;
        EXPECT_NEAR(reference.figures.at("lf2d"), shipped.l2d, 1e-4 * shipped.l2d);
        EXPECT_EQ(reference.figures.at("internal_t"), c.room.At(0));
        EXPECT_EQ(reference.figures.at("external_t"), c.outside.At(0));
        EXPECT_NEAR(reference.figures.at("internal_hum"), c.room.humidity, 1e-7);
        EXPECT_NEAR(reference.figures.at("internal_r"), kRsi, 1e-9);
        EXPECT_EQ(reference.texts.at("sides_note"), couple ? L"interior: the room of the stored couple" : byResistance);
        expect_mould_of_the_room(reference, c.room);
        for (const Numbering& n : kNumberings) {
          SCOPED_TRACE(n.what);
          const auto renumbered = make();
          set_climate(*renumbered, c, n, couple);
          if (const std::string off = differences(run(*renumbered, n), reference); !off.empty()) ADD_FAILURE() << off;
        }
      }
  }
}

}  // namespace cold_rooms
}  // namespace Ombrelquasite
