// The stages a project file stores beside its drawing (boundaries, zone,
// generated strips, results) are used only when they are the file's as
// this program wrote them: a file of an older program, or one changed
// outside the program, was run on what it stored (a frame without its
// zone, a drawing the run refuses run on its old results). Such stages are
// marked old, the results shown as old, and all of them made again at the
// next run; a file this program wrote and nobody changed keeps its results
// without a run.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <boost/serialization/nvp.hpp>

#include "app/project/project_data.h"
#include "app/project/project_file.h"
#include "app/project/testing/frame_project.h"
#include "app/testing/temp_folder.h"
#include "engine/core/archive/portable_archives.h"
#include "engine/core/text_codec.h"
#include "engine/core/translate.h"
#include "engine/heat_conduction_2d/boundary_curves.h"
#include "engine/heat_conduction_2d/results_currency.h"
#include "engine/heat_conduction_2d/stage_rules.h"

namespace Ombrelquasite {
namespace {

using namespace Ombrelquasite::testing;
namespace fs = std::filesystem;

std::string stored_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
void put_bytes(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// Every `from` in `bytes` replaced by `to`; at least one must be there.
std::string with_replaced(std::string bytes, const std::string& from, const std::string& to) {
  std::size_t at = bytes.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  for (; at != std::string::npos; at = bytes.find(from, at + to.size())) bytes.replace(at, from.size(), to);
  return bytes;
}

// The drawn lines of a text file edited as a user edits them outside the
// program: `from` replaced by `to` in the construction lines' graph (the
// archive's first graph) alone, the stages after it left as they were.
std::string with_lines_edited(const std::string& bytes, const std::string& from, const std::string& to) {
  const std::size_t start = bytes.find("18 construction_lines"), end = bytes.find("elements_graph_t");
  EXPECT_LT(start, end);
  return bytes.substr(0, start) + with_replaced(bytes.substr(start, end - start), from, to) + bytes.substr(end);
}

// The file as an earlier build wrote it: the stamp a rules number (1, the
// number none raised) instead of the build's identity.
std::string with_rules_number(const std::string& bytes) {
  const std::string identity = ci::heat_conduction_2d::stage_rules();
  const std::size_t start = bytes.find("12 stages_build "), end = bytes.find(identity, start);
  EXPECT_NE(start, std::string::npos);
  EXPECT_NE(end, std::string::npos);
  return bytes.substr(0, start) + "12 stages_rules 3 int 1" + bytes.substr(end + identity.size());
}

// The file as an older program wrote it: the same format, no stamp.
std::string older_program_bytes(const ProjectData& p) {
  std::ostringstream out(std::ios::out | std::ios::binary);
  out.write(kProjectMagic, kProjectMagicSize);
  const double none[6] = {};
  WriteProjectHeader(out, none);
  ci::archive::text_oarchive oa(out);
  oa << boost::serialization::make_nvp("project", p);
  return out.str();
}

boost::shared_ptr<ProjectData> opened_file(const fs::path& path) {
  auto p = FrameProject::Make();
  int type = 0;
  GetProjectFileType(path.wstring(), type);
  p->Load(path.wstring(), type, 0);
  return p;
}

const std::wstring& other_program_note() {
  static const std::wstring note = ci::translate(
      "These results were computed by another version of the program, or the file was changed after it was saved. "
      "Simulate again for results of the project as it is.");
  return note;
}

// Two walls 300 mm apart, the second's faces at x = 0.4375 and 0.6875
// (written "4.37500000000000000e-01" and "6.87500000000000000e-01" in a
// text file), between a room and the outside, solved.
void draw_two_walls(const DrawnProject& d) {
  using ci::heat_conduction_2d::testing::drawn_material;
  d.AdiabaticSides();
  d.Rectangle(P(0, 0), P(0.2, 1.0));
  d.Rectangle(P(0.4375, 0), P(0.6875, 1.0));
  d.Fill(P(0.1, 0.5), drawn_material(0.5, L"Brick"));
  d.Fill(P(0.5, 0.5), drawn_material(0.5, L"Brick"));
  d.Air(L"Room", 20.0, 0.13);
  d.Air(L"Outside", 0.0, 0.04);
  d.Boundary(P(0, 0), P(0, 1.0), 1);
  d.Boundary(P(0.2, 0), P(0.2, 1.0), 0);
  d.Boundary(P(0.4375, 0), P(0.4375, 1.0), 1);
  d.Boundary(P(0.6875, 0), P(0.6875, 1.0), 0);
  d.Quality("low");
  d.Validate();
}

// The walls solved, with the default conditions a file gets on loading
// (the drawing's own take ids 0 and 1).
void solve_two_walls(const FrameProject& f) {
  draw_two_walls(f.drawing);
  f.project->ApplyDefaults(3, true);
  ASSERT_TRUE(f.Simulate());
}

// A file this program wrote, in either payload, opens with its stages and
// results as they were: not old, nothing said of them, and a run has
// nothing to compute.
TEST(StoredStages, AFileAsThisProgramWroteItKeepsItsResults) {
  TempFolder dir;
  FrameProject f;
  solve_two_walls(f);
  for (const auto& [name, flags] : {std::pair{"walls.kdn", 0}, std::pair{"walls.kdp", kSaveText}}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(f.project->Save((dir.path() / name).wstring(), flags));
    const auto p = opened_file(dir.path() / name);
    EXPECT_FALSE(p->StoredStagesOld());
    const auto simulator = p->GetValidatorGraph()->GetSimulatorValidator();
    EXPECT_FALSE(ci::heat_conduction_2d::results_out_of_date(simulator));
    EXPECT_EQ(results_out_of_date_note(*p), L"");
    EXPECT_TRUE(simulator->Validate());
    EXPECT_EQ(simulator->GetComputedRuns(), 0u) << "the stored results stand";
  }
}

// Files changed after this program wrote them, or written by another: the
// stored stages are old (the results said to be another program's or of a
// changed file) unless the change lies outside the stages. The walls moved
// 1 mm apart outside the program ran True on the results of the walls 300
// mm apart; the run now makes the stages of the drawing as it is, and
// refuses it, as it refuses the walls moved 1 mm over each other. A file of
// an earlier build (its stamp a rules number no one raised) or of another
// build's rules has its stages made again.
TEST(StoredStages, StagesOfAnotherProgramOrAChangedFileAreMadeAgain) {
  TempFolder dir;
  FrameProject f;
  solve_two_walls(f);
  const double lf2d = ci::parameter_value<double>("lf2d", f.Results());
  f.project->GetScripts().push_back({"note", "print(1)"});
  const fs::path saved = dir.path() / "walls.kdp";
  ASSERT_TRUE(f.project->Save(saved.wstring(), kSaveText));
  const std::string bytes = stored_bytes(saved);
  const std::string identity = ci::heat_conduction_2d::stage_rules();
  const struct {
    const char* what;
    std::string bytes;
    bool old, runs;
  } cases[] = {
      {"as written", bytes, false, true},
      {"a script changed after the stages", with_replaced(bytes, "print(1)", "print(7)"), false, true},
      {"written by an older program (no stamp)", older_program_bytes(*f.project), true, true},
      {"stages of another build's rules", with_replaced(bytes, identity, std::string(identity.size(), '0')), true,
       true},
      {"written by an earlier build (a rules number)", with_rules_number(bytes), true, true},
      {"the second wall's lines moved to 1 mm from the first",
       with_lines_edited(with_lines_edited(bytes, "4.37500000000000000e-01", "2.01000000000000001e-01"),
                         "6.87500000000000000e-01", "4.51000000000000001e-01"),
       true, false},
      {"the second wall's lines moved to 1 mm over the first",
       with_lines_edited(with_lines_edited(bytes, "4.37500000000000000e-01", "1.99000000000000010e-01"),
                         "6.87500000000000000e-01", "4.49000000000000010e-01"),
       true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = dir.path() / "changed.kdp";
    put_bytes(file, c.bytes);
    const auto p = opened_file(file);
    EXPECT_EQ(p->StoredStagesOld(), c.old);
    const auto simulator = p->GetValidatorGraph()->GetSimulatorValidator();
    EXPECT_EQ(ci::heat_conduction_2d::results_out_of_date(simulator), c.old);
    EXPECT_EQ(results_out_of_date_note(*p), c.old ? other_program_note() : L"");
    EXPECT_EQ(simulator->Validate(), c.runs) << p->GetSimulationContext()->GetOutcome()->GetMessage();
    if (!c.runs) continue;
    EXPECT_EQ(simulator->GetComputedRuns(), c.old ? 1u : 0u) << "a run made the stages again";
    EXPECT_NEAR(ci::parameter_value<double>("lf2d", simulator->GetParameterMap()), lf2d, 1e-9 * lf2d);
    EXPECT_FALSE(p->StoredStagesOld()) << "after a run the results are its own";
  }
}

// A binary file's stages are digested as the archive reads them: the
// stages' stretch alone counts, so a script stored after them changed
// keeps them, a byte of the drawing changed makes them old, and the
// report part after the archive is read as written.
TEST(StoredStages, ABinaryFileDigestsItsStagesAsTheyAreRead) {
  TempFolder dir;
  FrameProject f;
  solve_two_walls(f);
  f.project->GetScripts().push_back({"note", "print(1)"});
  const fs::path saved = dir.path() / "walls.kdn";
  ASSERT_TRUE(f.project->Save(saved.wstring(), 0));
  const std::string bytes = stored_bytes(saved);
  const auto double_bytes = [](double d) { return std::string(reinterpret_cast<const char*>(&d), sizeof d); };
  const struct {
    const char* what;
    std::string bytes;
    bool old;
  } cases[] = {
      {"as written", bytes, false},
      {"a script changed after the stages", with_replaced(bytes, "print(1)", "print(7)"), false},
      {"the second wall moved by 1 mm", with_replaced(bytes, double_bytes(0.4375), double_bytes(0.4385)), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = dir.path() / "changed.kdn";
    put_bytes(file, c.bytes);
    const auto p = opened_file(file);
    EXPECT_EQ(p->StoredStagesOld(), c.old);
    EXPECT_EQ(p->GetReportRefusal(), "");
    ASSERT_EQ(p->GetScripts().size(), 1u);
  }
}

// The names of the project's conditions, by id.
std::vector<std::wstring> condition_names(const ProjectData& p) {
  std::vector<std::wstring> names;
  const auto d = boost::dynamic_pointer_cast<ci::DictionaryAlgorithmValidator>(
      p.GetValidatorGraph()->GetDictionaryValidator(0, 0, 0));
  for (const auto& [key, weak] : d->GetGroup("boundaries"))
    if (const auto v = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(weak.lock())) {
      const int id = ci::parameter_value<int>("id", v->GetParameterMap());
      if (names.size() <= static_cast<std::size_t>(id)) names.resize(static_cast<std::size_t>(id) + 1);
      names[static_cast<std::size_t>(id)] = ci::heat_conduction_2d::boundary_condition_name(v->GetParameterMap());
    }
  return names;
}

// Guards the user's list against the condition a run makes for a
// rolling-shutter box's zone where the list holds no outside air at a
// larger surface resistance: saved with its results and opened again, the
// project lists the user's four conditions and no more, its results are
// current (the stored stage already holds the box's zone), and a run on it
// gives the same L2D and says again that the zone was made, adding nothing
// to the list. A file whose stage an older run made without the box's zone
// has it made again when opened: kept, its run gave the box's faces the
// outside's 0.04 m²K/W and said nothing.
TEST(StoredStages, BoxZoneTheRunMadeStaysOutOfTheSavedList) {
  TempFolder dir;
  FrameProject f;
  f.drawing.Air(L"Internal", 20.0, 0.13);
  f.drawing.Air(L"Internal increased resistance", 20.0, 0.20);
  f.drawing.Air(L"External", 0.0, 0.04);
  f.drawing.Adiabatic(L"Cut");
  ci::heat_conduction_2d::testing::draw_box_wall(f.drawing, 0, 2, 3);
  f.drawing.Quality("low");
  ASSERT_TRUE(f.Simulate()) << f.project->GetSimulationContext()->GetOutcome()->GetMessage();
  const std::vector<std::wstring> names = condition_names(*f.project);
  ASSERT_EQ(names.size(), 4u);
  const auto rule = [](const ci::ParameterMap& results) {
    return ci::parameter_value<std::wstring>(
        "zone_rule", ci::parameter_value<ci::ParameterMap>(
                         "sides", ci::parameter_value<ci::ParameterMap>("simulation_1", results)));
  };
  const std::wstring made = rule(f.Results());
  EXPECT_NE(made.find(L"rolling-shutter box zone on \u201CExternal\u201D: its air at 0.13"), std::wstring::npos)
      << ci::wide_to_utf8(made);
  const double lf2d = ci::parameter_value<double>("lf2d", f.Results());
  const fs::path saved = dir.path() / "box.kdp";
  ASSERT_TRUE(f.project->Save(saved.wstring(), kSaveText));
  // The same file as an older run left it: the stage's box faces kept the
  // outside's condition. Opened, the stage is made again, not kept.
  const auto stage = ci::heat_conduction_2d::testing::drawn_graph_of<ci::heat_conduction_2d::boundary_graph_t>(
      f.project->GetValidatorGraph()->GetCaseGraphValidator(0, 0, 0));
  for (auto* a : stage->arches)
    if (a->boundaryID == 4) a->boundaryID = 2;
  const fs::path older = dir.path() / "older run.kdp";
  ASSERT_TRUE(f.project->Save(older.wstring(), kSaveText | kSaveDropResults));
  for (const auto& [file, current] : {std::pair(saved, true), std::pair(older, false)}) {
    SCOPED_TRACE(current ? "as saved" : "as an older run left the box's faces");
    const auto p = opened_file(file);
    EXPECT_EQ(condition_names(*p), names) << "the user's list as it was";
    const auto simulator = p->GetValidatorGraph()->GetSimulatorValidator();
    if (current) EXPECT_FALSE(ci::heat_conduction_2d::results_out_of_date(simulator));
    EXPECT_EQ(p->GetValidatorGraph()->FollowConditionsFlow(), !current) << "the stage made again";
    simulator->Invalidate();
    ASSERT_TRUE(simulator->Validate()) << p->GetSimulationContext()->GetOutcome()->GetMessage();
    EXPECT_NEAR(ci::parameter_value<double>("lf2d", simulator->GetParameterMap()), lf2d, 1e-9 * lf2d);
    EXPECT_EQ(rule(simulator->GetParameterMap()), made);
    EXPECT_EQ(condition_names(*p), names) << "a run adds nothing to the list";
  }
}

}  // namespace
}  // namespace Ombrelquasite
