#include "app/project/project_file.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <boost/make_shared.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/vector.hpp>

#include "app/canvas/camera_view_archive.h"
#include "app/project/load_project_validator.h"
#include "app/project/box_dimension.h"
#include "app/project/project_data.h"
#include "app/project/view.h"
#include "app/project/testing/frame_project.h"
#include "app/testing/temp_folder.h"
#include "engine/core/archive/portable_archives.h"
#include "engine/core/math/mat4.h"
#include "engine/core/registry/value_registry.h"
#include "engine/core/validator/dictionary_validator.h"
#include "engine/core/validator/parameter_map_validator.h"
#include "engine/geometry/mesh/simulation_mesh.h"
#include "engine/heat_conduction_2d/boundary_solver.h"

namespace Ombrelquasite {
namespace {

using ci::ParameterMap;
using testing::FrameAndPanel;
using testing::FrameProject;
using testing::TempFolder;

std::string read_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
void write_bytes(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}
std::wstring wide(const std::filesystem::path& p) { return p.wstring(); }

boost::shared_ptr<ProjectData> fresh_project() {
  ci::heat_conduction_2d::testing::DrawnProject::Setup();
  auto p = boost::make_shared<ProjectData>();
  p->Reset(true);
  return p;
}

boost::shared_ptr<ci::DictionaryAlgorithmValidator> dictionary(const ProjectData& p) {
  return boost::dynamic_pointer_cast<ci::DictionaryAlgorithmValidator>(
      p.GetValidatorGraph()->GetDictionaryValidator(0, 0, 0));
}

ParameterMap boundary(const ProjectData& p, int id) {
  auto v = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(
      dictionary(p)->Get("boundaries", "boundary" + std::to_string(id)).lock());
  return v ? v->GetParameterMap() : ParameterMap();
}

double sub(const ParameterMap& m, const char* group, const char* key) {
  return boost::any_cast<double>(boost::any_cast<const ParameterMap&>(m.at(group)).at(key));
}

// A project's header and payload: magic, header version 2, doubles, 2.0.9.
std::string header(unsigned char version, std::initializer_list<unsigned char> program = {2, 0, 9}) {
  std::string h(kProjectMagic, kProjectMagicSize);
  h.push_back(static_cast<char>(version));
  h.append(48, '\0');
  for (unsigned char b : program) h.push_back(static_cast<char>(b));
  return h;
}

// ---------------------------------------------------------------------------

// A new project: the frame task, no views, the five playback entries, boxes
// generated; Reset(true) adds the four default conditions with their values.
TEST(ProjectData, NewProjectAndDefaults) {
  ci::heat_conduction_2d::testing::DrawnProject::Setup();
  auto p = boost::make_shared<ProjectData>();
  EXPECT_EQ(p->GetTasks().size(), 1u);
  EXPECT_TRUE(p->GetViews().empty());
  EXPECT_TRUE(p->GetLockFlag());
  EXPECT_FALSE(p->IsModified());
  ASSERT_EQ(p->GetViewsParams().size(), 5u);
  EXPECT_TRUE(boost::any_cast<bool>(p->GetViewsParams().at("hide_labels_vc")));
  EXPECT_EQ(boost::any_cast<int>(p->GetViewsParams().at("never_hide_label_layer")), 0);
  EXPECT_EQ(&make_views_playback_descriptors(), &make_views_playback_descriptors());

  p->Reset(true);
  ASSERT_EQ(dictionary(*p)->GetGroup("boundaries").size(), 4u);
  struct Row { int id; const wchar_t* name; double t, r; };
  for (const Row& row : {Row{0, L"Internal", 20.0, 0.13}, Row{1, L"Internal increased resistance", 20.0, 0.2},
                         Row{2, L"External", 0.0, 0.04}, Row{3, L"External increased resistance", 0.0, 0.13}}) {
    const ParameterMap b = boundary(*p, row.id);
    EXPECT_EQ(boost::any_cast<int>(b.at("id")), row.id);
    EXPECT_EQ(boost::any_cast<std::wstring>(b.at("name")), row.name);
    EXPECT_EQ(boost::any_cast<std::string>(b.at("type")), "environment_air");
    EXPECT_DOUBLE_EQ(sub(b, "flows", "air_temperature"), row.t);
    for (const char* g : {"flows", "dew", "mold"}) EXPECT_DOUBLE_EQ(sub(b, g, "surface_resistance"), row.r) << g;
    EXPECT_DOUBLE_EQ(boost::any_cast<double>(b.at("humidity")), 0.6);
  }
  EXPECT_EQ(boost::any_cast<ci::math::vec4<float>>(boundary(*p, 3).at("color")), ci::math::vec4<float>(0, 0.6f, 1, 1));
}

// Defaults fill only the ids a dictionary lacks; Reset keeps boxes, scripts
// and the settings copy, and clears the summary; the summary holds 0.0 for
// what the simulation did not give.
TEST(ProjectData, ResetDefaultsAndSummary) {
  auto p = fresh_project();
  auto d = dictionary(*p);
  d->Remove("boundaries", "boundary3");
  const ParameterMap keep = boundary(*p, 0);
  p->ApplyDefaults(3, true);
  EXPECT_EQ(d->GetGroup("boundaries").size(), 4u);
  EXPECT_EQ(boost::any_cast<std::wstring>(boundary(*p, 3).at("name")), L"External increased resistance");
  EXPECT_EQ(d->Get("boundaries", "boundary0").lock(),
            dictionary(*p)->Get("boundaries", "boundary0").lock());

  p->AddBoxDimension(FrameAndPanel().FrameBox());
  p->GetScripts().push_back({"a", "print(1)"});
  p->SetLockFlag(false);
  p->Reset(false);
  EXPECT_FALSE(p->GetLockFlag()) << "a reset before a load keeps the lock";
  EXPECT_EQ(p->GetValidatorGraph()->GetDictionaryValidators().size(), 0u);
  p->Reset(true);
  EXPECT_TRUE(p->GetLockFlag());
  EXPECT_TRUE(p->GetBoxDimensions().empty()) << "the boxes measured the drawing that went";
  EXPECT_EQ(p->GetScripts().size(), 1u);
  EXPECT_FALSE(p->IsModified());

  p->GetValidatorGraph()->GetSimulatorValidator()->SetParameter("uf", 1.25);
  p->UpdateSummary();
  EXPECT_EQ(p->GetSummary().size(), 6u);
  EXPECT_DOUBLE_EQ(boost::any_cast<double>(p->GetSummary().at("uf")), 1.25);
  EXPECT_DOUBLE_EQ(boost::any_cast<double>(p->GetSummary().at("psi")), 0.0);
}

// Type detection, table of files: magics, extensions, short files.
TEST(ProjectFile, TypeDetection) {
  TempFolder dir;
  const std::string current = std::string(kProjectMagic, 36) + "xxxxxxxx";
  struct Case { const char* name; std::string bytes; int type; const char* error; };
  const Case cases[] = {
      {"a.omt", current, -1, nullptr},
      {"a.omx", "", -1, nullptr},
      {"short.kdn", std::string(kProjectMagic, 36), 0, "Unknown file format"},
      {"old.kdn", std::string(kOlderProjectMagic, 37), 1, nullptr},
      {"a.kdn", current, 2, nullptr},
      {"a.dqk", current, 2, nullptr},
      {"s.kdn", std::string(kSiblingProjectMagic, 36) + "x", 8, nullptr},
      {"other.dqk", std::string(40, 'z'), 4, nullptr},
      {"other.DQK", std::string(40, 'z'), 0, "Unknown file format"},
      {"other.kdn", std::string(40, 'z'), 0, "Unknown file format"},
  };
  for (const Case& c : cases) {
    const auto path = dir.path() / c.name;
    if (!c.bytes.empty()) write_bytes(path, c.bytes);
    int type = 99;
    if (c.error) {
      try {
        GetProjectFileType(wide(path), type);
        ADD_FAILURE() << c.name;
      } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), c.error) << c.name;
      }
    } else {
      GetProjectFileType(wide(path), type);
      EXPECT_EQ(type, c.type) << c.name;
    }
  }
  int type = 0;
  try {
    GetProjectFileType(wide(dir.path() / "missing.kdn"), type);
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Can't open file");
  }
  EXPECT_EQ(GetForeignProjectFormat(L"/x/a.omt"), 1);
  EXPECT_EQ(GetForeignProjectFormat(L"/x/a.omx"), 2);
  EXPECT_EQ(GetForeignProjectFormat(L"/x.omt/a"), 0);
}

// Header versions: byte 0x30 and program versions past 2.0.9 are refused;
// a version-1 header has no program bytes.
TEST(ProjectFile, HeaderVersions) {
  struct Case { std::string bytes; bool ok; };
  const Case cases[] = {
      {header(2, {2, 0, 9}).substr(36), true},  {header(2, {1, 9, 9}).substr(36), true},
      {header(2, {2, 0, 0}).substr(36), true},  {header(2, {2, 0, 10}).substr(36), false},
      {header(2, {2, 1, 0}).substr(36), false}, {header(2, {3, 0, 0}).substr(36), false},
      {header(0x30, {}).substr(36), false},     {header(1, {}).substr(36), true},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.bytes);
    EXPECT_EQ(ReadProjectHeader(in), c.ok) << int(c.bytes[0]) << " " << int(c.bytes.back());
    if (c.ok) EXPECT_EQ(in.tellg(), std::streampos(c.bytes.size()));
  }
  std::ostringstream out;
  const double s[6] = {1.5, 0, 0, 0, 0, -2.0};
  WriteProjectHeader(out, s);
  const std::string h = out.str();
  ASSERT_EQ(h.size(), kProjectHeaderSize);
  EXPECT_EQ(h[0], 2);
  const unsigned char one_half[8] = {0, 0, 0, 0, 0, 0, 0xf8, 0x3f};  // 1.5 little-endian
  EXPECT_EQ(std::memcmp(h.data() + 1, one_half, 8), 0);
  EXPECT_EQ(h.substr(49), std::string("\x02\x00\x09", 3));
}

// Payload offsets, foreign paths refused by Save, Load refusing types 1 and
// 4, a newer header or a truncated file failing with the old file intact.
TEST(ProjectFile, LayoutAndRefusals) {
  TempFolder dir;
  auto p = fresh_project();
  const auto kdn = dir.path() / "a.kdn";
  ASSERT_TRUE(p->Save(wide(kdn), 0));
  const std::string binary = read_bytes(kdn);
  EXPECT_EQ(binary.substr(0, 36), std::string(kProjectMagic, 36));
  // The binary archive begins with its signature's length (22, 4 bytes).
  EXPECT_EQ(binary.substr(88, 4), std::string("\x16\0\0\0", 4));

  const auto kdp = dir.path() / "a.kdp";
  p->SetExtraDataWriter([](std::ostream& o) { o << "<doc/>"; });
  ASSERT_TRUE(p->Save(wide(kdp), kSaveText));
  EXPECT_EQ(read_bytes(kdp).substr(88, 7), "6<doc/>");
  p->SetExtraDataWriter({});
  ASSERT_TRUE(p->Save(wide(kdp), kSaveText));
  EXPECT_EQ(read_bytes(kdp).substr(88, 3), "22 ");

  p->SetModified();
  EXPECT_FALSE(p->Save(wide(dir.path() / "a.omt"), 0));
  EXPECT_TRUE(p->IsModified());
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "a.omt"));

  for (int type : {1, 4}) {
    try {
      p->Load(wide(kdn), type, 0);
      ADD_FAILURE() << type;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Can't open file");
    }
  }
  // A foreign path loads nothing, adds the defaults and clears modified.
  p->Reset(true);
  p->SetModified();
  p->Load(L"x.omt", -1, 0);
  EXPECT_FALSE(p->IsModified());

  // Newer program version, truncated payload, damaged payload: errors, and
  // a failed save over the file leaves it as it was.
  struct Case { std::string bytes; const char* error; };
  const Case cases[] = {
      {header(2, {2, 1, 0}) + binary.substr(88), "Obsolete software"},
      {binary.substr(0, binary.size() / 2), nullptr},
      {binary.substr(0, 88) + std::string(200, '\x01'), nullptr},
      {binary.substr(0, 60), "Unknown file format"},
  };
  for (const Case& c : cases) {
    write_bytes(kdn, c.bytes);
    auto q = fresh_project();
    q->SetModified();
    try {
      q->Load(wide(kdn), 2, 0);
      ADD_FAILURE() << "loaded";
    } catch (const std::exception& e) {
      if (c.error) {
        EXPECT_STREQ(e.what(), c.error);
      }
      EXPECT_GT(std::strlen(e.what()), 0u);
    }
    EXPECT_TRUE(q->IsModified()) << "a failed load leaves modified";
    EXPECT_EQ(read_bytes(kdn), c.bytes);
  }
  p->SetExtraDataWriter([](std::ostream&) { throw std::runtime_error("report failed"); });
  EXPECT_THROW(p->Save(wide(kdn), 0), std::runtime_error);
  EXPECT_EQ(read_bytes(kdn), cases[3].bytes);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << "no temporary left";
}

// Older records written by hand: a version-1 camera yields the rotation of
// its two angles, the quaternion is written x, y, z, w, and a newer camera
// is refused.
struct OldCamera {
  unsigned version = 1;
  template <class A>
  void serialize(A& ar, unsigned) {
    using boost::serialization::make_nvp;
    ci::math::vec3<double> c(1, 2, 3);
    double zoom = 4, z = 0.5, theta = 0.25;
    bool is3d = true;
    double time = 100;
    ar& make_nvp("center", c) & make_nvp("zoom", zoom) & make_nvp("z_angle", z) & make_nvp("theta", theta);
    ar& make_nvp("3d", is3d) & make_nvp("interpolation_time", time);
  }
};
struct NewerCamera {
  template <class A>
  void serialize(A&, unsigned) {}
};
}  // namespace
}  // namespace Ombrelquasite
BOOST_CLASS_VERSION(Ombrelquasite::OldCamera, 1)
BOOST_CLASS_VERSION(Ombrelquasite::NewerCamera, 5)
namespace Ombrelquasite {
namespace {

TEST(ProjectArchive, CameraVersions) {
  std::ostringstream os;
  {
    ci::archive::text_oarchive oa(os);
    OldCamera old;
    oa << boost::serialization::make_nvp("c", old);
  }
  CameraView v;
  {
    std::istringstream is(os.str());
    ci::archive::text_iarchive ia(is);
    ia >> boost::serialization::make_nvp("c", v);
  }
  ci::math::quat expected;
  ASSERT_TRUE(expected.from_matrix(ci::math::rotation_from_angles(0.5, 0.25, 0, 0)));
  EXPECT_EQ(v.q, expected);
  EXPECT_EQ(v.center, ci::math::vec3<double>(1, 2, 3));
  EXPECT_TRUE(v.is3d);
  EXPECT_EQ(v.interpolation_time, 100);

  std::ostringstream q;
  {
    ci::archive::text_oarchive oa(q, boost::archive::no_header);
    const ci::math::quat r(0.5, 1, 2, 3);
    oa << boost::serialization::make_nvp("q", r);
  }
  EXPECT_NE(q.str().find("1.00000000000000000e+00 2.00000000000000000e+00 3.00000000000000000e+00 5.00000000000000000e-01"),
            std::string::npos)
      << q.str();

  std::ostringstream n;
  {
    ci::archive::text_oarchive oa(n);
    NewerCamera c;
    oa << boost::serialization::make_nvp("c", c);
  }
  std::istringstream is(n.str());
  ci::archive::text_iarchive ia(is);
  try {
    ia >> boost::serialization::make_nvp("c", v);
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Obsolete software");
  }
}

// A version-5 project (wide scripts) comes back with UTF-8 texts; a
// version-7 project is refused.
struct OldProject {
  ProjectData* p;
  template <class A>
  void save(A& ar, unsigned) const {
    using boost::serialization::make_nvp;
    ar << make_nvp("validatorGraph", *p->GetValidatorGraph());
    ar << make_nvp("imageLibrary", *p->GetImageLibrary());
    ar << make_nvp("views", p->GetViews());
    ar << make_nvp("views_params", p->GetViewsParams());
    ar << make_nvp("box_dimensions", p->GetBoxDimensions());
    ar << make_nvp("summry", p->GetSummary());
    const bool generate = false;
    ar << make_nvp("generateBoxDimensions", generate);
    const std::vector<std::pair<std::string, std::wstring>> scripts{{"s", L"print('\u00e8')"}};
    ar << make_nvp("scripts", scripts);
    ar << make_nvp("application_settings", p->GetSettings());
    ar << make_nvp("report_params", p->GetReportParams());
  }
  template <class A>
  void load(A&, unsigned) {}
  BOOST_SERIALIZATION_SPLIT_MEMBER()
};
struct Project7 : OldProject {};
}  // namespace
}  // namespace Ombrelquasite
BOOST_CLASS_VERSION(Ombrelquasite::OldProject, 5)
BOOST_CLASS_VERSION(Ombrelquasite::Project7, 7)
namespace Ombrelquasite {
namespace {

template <class T>
std::string old_file(ProjectData& p) {
  std::ostringstream os;
  os << header(2);
  {
    ci::archive::binary_oarchive oa(os);
    const T old{{&p}};
    oa << old;
  }
  return os.str();
}

TEST(ProjectArchive, OlderAndNewerProjectVersions) {
  TempFolder dir;
  auto source = fresh_project();
  const auto path = dir.path() / "old.kdn";
  write_bytes(path, old_file<OldProject>(*source));
  auto p = fresh_project();
  p->Load(wide(path), 2, 0);
  ASSERT_EQ(p->GetScripts().size(), 1u);
  EXPECT_EQ(p->GetScripts()[0].second, "print('\xc3\xa8')");
  EXPECT_FALSE(p->GetLockFlag());
  EXPECT_EQ(dictionary(*p)->GetGroup("boundaries").size(), 4u);

  write_bytes(path, old_file<Project7>(*source));
  try {
    p->Load(wide(path), 2, 0);
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Obsolete software");
  }
}

// The whole project through both payloads, with extra data: a second save
// of what was loaded gives the same bytes, the parts are equal, and the
// solved simulation's boundary solver answers again. Bit 0 drops results.
TEST(ProjectFile, RoundTripOfASolvedProject) {
  TempFolder dir;
  FrameProject f;
  FrameAndPanel s;
  s.Draw(f.drawing);
  f.project->AddBoxDimension(s.FrameBox());
  f.project->AddBoxDimension(s.PanelBox());
  ASSERT_TRUE(f.Simulate());
  f.project->UpdateSummary();
  ProjectData& p = *f.project;
  ci::image::bmp_image picture;
  const std::uint8_t px[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  picture.set(ci::image::kPixelFormatRGB, ci::image::kImageTypeRaw, 2, 2, px);
  p.GetImageLibrary()->Add(picture, {7, 12, "wood.bmp"}, false);
  View view;
  view.center = {1, 2, 0};
  view.label_layers_visibility = {true, false, true};
  view.dynamic_step = 3;
  view.alpha_value = 0.25f;
  view.viewport_expanded = true;
  p.GetViews().push_back(view);
  p.GetScripts().push_back({"run", "print('\xc3\xa8')"});
  p.GetReportParams()["software_version"] = std::wstring(L"2.0.9");
  p.SetLockFlag(false);
  // The section brings three conditions of its own: the defaults add id 3 only.
  p.ApplyDefaults(3, true);
  ASSERT_EQ(dictionary(p)->GetGroup("boundaries").size(), 4u);
  EXPECT_EQ(boost::any_cast<std::wstring>(boundary(p, 3).at("name")), L"External increased resistance");

  for (int flags : {0, kSaveText}) {
    const auto path = dir.path() / (flags ? "a.kdp" : "a.kdn");
    std::string got;
    p.SetExtraDataWriter([](std::ostream& o) { o << "<report>\n1 2</report>"; });
    ASSERT_TRUE(p.Save(wide(path), flags));
    auto q = boost::make_shared<ProjectData>();
    q->Reset(true);
    q->SetExtraDataReader([&](std::istream& in) { got.assign(std::istreambuf_iterator<char>(in), {}); });
    int type = 0;
    GetProjectFileType(wide(path), type);
    q->Load(wide(path), type, 0);
    EXPECT_EQ(got, "<report>\n1 2</report>") << flags;
    EXPECT_EQ(q->GetBoxDimensions(), p.GetBoxDimensions());
    EXPECT_EQ(q->GetScripts(), p.GetScripts());
    EXPECT_FALSE(q->GetLockFlag());
    ASSERT_EQ(q->GetViews().size(), 1u);
    EXPECT_EQ(q->GetViews()[0].label_layers_visibility, view.label_layers_visibility);
    EXPECT_EQ(q->GetViews()[0].dynamic_step, 3);
    EXPECT_TRUE(q->GetViews()[0].viewport_expanded);
    ASSERT_EQ(q->GetImageLibrary()->GetEntries().size(), 1u);
    EXPECT_EQ(q->GetImageLibrary()->GetEntries()[0].second, p.GetImageLibrary()->GetEntries()[0].second);
    EXPECT_EQ(q->GetImageLibrary()->GetEntries()[0].first.bits, picture.bits);
    EXPECT_DOUBLE_EQ(boost::any_cast<double>(q->GetSummary().at("uf")),
                     boost::any_cast<double>(p.GetSummary().at("uf")));

    // Re-linked: the stored mesh's solver answers through the new simulator.
    const ParameterMap& r = q->GetValidatorGraph()->GetSimulatorValidator()->GetParameterMap();
    const auto& s2 = boost::any_cast<const ParameterMap&>(r.at("simulation_2"));
    const auto data = boost::any_cast<ci::heat_conduction_2d::simulation_data_ptr_t>(s2.at("simulation_data"));
    ASSERT_TRUE(data && data->boundary_solver);
    ASSERT_FALSE(data->boundary_solver->used.empty());
    EXPECT_TRUE(data->boundary_solver->IsBoundaryUsed(0));
    EXPECT_DOUBLE_EQ(data->boundary_solver->GetSurfaceResistance(2), 0.04);

    // Everything came back: saving the loaded project writes the same bytes.
    q->SetExtraDataWriter([](std::ostream& o) { o << "<report>\n1 2</report>"; });
    const auto again = dir.path() / (flags ? "b.kdp" : "b.kdn");
    ASSERT_TRUE(q->Save(wide(again), flags));
    EXPECT_EQ(read_bytes(again), read_bytes(path)) << flags;

    // Without a reader the extra data is skipped in both payloads.
    auto bare = fresh_project();
    EXPECT_NO_THROW(bare->Load(wide(path), type, 0));
    EXPECT_EQ(bare->GetScripts(), p.GetScripts());
  }
  const auto dropped = dir.path() / "dropped.kdn";
  ASSERT_TRUE(p.Save(wide(dropped), kSaveDropResults));
  auto q = fresh_project();
  q->Load(wide(dropped), 2, 0);
  // The map is refilled from its descriptors: the entries stay, with their
  // defaults, but no mesh, field or analysis is stored.
  const ParameterMap& r = q->GetValidatorGraph()->GetSimulatorValidator()->GetParameterMap();
  for (const char* key : {"simulation_1", "simulation_2"}) {
    const auto it = r.find(key);
    if (it == r.end()) continue;
    const auto& m = boost::any_cast<const ParameterMap&>(it->second);
    EXPECT_EQ(m.count("simulation_data"), 0u) << key;
    EXPECT_EQ(m.count("simulation_result"), 0u) << key;
  }
  EXPECT_LT(read_bytes(dropped).size(), read_bytes(dir.path() / "a.kdn").size());
}

// A report part nested deep enough to overflow the toolkit's XML reader
// (the file that crashed every open) never reaches the reader, in either
// payload: the reader gets an empty document, the drawing and the results
// load, and the refusal says why. A file whose archive is damaged still
// fails whole, and the open report is left alone.
TEST(ProjectFile, RefusesADeeplyNestedReportPartAndKeepsTheDrawing) {
  TempFolder dir;
  auto p = fresh_project();
  p->GetScripts().push_back({"run", "print(1)"});
  std::string deep;
  for (int i = 0; i < 200000; ++i) deep += "<paragraph>";
  p->SetExtraDataWriter([&](std::ostream& o) { o << deep; });
  for (int flags : {0, kSaveText}) {
    const auto path = dir.path() / (flags ? "deep.kdp" : "deep.kdn");
    ASSERT_TRUE(p->Save(wide(path), flags));
    auto q = fresh_project();
    std::string got = "not called";
    q->SetExtraDataReader([&](std::istream& in) { got.assign(std::istreambuf_iterator<char>(in), {}); });
    int type = 0;
    GetProjectFileType(wide(path), type);
    ASSERT_NO_THROW(q->Load(wide(path), type, 0)) << flags;
    EXPECT_EQ(got, "") << flags;
    EXPECT_EQ(q->GetReportRefusal(), "the report document nests its elements deeper than 256 levels") << flags;
    EXPECT_EQ(q->GetScripts(), p->GetScripts()) << flags;
    EXPECT_EQ(dictionary(*q)->GetGroup("boundaries").size(), 4u) << flags;

    // A sound report part clears the refusal.
    auto sound = fresh_project();
    sound->SetExtraDataWriter([](std::ostream& o) { o << "<richtext/>"; });
    const auto good = dir.path() / (flags ? "good.kdp" : "good.kdn");
    ASSERT_TRUE(sound->Save(wide(good), flags));
    q->Load(wide(good), type, 0);
    EXPECT_EQ(got, "<richtext/>");
    EXPECT_EQ(q->GetReportRefusal(), "");

    // The archive cut short: the whole file is refused before the reader runs.
    std::string bytes = read_bytes(path);
    const auto cut = dir.path() / (flags ? "cut.kdp" : "cut.kdn");
    write_bytes(cut, flags ? bytes.substr(0, bytes.size() - 200) : bytes.substr(0, 400));
    got = "untouched";
    EXPECT_ANY_THROW(q->Load(wide(cut), type, 0)) << flags;
    EXPECT_EQ(got, "untouched") << flags;
  }
}

// A solved frame saved at `path`.
void save_solved_frame(const std::filesystem::path& path) {
  FrameProject f;
  FrameAndPanel s;
  s.Draw(f.drawing);
  ASSERT_TRUE(f.Simulate());
  ASSERT_TRUE(f.project->Save(wide(path), 0));
}

// A sound project read while memory is short was refused as "Damaged
// project file" (a failed allocation was taken for damage): it is refused
// for want of memory, and the user is told the file is sound.
TEST(ProjectFile, ASoundProjectReadShortOfMemoryIsNotCalledDamaged) {
  TempFolder dir;
  const auto path = dir.path() / "solved.kdn";
  save_solved_frame(path);
  // Where a part of the read (here the report editor's reader) cannot
  // have its memory.
  {
    auto q = fresh_project();
    q->SetExtraDataReader([](std::istream&) { throw std::bad_alloc(); });
    try {
      q->Load(wide(path), kProjectCurrent, 0);
      ADD_FAILURE() << "read without its memory";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), kNotEnoughMemory);
    }
  }
}

// A hand-edited text project with "nan", "-inf" or "1e999" in place of a
// colour, a humidity or a material's field is refused, naming the line of
// the file and the key; the same values in a binary file are refused too
// (without a line). A number without a descriptor (a result) may stay what
// it is.
TEST(ProjectFile, RefusesNonFiniteSettingsWithLineAndKey) {
  TempFolder dir;
  auto p = fresh_project();
  ci::heat_conduction_2d::testing::DrawnProject drawing(p->GetSimulationContext(), p->GetValidatorGraph(),
                                                       p->GetImageLibrary());
  drawing.Rectangle(testing::P(0, 0), testing::P(1, 0.2));
  auto marked = ci::heat_conduction_2d::testing::drawn_material(0.8, L"Brick");
  marked.emissivity = 0.4375;  // written exactly: "4.37500000000000000e-01"
  drawing.Fill(testing::P(0.5, 0.1), marked);
  boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(
      p->GetValidatorGraph()->GetSimulatorValidator())->GetParameterMap()["uf"] = std::nan("");
  // A measuring box whose width is written as nothing else in the file is.
  const double boxWidth = 0.1234567;
  p->AddBoxDimension(BoxDimension(BoxDimension::kFrame, boxWidth, testing::P(0, 0), testing::P(0.3, 0), 0.0));
  p->GetViews().push_back(View());  // a saved view with its own parameters
  char boxWidthText[40];
  std::snprintf(boxWidthText, sizeof boxWidthText, "%.17e", boxWidth);
  const auto path = dir.path() / "good.kdp";
  ASSERT_TRUE(p->Save(wide(path), kSaveText));
  const std::string text = read_bytes(path);
  EXPECT_NO_THROW(fresh_project()->Load(wide(path), kProjectCurrent, 0)) << "a result may be NaN";

  // `find` ending in a blank: the number after it is replaced.
  const struct {
    const char* what;
    std::string find, replace, key;
  } cases[] = {
      {"colour", "15 labels_bk_color 5 vec4f 1.000000000e+00", "15 labels_bk_color 5 vec4f nan", "labels_bk_color"},
      {"humidity", "8 humidity 6 double ", "-inf", "humidity"},
      {"material", "4.37500000000000000e-01", "1e999", "emissivity"},
      // Entries a trimmed descriptor list leaves out: the simulation's flow
      // widths, the rendering's mould colours.
      {"flow width", "13 default_width 6 double ", "nan", "default_width"},
      {"mould colour", "10 mold_color 5 vec4f ", "-inf", "mold_color"},
      // The project's copy of the application settings.
      {"line width", "18 construction_lines 5 float ", "nan", "construction_lines"},
      {"gradient step", "23 simulation_alpha_step_t 5 float ", "-inf", "simulation_alpha_step_t"},
      {"box width", boxWidthText, "nan", "width"},
      {"view's interpolation time", "18 interpolation_time 5 float ", "nan", "interpolation_time"},
  };
  for (const auto& c : cases) {
    const std::size_t at = text.find(c.find);
    ASSERT_NE(at, std::string::npos) << c.what;
    std::string edited = text;
    if (c.find.back() == ' ') {
      const std::size_t from = at + c.find.size();
      edited.replace(from, edited.find_first_of(" \n", from) - from, c.replace);
    } else {
      edited.replace(at, c.find.size(), c.replace);
    }
    const auto bad = dir.path() / (std::string(c.what) + ".kdp");
    write_bytes(bad, edited);
    const std::size_t line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n');
    auto q = fresh_project();
    try {
      q->Load(wide(bad), kProjectCurrent, 0);
      ADD_FAILURE() << c.what << " loaded";
    } catch (const std::exception& e) {
      const std::string expected = "Corrupt file: line " + std::to_string(line) + ": \"" + c.key + "\"";
      EXPECT_EQ(std::string(e.what()).substr(0, expected.size()), expected) << e.what();
      EXPECT_NE(std::string(e.what()).find("is not a finite number"), std::string::npos) << e.what();
    }
  }

  // Binary: the same refusal (a condition's colour), without a line.
  const auto& boundaries = dictionary(*p)->GetGroup("boundaries");
  ASSERT_FALSE(boundaries.empty());
  auto condition = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(boundaries.begin()->second.lock());
  ASSERT_TRUE(condition);
  condition->GetParameterMap()["color"] = ci::math::vec4<float>(0, std::numeric_limits<float>::infinity(), 0, 1);
  ASSERT_TRUE(p->Save(wide(dir.path() / "bad.kdn"), 0));
  try {
    fresh_project()->Load(wide(dir.path() / "bad.kdn"), kProjectCurrent, 0);
    ADD_FAILURE() << "loaded";
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()), "Corrupt file: \"color\" is not a finite number");
  }
}

// "LoadProject": failures give false with their text, a foreign extension
// true, not cancellable; a good load clears modified, a failed one keeps it.
TEST(LoadProjectValidator, Outcomes) {
  TempFolder dir;
  auto p = fresh_project();
  const auto good = dir.path() / "a.kdn";
  ASSERT_TRUE(p->Save(wide(good), 0));
  write_bytes(dir.path() / "bad.kdn", "short");

  auto target = fresh_project();
  LoadProjectValidator v(wide(good), target);
  EXPECT_EQ(v.GetName(), "LoadProject");
  EXPECT_FALSE(v.IsCancellable());
  target->SetModified();
  EXPECT_TRUE(v.Validate());
  EXPECT_FALSE(target->IsModified());
  EXPECT_EQ(dictionary(*target)->GetGroup("boundaries").size(), 4u);

  LoadProjectValidator bad(wide(dir.path() / "bad.kdn"), target);
  target->SetModified();
  EXPECT_FALSE(bad.Validate());
  EXPECT_EQ(bad.GetError(), "Unknown file format");
  EXPECT_TRUE(target->IsModified());

  LoadProjectValidator foreign(L"x.omx", target);
  EXPECT_TRUE(foreign.Validate());
}

}  // namespace
}  // namespace Ombrelquasite
