// Which side is which comes from what the conditions are, never from their
// numbers or names: generated sections run with the shipped conditions and
// again with the same values under other numberings (the room first, the
// outside first and a cut second, a cut first, spare conditions on no edge
// ahead of them, the room's and the outside's values swapped between the shipped
// "Internal" and "External") give every figure of the shipped numbering's
// within 0.01 %: L2D, each condition's flow and surface extremes, fRsi, the
// sides' temperatures, the Sides row, the direction row and the run's time.
// Where a zone is made (frames with a panel), every figure must agree
// too, whether the settings still name the shipped numbers (the zone is
// then made on the room's own faces with the condition of its air at the
// larger resistance) or are pointed at the new numbers.
// The user's own numbering read the interior from the numbers the
// increased-resistance settings name: the outside first gave the room the
// cold side's part, and the direction row named the opposite direction
// (a T junction whose heat flows right to left read "left to right").
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/project/testing/generated_sections.h"
#include "app/project/testing/sample_project.h"
#include "app/project/testing/section_numberings.h"
#include "app/project/testing/section_properties.h"
#include "engine/core/text_codec.h"
#include "engine/heat_conduction_2d/boundary_condition.h"

namespace Ombrelquasite {
namespace {

using ci::ParameterMap;
using List = std::vector<ParameterMap>;
using testing::GeneratedProject;
using testing::GeneratedSection;
using testing::SectionKind;
namespace hc = ci::heat_conduction_2d;

// The figures compare within 0.01 %: the same mesh and solve whatever the
// numbers, so only the order of sums may differ.
constexpr double kRelative = 1e-4;

using testing::kNumberings;
using testing::Numbering;
using testing::renumber;
using testing::Slot;

// What a run shows, the conditions' rows under their shipped numbers.
struct Shown {
  bool ok = false;
  std::wstring why;  // the run's refusal, the frame check, the zone's note
  std::map<std::string, double> figures;
  std::map<std::string, std::wstring> texts;
  std::map<int, ParameterMap> rows;  // by shipped id
};

double figure(const ParameterMap& m, const char* key) {
  const auto it = m.find(key);
  return it == m.end() || it->second.empty() ? NAN : ci::parameter_value<double>(key, m);
}

Shown run(const ProjectData& project, const Numbering* n) {
  Shown s;
  const testing::RunAnswer a = testing::run_section(project);
  s.ok = a.succeeded;
  if (!a.succeeded) s.why = ci::utf8_to_wide(a.reason);
  const ParameterMap& r = project.GetValidatorGraph()->GetSimulatorValidator()->GetParameterMap();
  for (const char* key : {"lf2d", "internal_t", "external_t", "internal_r", "external_r", "in_ex_dt", "uf", "bf",
                          "increased_r_length"})
    s.figures[key] = figure(r, key);
  for (const char* key : {"sides_note", "flow_direction", "frame_check"})
    s.texts[key] = ci::parameter_value<std::wstring>(key, r);
  // Which conditions the zone took, said where the settings do not fit,
  // follows the Sides row's rule: the rule is compared.
  s.texts["sides_note"] = s.texts["sides_note"].substr(0, s.texts["sides_note"].find(L"; "));
  if (!s.texts["frame_check"].empty()) s.why += L" " + s.texts["frame_check"];
  ParameterMap m1;
  if (!ci::get_parameter("simulation_1", r, m1)) return s;
  s.texts["simulation_time_readable"] = ci::parameter_value<std::wstring>("simulation_time_readable", m1);
  ParameterMap sides;
  if (ci::get_parameter("sides", m1, sides)) s.why += L" " + ci::parameter_value<std::wstring>("zone_note", sides);
  ParameterMap tree, boundary;
  List flows;
  if (!ci::get_parameter("advanced_results", m1, tree) || !ci::get_parameter("boundary", tree, boundary) ||
      !ci::get_parameter("tf_analysis", boundary, flows))
    return s;
  for (int shippedId = 0; shippedId < 4; ++shippedId) {
    int id = shippedId;
    if (n)
      for (std::size_t k = 0; k < n->slots.size(); ++k)
        if (n->slots[k].kind == Slot::kShipped && n->slots[k].shipped == shippedId) id = static_cast<int>(k);
    if (id < static_cast<int>(flows.size()) && ci::parameter_value<bool>("used", flows[id]))
      s.rows[shippedId] = flows[id];
  }
  // fRsi of the room's faces: their lowest temperature between the sides'.
  if (s.rows.count(0))
    s.figures["frsi"] = (figure(s.rows[0], "min_t") - s.figures["external_t"]) /
                        (s.figures["internal_t"] - s.figures["external_t"]);
  return s;
}

bool near(double got, double want) {
  if (std::isnan(want) || std::isnan(got)) return std::isnan(want) && std::isnan(got);
  return std::fabs(got - want) <= kRelative * std::max(std::fabs(want), 1e-3);
}

// The figures that differ from the shipped numbering's, said; empty where
// they agree.
std::string differences(const Shown& got, const Shown& want) {
  std::string out;
  auto add = [&](const std::string& what) { out += (out.empty() ? "" : "; ") + what; };
  if (got.ok != want.ok) add(std::string("run ") + (got.ok ? "succeeded" : "failed: ") + ci::wide_to_utf8(got.why));
  for (const auto& [key, value] : want.figures)
    if (!near(got.figures.at(key), value))
      add(key + " " + std::to_string(got.figures.at(key)) + " instead of " + std::to_string(value));
  for (const auto& [key, text] : want.texts)
    if (got.texts.at(key) != text)
      add(key + " \"" + ci::wide_to_utf8(got.texts.at(key)) + "\" instead of \"" + ci::wide_to_utf8(text) + "\"");
  if (got.rows.size() != want.rows.size()) add("other conditions on the edges");
  for (const auto& [id, row] : want.rows) {
    const auto it = got.rows.find(id);
    if (it == got.rows.end()) continue;
    for (const char* key : {"Q", "min_t", "max_t", "av_t", "min_flux", "max_flux", "length", "mold_length"})
      if (!near(figure(it->second, key), figure(row, key)))
        add("condition " + std::to_string(id) + " " + key + " " + std::to_string(figure(it->second, key)) +
            " instead of " + std::to_string(figure(row, key)));
  }
  return out;
}

// The seeds whose sections are of these kinds, `count` of each.
std::vector<GeneratedSection> sections_of(const std::vector<SectionKind>& kinds, int count) {
  std::vector<GeneratedSection> list;
  std::map<SectionKind, int> found;
  for (std::uint64_t seed = 1; seed < 400 && list.size() < kinds.size() * count; ++seed) {
    const GeneratedSection s = testing::generate_section(seed);
    if (std::find(kinds.begin(), kinds.end(), s.kind) == kinds.end() || found[s.kind] >= count) continue;
    ++found[s.kind];
    list.push_back(s);
  }
  return list;
}

// A section to try: what it is, and a fresh project of it as drawn.
struct Trial {
  std::string what;
  std::function<boost::shared_ptr<ProjectData>()> make;
};

// Runs each section under the shipped numbering and each other; `zones`
// chooses the sections whose shipped run makes an increased-resistance
// zone (the others when false).
void expect_every_numbering_alike(const std::vector<Trial>& trials, bool zones) {
  int tried = 0;
  for (const Trial& trial : trials) {
    const Shown reference = run(*trial.make(), nullptr);
    if (std::isnan(reference.figures.at("increased_r_length")) == zones) continue;
    ++tried;
    SCOPED_TRACE(trial.what);
    ASSERT_TRUE(reference.ok) << ci::wide_to_utf8(reference.why);
    ASSERT_TRUE(std::isfinite(reference.figures.at("lf2d")));
    for (const Numbering& n : kNumberings) {
      SCOPED_TRACE(n.what);
      const auto project = trial.make();
      renumber(*project, n);
      const Shown got = run(*project, &n);
      if (const std::string off = differences(got, reference); !off.empty()) ADD_FAILURE() << off;
      if (!zones) continue;
      // With the settings pointed at the new numbers nothing may differ.
      SCOPED_TRACE("the increased-resistance settings naming the new numbers");
      const auto named = trial.make();
      renumber(*named, n, true);
      if (const std::string named_off = differences(run(*named, &n), reference); !named_off.empty())
        ADD_FAILURE() << named_off;
    }
  }
  std::printf("%d sections %s a zone tried under %zu numberings\n", tried, zones ? "with" : "without",
              std::size(kNumberings));
  EXPECT_GT(tried, 0);
}

// Generated frames with an insulation panel set on them, its thickness and
// its step in from the frame's interior face following the seed.
std::vector<GeneratedSection> frames_with_a_panel(int count) {
  std::vector<GeneratedSection> frames = sections_of({SectionKind::kFrameWithCavities}, count);
  for (GeneratedSection& s : frames) {
    const int depth = s.DepthMm();
    s.panelMm = std::min(24, depth - 8);
    s.panelStepMm = 4 + static_cast<int>(s.seed * 7 % static_cast<std::uint64_t>(depth - s.panelMm - 7));
  }
  return frames;
}

std::vector<Trial> trials_of(const std::vector<GeneratedSection>& sections) {
  std::vector<Trial> trials;
  for (const GeneratedSection& section : sections)
    trials.push_back({section.Describe(), [section] {
                        // The drawing's project outlives its DrawnProject.
                        const GeneratedProject g(section, testing::section_quality(section));
                        return g.project;
                      }});
  return trials;
}

std::vector<Trial> generated_trials(const std::vector<SectionKind>& kinds, int count) {
  return trials_of(sections_of(kinds, count));
}

TEST(SectionNumbering, SectionsWithoutAZoneGiveTheShippedNumberingsFigures) {
  expect_every_numbering_alike(generated_trials({SectionKind::kLayeredWall, SectionKind::kTJunction,
                                                 SectionKind::kLJunction, SectionKind::kSlabThroughInsulation},
                                                4),
                               false);
}

// Depends on the increased-resistance stage following the sides rather
// than the settings' numbers. Frames with a panel make their zone at the
// step to the panel (walls, junctions and slabs make none). A numbering
// the settings did not fit gave no zone and no Uf, only a sentence.
TEST(SectionNumbering, SectionsWithZonesGiveTheShippedNumberingsFigures) {
  std::vector<Trial> trials = trials_of(frames_with_a_panel(4));
  trials.push_back({"the window-frame sample", [] { return testing::Sample("window_frame.kdp").project; }});
  expect_every_numbering_alike(trials, true);
}

// Guards the frame's automatic zone against the drawing's handedness and a
// short edge of its interior face left to the automatic condition: a frame
// drawn in the window lost its zone to one 2 mm edge without a condition
// (Uf +6 %), and its mirror image put the zone 2 mm off its place. Each
// generated frame mirrored, and with the 2 mm end of its interior face
// unassigned, gives the zone length, Uf and L2D of the frame as drawn.
TEST(SectionNumbering, FramesMirroredOrWithAShortEdgeUnassignedKeepTheirZone) {
  const auto figures_of = [](const GeneratedSection& s) {
    const GeneratedProject g(s, testing::section_quality(s));
    return run(*g.project, nullptr);
  };
  int zones = 0;
  for (GeneratedSection s : frames_with_a_panel(4)) {
    s.faceEndMm = 2;
    SCOPED_TRACE(s.Describe());
    const Shown drawn = figures_of(s);
    ASSERT_TRUE(drawn.ok) << ci::wide_to_utf8(drawn.why);
    zones += !std::isnan(drawn.figures.at("increased_r_length"));
    GeneratedSection mirrored = s, open = s;
    mirrored.mirrored = !s.mirrored;
    open.faceEndOpen = true;
    for (const auto& [what, variant] : {std::pair{"mirrored", mirrored}, std::pair{"its 2 mm end unassigned", open}}) {
      SCOPED_TRACE(what);
      const Shown got = figures_of(variant);
      ASSERT_TRUE(got.ok) << ci::wide_to_utf8(got.why);
      for (const char* key : {"increased_r_length", "uf", "lf2d"})
        EXPECT_TRUE(near(got.figures.at(key), drawn.figures.at(key)))
            << key << " " << got.figures.at(key) << " instead of " << drawn.figures.at(key);
    }
  }
  EXPECT_GT(zones, 0) << "no generated frame made a zone";
}

}  // namespace
}  // namespace Ombrelquasite
