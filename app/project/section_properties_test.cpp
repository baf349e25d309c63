// Sections drawn from seeds as users draw them (layered walls with equal
// layers and symmetric profiles, T and L junctions, slabs through the
// insulation, frames with cavities, all on whole millimetres, with the
// shipped conditions and adiabatic cut ends or a junction's cut end left to
// the automatic condition, some with a layer of lambda 160 beside one of
// 0.04) keep their figures whatever is done to the drawing: moved and back
// with a run between, turned, turned twice with a run between, mirrored,
// merged with a copy beside or joined along the cut ends, or with a copy
// of another orientation beside, turned twice and moved far and back with
// a run after each step, merged with a copy 10 to 200 um past a cut end or
// a face (welded as touching up to the welding length, refused with the
// reason past it, facing copies before anything changes), scaled below
// the welding length and back with a run between (or the scale refused),
// merged with a copy from about the widest spread the mesh resolves to
// 3e38 m away (refused beyond it or the resolvable extent, the section
// keeping its figure), drawn with adiabatic areas at the cut ends on
// tenths of a millimetre, filled with and without contained points,
// merged with a copy against it and then over it by 10 um to half the
// section (refused before anything changes, naming the overlap's place),
// or run and written as an older program writes its files and read again
// (its stages made again from its lines at the next run). Every run
// answers (or, where the change is refused, says why), no outline edge is
// left to the automatic condition but a cut end left open as drawn, every
// edge keeps its condition, and L2D is the hand R-sum's on layered walls and the
// section's as drawn (twice it for two copies) within 0.05 %, and runs
// between steps change nothing the steps give without them.
// The same generator runs over any range of seeds, for as long as one
// likes, in app/project/tools/section_properties.
//
// A property that does not hold yet on some family of sections, or on a
// few seeds of it, is skipped there with the fault named;
// OMBREL_KNOWN_FAULTS=1 runs those too (a crash then ends the program).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "app/project/testing/section_properties.h"

namespace Ombrelquasite {
namespace {

using namespace Ombrelquasite::testing;

// The seeds every property is tried on.
constexpr std::uint64_t kFirstSeed = 1, kSeeds = 120;
// Further seeds, each of a section the first ones miss: a line at the middle
// of a cut end that met the region search's tie as drawn and mirrored (568),
// turned once (254, 284), with a copy beside (266, 432) and moved far and
// back (311, 425); an L corner whose second wall is shorter than twice its
// outer layer, whose inner layer the generator's fill once missed (1549).
constexpr std::uint64_t kFurtherSeeds[] = {254, 266, 284, 311, 425, 432, 568, 1549};

std::vector<std::uint64_t> seeds() {
  std::vector<std::uint64_t> list;
  for (std::uint64_t seed = kFirstSeed; seed < kFirstSeed + kSeeds; ++seed) list.push_back(seed);
  list.insert(list.end(), std::begin(kFurtherSeeds), std::end(kFurtherSeeds));
  return list;
}

// The sections a property is tried on.
enum class Family {
  kLayeredWalls,         // no line ends at the middle of a cut end
  kLineAtCutEndMiddle,   // any section with a line ending at the middle of a cut end
  kJunctionsAndSlabs,    // T and L junctions, slabs through the insulation
  kFrames,               // frame profiles with cavities
  kOpenCutEnds,          // L and T junctions with a cut end left to the automatic condition
};

bool in_family(const GeneratedSection& s, Family f) {
  if (s.openCutEnd) return f == Family::kOpenCutEnds;
  if (s.LineAtMiddleOfCutEnd()) return f == Family::kLineAtCutEndMiddle;
  switch (f) {
    case Family::kLayeredWalls: return s.kind == SectionKind::kLayeredWall;
    case Family::kLineAtCutEndMiddle: return false;
    case Family::kJunctionsAndSlabs:
      return s.kind == SectionKind::kTJunction || s.kind == SectionKind::kLJunction ||
             s.kind == SectionKind::kSlabThroughInsulation;
    case Family::kFrames: return s.kind == SectionKind::kFrameWithCavities;
    case Family::kOpenCutEnds: return false;
  }
  return false;
}

const char* family_name(Family f) {
  switch (f) {
    case Family::kLayeredWalls: return "LayeredWalls";
    case Family::kLineAtCutEndMiddle: return "LineAtCutEndMiddle";
    case Family::kJunctionsAndSlabs: return "JunctionsAndSlabs";
    case Family::kFrames: return "Frames";
    case Family::kOpenCutEnds: return "OpenCutEnds";
  }
  return "?";
}

const char* change_test_name(SectionChange c) {
  switch (c) {
    case SectionChange::kAsDrawn: return "AsDrawn";
    case SectionChange::kMovedNear: return "MovedUpTo100m";
    case SectionChange::kMovedNearAndBack: return "MovedUpTo100mAndBack";
    case SectionChange::kMovedFarAndBack: return "Moved100mTo1kmAndBack";
    case SectionChange::kTurnedOnce: return "Turned";
    case SectionChange::kTurnedTwice: return "TurnedTwiceWithARunBetween";
    case SectionChange::kMirrored: return "Mirrored";
    case SectionChange::kCopyBeside: return "CopyBeside";
    case SectionChange::kCopyJoined: return "CopyJoinedAlongTheCutEnds";
    case SectionChange::kTurnedCopyBeside: return "CopyOfAnotherOrientationBeside";
    case SectionChange::kHistory: return "TurnedTwiceMovedFarAndBackRunsBetween";
    case SectionChange::kCopyMicrometresAway: return "Copy10To200MicrometresPastACutEnd";
    case SectionChange::kCopyMicrometresAwayFaceToFace: return "Copy10To200MicrometresPastTheExteriorFace";
    case SectionChange::kScaledBelowWeldingAndBack: return "ScaledBelowTheWeldingLengthAndBack";
    case SectionChange::kMergedFromBeyondExtent: return "CopyMergedFromAboutTheWidestSpreadTo3e38mAway";
    case SectionChange::kDrawnCutEndAreas: return "AdiabaticAreasDrawnAtTheCutEnds";
    case SectionChange::kCopyOver: return "CopyOverItBy10MicrometresToHalfTheSection";
    case SectionChange::kReopenedAsAnOlderFile: return "ReopenedAsAnOlderProgramsFile";
  }
  return "?";
}

struct Property {
  SectionChange change;
  Family family;
  // The fault that keeps the property from holding today, in plain words;
  // null where it holds.
  const char* knownFault = nullptr;
  // The seeds it shows on, the others tried all the same; empty: all.
  std::vector<std::uint64_t> faultySeeds;
  bool Skips(std::uint64_t seed) const {
    return knownFault && std::find(faultySeeds.begin(), faultySeeds.end(), seed) != faultySeeds.end();
  }
};

std::vector<Property> properties() {
  std::vector<Property> list;
  const Family all[] = {Family::kLayeredWalls, Family::kLineAtCutEndMiddle, Family::kJunctionsAndSlabs,
                        Family::kFrames, Family::kOpenCutEnds};
  for (SectionChange c : kSectionChanges)
    for (Family f : all) list.push_back({c, f, nullptr});
  // A property known not to hold yet is named here with its fault and the
  // seeds it shows on (none is, today).
  [[maybe_unused]] auto known = [&](Family f, SectionChange c, const char* fault,
                                    std::vector<std::uint64_t> seeds = {}) {
    for (Property& p : list)
      if (p.family == f && p.change == c) {
        p.knownFault = fault;
        p.faultySeeds = seeds;
      }
  };
  return list;
}

// What gtest shows of a property: "LayeredWalls, Turned".
void PrintTo(const Property& p, std::ostream* os) { *os << family_name(p.family) << ", " << change_test_name(p.change); }

bool run_known_faults() {
  const char* v = std::getenv("OMBREL_KNOWN_FAULTS");
  return v && *v && std::string(v) != "0";
}

class GeneratedSections : public ::testing::TestWithParam<Property> {};

TEST_P(GeneratedSections, KeepTheirFigures) {
  const Property& p = GetParam();
  if (p.knownFault && p.faultySeeds.empty() && !run_known_faults()) GTEST_SKIP() << p.knownFault;
  int tried = 0;
  for (std::uint64_t seed : seeds()) {
    const GeneratedSection s = generate_section(seed);
    if (!in_family(s, p.family)) continue;
    if (p.Skips(seed) && !run_known_faults()) {
      std::cout << "seed " << seed << " left out: " << p.knownFault << "\n";
      continue;
    }
    ++tried;
    SectionTrial trial(s, section_quality(s));
    trial.Try(p.change);
    for (const SectionFault& f : trial.Faults()) ADD_FAILURE() << s.Describe() << "\n  " << f.what << ": " << f.detail;
  }
  EXPECT_GT(tried, 0) << "no generated section of the family";
}

INSTANTIATE_TEST_SUITE_P(Seeded, GeneratedSections, ::testing::ValuesIn(properties()),
                         [](const ::testing::TestParamInfo<Property>& info) {
                           return std::string(family_name(info.param.family)) + "_" +
                                  change_test_name(info.param.change);
                         });

// The generator draws the same section from the same seed, and each kind,
// equal layers and symmetric profiles come up within the seeds tried.
TEST(SectionGenerator, SeedsDrawTheSameSectionsAndCoverEveryKind) {
  EXPECT_EQ(generate_section(77).Describe(), generate_section(77).Describe());
  EXPECT_NE(generate_section(77).Describe(), generate_section(78).Describe());
  std::vector<int> kinds(5);
  int middle = 0, symmetric = 0, open[2] = {0, 0}, contrast = 0;
  for (std::uint64_t seed = kFirstSeed; seed < kFirstSeed + kSeeds; ++seed) {
    const GeneratedSection s = generate_section(seed);
    ++kinds[static_cast<int>(s.kind)];
    middle += s.LineAtMiddleOfCutEnd();
    if (s.kind == SectionKind::kLayeredWall && s.layers.front().mm == s.layers.back().mm) ++symmetric;
    if (s.openCutEnd) ++open[s.kind == SectionKind::kLJunction];
    contrast += s.highContrast;
  }
  for (int k : kinds) EXPECT_GT(k, 0);
  EXPECT_GT(middle, 0);
  EXPECT_GT(symmetric, 0);
  EXPECT_GT(open[0], 0) << "T junctions with a cut end left open";
  EXPECT_GT(open[1], 0) << "L corners with a cut end left open";
  EXPECT_GT(contrast, 0);
}

// The hand R-sum the layered walls are held to: two layers of 150 mm, EPS
// (0.035) and masonry (0.45), 1 m across the flow, between the shipped
// interior (Rsi 0.13) and exterior (Rse 0.04) conditions.
TEST(SectionGenerator, HandRSumOfALayeredWall) {
  GeneratedSection s;
  s.layers = {{150, {L"EPS", 0.035}}, {150, {L"Masonry", 0.45}}};
  s.heightMm = 1000;
  EXPECT_NEAR(s.HandL2D(), 1.0 / (0.13 + 0.15 / 0.035 + 0.15 / 0.45 + 0.04), 1e-12);
  EXPECT_TRUE(s.LineAtMiddleOfCutEnd());
  s.layers[0].mm = 149;
  s.layers[1].mm = 151;
  EXPECT_FALSE(s.LineAtMiddleOfCutEnd());
}

}  // namespace
}  // namespace Ombrelquasite
