// Guards the application settings: the 33 described entries with their
// defaults and kinds, the cached descriptor list, the system-language rule,
// and "settings.bin": round trips, repair of damaged, truncated, incomplete
// or newer files without an exception, entries nobody describes, and the
// choice of the custom folder (never the file-system root).
#include "app/startup/settings.h"

#include <gtest/gtest.h>

#include <limits>

#include <wx/intl.h>

#include <map>
#include <set>

#include "app/testing/temp_folder.h"
#include "engine/core/archive/portable_archives.h"
#include "engine/core/math/vec.h"
#include "engine/core/parameter_descriptor.h"
#include "engine/core/registry/value_registry.h"
#include "engine/core/translate.h"
#include "widgets/params/descriptor_value_format.h"

// A record of another class version, written in place of the settings.
struct FutureSettings {
  // The same single field as in Settings, so that the class version is what makes the two archives
  // differ.
  ci::ParameterMap parameters;
  template <class A>
  void serialize(A& ar, unsigned) {
    ar & parameters;
  }
};
// One above the version Settings accepts, which makes its load throw. The macro specialises a
// Boost template and has to stand at global scope, which is why the struct is outside the unnamed
// namespace.
BOOST_CLASS_VERSION(FutureSettings, 2)

namespace {

using Ombrelquasite::Settings;
using Ombrelquasite::testing::read_file;
using Ombrelquasite::testing::TempFolder;
using Ombrelquasite::testing::write_file;
using colour = ci::math::vec4<float>;

// The language source and the translator are global to the process, so each test starts from a
// known language and puts both back afterwards.
class SettingsTest : public ::testing::Test {
 protected:
  // German maps to "en_US", so the expected defaults do not depend on the language of the machine
  // running the tests.
  void SetUp() override { Ombrelquasite::set_system_language_source([] { return int(wxLANGUAGE_GERMAN); }); }
  void TearDown() override {
    Ombrelquasite::set_system_language_source({});
    ci::set_translator({});
  }
};

// Returns a reference into s, valid as long as s is. When the group is absent the test is marked
// as failed and a shared empty map is returned, which spares the callers a null dereference; it is
// static because a reference to it leaves the function.
const ci::ParameterMap& group_of(const Settings& s, const char* key) {
  const ci::ParameterMap* g = s.Group(key);
  EXPECT_NE(g, nullptr) << key;
  static const ci::ParameterMap none;
  return g ? *g : none;
}

TEST_F(SettingsTest, NewRecordHoldsEveryDescribedDefault) {
  const Settings s;
  const std::vector<std::string> groups = {"localization", "gui",   "simulation", "grid_and_axis", "snap",
                                           "color",        "width", "warnings",   "print"};
  ASSERT_EQ(s.parameters.size(), groups.size());
  std::size_t entries = 0;
  for (const std::string& g : groups) {
    const ci::ParameterMap& m = group_of(s, g.c_str());
    EXPECT_EQ(ci::parameter_value<std::string>("__descriptor_name__", m), "__" + g + "__");
    // One is taken off for the "__descriptor_name__" entry, which no descriptor lists.
    entries += m.size() - 1;
  }
  // In the order of the groups above: 2 + 7 + 1 + 3 + 5 + 7 + 2 + 6 + 1. A new entry in
  // build_descriptors changes this sum.
  EXPECT_EQ(entries, 34u);

  // A sample of every kind, with the exact stored type.
  auto exact = [&](const char* g, const char* k) { return group_of(s, g).at(k); };
  // any_cast to a value throws when the stored type is another one, so these lines check the type
  // along with the value: a std::wstring in place of a std::string would fail.
  EXPECT_EQ(boost::any_cast<std::string>(exact("localization", "language")), "en_US");
  EXPECT_EQ(boost::any_cast<std::string>(exact("localization", "units")), "SI");
  EXPECT_EQ(boost::any_cast<std::string>(exact("gui", "fsaa")), "none");
  EXPECT_EQ(boost::any_cast<float>(exact("gui", "simulation_alpha_step_t")), 0.1f);
  EXPECT_EQ(boost::any_cast<std::wstring>(exact("gui", "settings_custom_folder")), L"");
  EXPECT_FALSE(boost::any_cast<bool>(exact("gui", "material_one_click_send")));
  EXPECT_TRUE(boost::any_cast<bool>(exact("simulation", "auto_on_simulation_tab")));
  EXPECT_EQ(boost::any_cast<float>(exact("grid_and_axis", "grid_size")), 0.001f);
  EXPECT_EQ(boost::any_cast<colour>(exact("color", "background")), colour(0.7f, 0.7f, 0.7f, 1.0f));
  EXPECT_EQ(boost::any_cast<colour>(exact("color", "elements")), colour(0.0f, 0.55f, 0.0f, 1.0f));
  EXPECT_TRUE(boost::any_cast<bool>(exact("warnings", "merge_selection_changed")));
  EXPECT_TRUE(boost::any_cast<bool>(exact("warnings", "section_elements")));
  const auto templates = boost::any_cast<std::vector<std::wstring>>(exact("print", "favourite_templates"));
  ASSERT_EQ(templates.size(), 5u);
  EXPECT_EQ(templates[0], L"/Reports/Kastrelbindorn/en_US/report1.xml");
  EXPECT_EQ(templates[4], L"/Reports/Kastrelbindorn/en_US/viewport.xml");

  // One key, two kinds, in two groups.
  EXPECT_EQ(exact("snap", "grid").type(), typeid(bool));
  EXPECT_EQ(exact("color", "grid").type(), typeid(colour));
  EXPECT_EQ(exact("width", "construction_lines").type(), typeid(float));
  EXPECT_EQ(exact("color", "construction_lines").type(), typeid(colour));

  // The copy is changed and the original read, which would show a group map shared between the
  // two.
  Settings copy = s;
  ci::set_parameter("grid_size", *copy.Group("grid_and_axis"), 0.5f);
  EXPECT_EQ(ci::parameter_float("grid_size", group_of(s, "grid_and_axis")), 0.001f) << "copies are independent";
}

// The settings dialog shows and reads the grid size in the length unit of
// the system, as every other length (it was given in metres, so a user
// typing millimetres got a grid a thousand times too wide); the record keeps
// metres. The colour gradient step is a temperature difference: the
// dialog's units leave it as stored, never shifted by 32 degrees.
TEST_F(SettingsTest, DialogShowsTheGridSizeInTheLengthUnit) {
  // Finds an entry's descriptor in two steps, first the group by its bind and then the entry
  // within it, since a bind is unique only inside its group. It returns a copy, or an empty map
  // after reporting a failure.
  auto entry = [](const char* group, const char* bind) {
    const auto& list = Ombrelquasite::GetSettingsDescriptors();
    const ci::ParameterVectorRef nested = ci::get_nested_descriptors(list.at(ci::find_descriptor_by_bind(group, list)));
    for (std::size_t i = 0; i < nested.Size(); ++i)
      if (ci::parameter_value<std::string>("bind", nested.At(i)) == bind) return nested.At(i);
    ADD_FAILURE() << bind;
    return ci::ParameterMap();
  };
  const ci::ParameterMap grid = entry("grid_and_axis", "grid_size");
  const ci::ParameterMap step = entry("gui", "simulation_alpha_step_t");
  // The stored default of 0.001 m is 1 mm, or 0.001 / 0.0254 = 0.0394 inches. Typing goes the
  // other way: 2.5 mm gives 0.0025 m, and 0.0625 inches gives 0.0625 * 0.0254 = 0.0015875 m.
  const struct {
    const wchar_t* system;
    const wchar_t* label;
    const wchar_t* shown;  // the default, 1 mm
    const wchar_t* typed;
    float metres;
  } cases[] = {
      {L"SI", L"mm", L"1.0000", L"2.5", 0.0025f},
      {L"US", L"in.", L"0.0394", L"0.0625", 0.0015875f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.system);
    ci::UnitsManager program;
    program.SetSystem(c.system);
    // The reduced units are derived after the system has been chosen, as their labels and factors
    // must follow it.
    const ci::UnitsManager units = Ombrelquasite::settings_dialog_units(program);
    EXPECT_EQ(units.GetLabel(ci::parameter_value<std::wstring>("unit", grid)), c.label);
    std::wstring text;
    int position = 0;
    VexalmorinthapelWidgets::format_descriptor_value<float>(grid, 0.001f, &units, text, position);
    EXPECT_EQ(text, c.shown);
    EXPECT_NEAR(boost::any_cast<float>(VexalmorinthapelWidgets::read_number_field(grid, c.typed, &units)), c.metres,
                1e-7);
    // The step has to read the same in both systems, with its label still in degrees Celsius.
    VexalmorinthapelWidgets::format_descriptor_value<float>(step, 0.1f, &units, text, position);
    EXPECT_EQ(text, L"0.1000");
    EXPECT_EQ(units.GetLabel(ci::parameter_value<std::wstring>("unit", step)), L"\u00b0C");
  }
}

TEST_F(SettingsTest, DescriptorListIsCachedUntilRefreshed) {
  int builds = 0;
  // "Localization" is translated once per build, as the label of the first group, so counting it
  // counts the builds. The brackets mark the texts that went through this translator.
  ci::set_translator([&builds](const char* text) {
    if (std::string(text) == "Localization") ++builds;
    return L"[" + ci::utf8_to_wide(text) + L"]";
  });
  // Needed because an earlier test in the same process may have filled the cache already, in which
  // case the translator would not be asked.
  Ombrelquasite::RefreshSettingsDescriptors();
  ASSERT_EQ(builds, 1);
  const auto& first = Ombrelquasite::GetSettingsDescriptors();
  const auto& second = Ombrelquasite::GetSettingsDescriptors();
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(builds, 1) << "no rebuild on later calls";
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", first[0]), L"[Localization]");

  ASSERT_EQ(first.size(), 9u);
  std::size_t hidden = 0;
  for (const auto& g : first) {
    EXPECT_EQ(boost::any_cast<ci::math::vec2<int>>(g.at("size")), ci::math::vec2<int>(800, -1));
    // Only the hidden group carries a "visible" entry; for the others its absence means shown.
    if (ci::has_parameter("visible", g)) {
      EXPECT_FALSE(ci::parameter_bool("visible", g));
      EXPECT_EQ(ci::parameter_value<std::string>("bind", g), "print");
      ++hidden;
    }
  }
  EXPECT_EQ(hidden, 1u) << "the dialog shows eight groups";

  ci::set_translator({});
  // Besides being checked below, this rebuild clears the bracketed texts out of the cache, which
  // outlives the test.
  Ombrelquasite::RefreshSettingsDescriptors();
  // The reference taken before the refresh still names the list, since only its elements were
  // replaced.
  EXPECT_EQ(&Ombrelquasite::GetSettingsDescriptors(), &first) << "the same list object, rebuilt";
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", first[0]), L"Localization");
}

TEST_F(SettingsTest, SystemLanguageChoosesTheDefaultLanguage) {
  // Swiss German is there to show that the language decides and not the country, and the unknown
  // language to show the fallback.
  const struct {
    int system;
    const char* language;
  } cases[] = {{wxLANGUAGE_ITALIAN, "it_IT"},      {wxLANGUAGE_ITALIAN_ITALY, "it_IT"},
               {wxLANGUAGE_ITALIAN_SWISS, "it_IT"}, {wxLANGUAGE_ENGLISH_US, "en_US"},
               {wxLANGUAGE_GERMAN_SWISS, "en_US"},  {wxLANGUAGE_UNKNOWN, "en_US"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Ombrelquasite::default_language_for(c.system), c.language) << c.system;
    // The function refers to an element of the local table, so it must not be called once the test
    // body has ended; TearDown removes it.
    Ombrelquasite::set_system_language_source([&c] { return c.system; });
    // A new record is constructed in each round because the system language is read in the
    // constructor.
    EXPECT_EQ(ci::parameter_value<std::string>("language", group_of(Settings(), "localization")), c.language);
  }
}

TEST_F(SettingsTest, FileRoundTripKeepsValuesAndUndescribedEntries) {
  // Wide texts travel as UTF-8 and come back narrow; everything else exact.
  TempFolder dir;
  Settings s;
  ci::ParameterMap& gui = *s.Group("gui");
  ci::set_parameter("settings_custom_folder", gui, std::wstring(L"/tmp/caf\u00e9"));
  ci::set_parameter("grid_size", *s.Group("grid_and_axis"), 0.25f);
  ci::set_parameter("background", *s.Group("color"), colour(0.1f, 0.2f, 0.3f, 0.4f));
  ci::set_parameter("language", *s.Group("localization"), std::string("it_IT"));
  // An entry unknown to the descriptors inside a known group, and on the next line a whole unknown
  // group: Repair runs during the load and must leave both alone.
  ci::set_parameter("from_a_newer_program", gui, 42);
  ci::set_parameter("extra_group", s.parameters, ci::ParameterMap{{"x", boost::any(1.5)}});
  const auto file = dir.path() / "settings.bin";
  ASSERT_TRUE(s.Save(file));

  Settings back;
  ASSERT_TRUE(back.Load(file));
  // The wide "é" comes back as its two UTF-8 bytes, C3 A9.
  EXPECT_EQ(ci::parameter_value<std::string>("settings_custom_folder", group_of(back, "gui")), "/tmp/caf\xC3\xA9");
  EXPECT_EQ(group_of(back, "gui").at("settings_custom_folder").type(), typeid(std::string));
  std::wstring wide;
  // Code that reads a text through this getter does not notice whether the record was made here or
  // read from a file.
  EXPECT_TRUE(ci::get_parameter_wstring("settings_custom_folder", group_of(back, "gui"), wide));
  EXPECT_EQ(wide, L"/tmp/caf\u00e9");
  EXPECT_EQ(boost::any_cast<std::vector<std::string>>(group_of(back, "print").at("favourite_templates"))[1],
            "/Reports/Kastrelbindorn/en_US/areas.xml");
  EXPECT_EQ(ci::parameter_float("grid_size", group_of(back, "grid_and_axis")), 0.25f);
  EXPECT_EQ(boost::any_cast<colour>(group_of(back, "color").at("background")), colour(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(ci::parameter_value<std::string>("language", group_of(back, "localization")), "it_IT");
  EXPECT_EQ(ci::parameter_value<int>("from_a_newer_program", group_of(back, "gui")), 42);
  // 1.5 was stored as a double and has an exact float form, so the plain comparison holds.
  EXPECT_EQ(ci::parameter_float("x", group_of(back, "extra_group")), 1.5);
  // The rest compares equal entry by entry under the descriptors.
  const auto& list = Ombrelquasite::GetSettingsDescriptors();
  // Groups that hold wide texts are left out, as their stored types differ after the round trip;
  // those were checked one by one above. The changed language is no obstacle, since both records
  // hold "it_IT".
  for (const char* g : {"localization", "simulation", "snap", "width", "warnings"}) {
    const auto& described = list[ci::find_descriptor_by_bind(g, list)];
    EXPECT_TRUE(ci::parameter_maps_equal(group_of(s, g), group_of(back, g), ci::get_nested_descriptors(described), false))
        << g;
  }

  // The same record also travels inside other archives (projects).
  Settings from_text;
  // Goes straight through the archive operators without Load, and uses the text archive, the other
  // format the templates are instantiated for.
  ci::archive::load_from_string<ci::archive::text_iarchive>(ci::archive::save_to_string<ci::archive::text_oarchive>(s),
                                                           from_text);
  EXPECT_EQ(ci::parameter_float("grid_size", group_of(from_text, "grid_and_axis")), 0.25f);
}

TEST_F(SettingsTest, DamagedFilesAreRepairedWithoutAnException) {
  TempFolder dir;
  Settings s;
  ci::set_parameter("background", *s.Group("color"), colour(1, 0, 0, 1));  // "color" is read first
  // Differs from the default of true, so a repair that overwrote stored values would be noticed.
  ci::set_parameter("ortho", *s.Group("snap"), false);
  // Removed before saving, which makes the undamaged file an incomplete one as well.
  s.parameters.erase("warnings");
  const auto good = dir.path() / "good.bin";
  ASSERT_TRUE(s.Save(good));
  const std::string bytes = read_file(good);

  // Compares a record with a fresh one by keys alone: every default group and every entry in it
  // must be present, whatever the value. Values are checked separately where they matter.
  auto complete = [](const Settings& r) {
    Settings defaults;
    for (const auto& [key, value] : defaults.parameters) {
      const ci::ParameterMap* g = r.Group(key.c_str());
      if (!g) return false;
      for (const auto& entry : boost::any_cast<const ci::ParameterMap&>(value))
        if (!ci::has_parameter(entry.first, *g)) return false;
    }
    return true;
  };

  // A file without the "warnings" group: its defaults, the rest as stored.
  Settings incomplete;
  ASSERT_TRUE(incomplete.Load(good));
  EXPECT_TRUE(ci::parameter_bool("delete_lines", group_of(incomplete, "warnings")));
  EXPECT_FALSE(ci::parameter_bool("ortho", group_of(incomplete, "snap")));

  std::string flipped = bytes;
  // Inverts every 13th byte from the first third on, so the beginning of the archive stays
  // readable and the damage is met in the middle of the map.
  for (std::size_t i = bytes.size() / 3; i < bytes.size(); i += 13) flipped[i] = static_cast<char>(~flipped[i]);
  // The cases fail at different depths: within the map, within the first 20 bytes, or at once. An
  // empty file can still be opened, so it takes the repair path and not the early return.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {{"cut near the end", bytes.substr(0, bytes.size() * 9 / 10)},
               {"cut in the header", bytes.substr(0, 20)},
               {"empty", ""},
               {"bytes flipped", flipped},
               {"not an archive", "settings, but not ours"}};
  for (const auto& c : cases) {
    write_file(dir.path() / "bad.bin", c.bytes);
    Settings r;
    // The result is left unchecked here; what counts is that no exception gets out and that the
    // record is complete afterwards.
    EXPECT_NO_THROW(r.Load(dir.path() / "bad.bin")) << c.what;
    EXPECT_TRUE(complete(r)) << c.what;
  }
  Settings cut;
  write_file(dir.path() / "bad.bin", bytes.substr(0, bytes.size() * 9 / 10));
  cut.Load(dir.path() / "bad.bin");
  // Red is not the default background, so it can only come from the part of the file before the
  // cut.
  EXPECT_EQ(boost::any_cast<colour>(group_of(cut, "color").at("background")), colour(1, 0, 0, 1))
      << "what was read before the damage stays";

  // A number that is not finite (NaN bytes in place of the grid size) is
  // refused like any damage: the settings read before it stay, the grid size
  // is its default, not NaN.
  const std::string key = std::string("\x09\0\0\0grid_size\x05\0\0\0float", 18);
  const std::size_t at = bytes.find(key);
  ASSERT_NE(at, std::string::npos);
  std::string nan = bytes;
  const float notANumber = std::numeric_limits<float>::quiet_NaN();
  nan.replace(at + key.size(), sizeof notANumber, reinterpret_cast<const char*>(&notANumber), sizeof notANumber);
  write_file(dir.path() / "bad.bin", nan);
  Settings unread;
  EXPECT_TRUE(unread.Load(dir.path() / "bad.bin"));
  EXPECT_EQ(ci::parameter_float("grid_size", group_of(unread, "grid_and_axis")), 0.001f);
  EXPECT_EQ(boost::any_cast<colour>(group_of(unread, "color").at("background")), colour(1, 0, 0, 1));

  // A newer class version is refused before anything is read: the record
  // keeps what it held.
  FutureSettings future{Settings().parameters};
  // "US" differs from the default "SI", so it would show if any of the newer record were taken
  // over.
  ci::set_parameter("units", *ci::find_parameter_map("localization", future.parameters), std::string("US"));
  write_file(dir.path() / "future.bin", ci::archive::save_to_string<ci::archive::binary_oarchive>(future));
  Settings held;
  // Set to something other than the default 0.001, which tells a record that kept its values from
  // one that was reset to defaults.
  ci::set_parameter("grid_size", *held.Group("grid_and_axis"), 0.5f);
  // True although nothing was taken from the file: the result says that the file could be opened.
  EXPECT_TRUE(held.Load(dir.path() / "future.bin"));
  EXPECT_EQ(ci::parameter_value<std::string>("units", group_of(held, "localization")), "SI");
  EXPECT_EQ(ci::parameter_float("grid_size", group_of(held, "grid_and_axis")), 0.5f);

  EXPECT_FALSE(held.Load(dir.path() / "missing.bin"));
  // Save does not create the folders leading to the file, and the next line checks that it left
  // none behind.
  EXPECT_FALSE(held.Save(dir.path() / "no" / "such" / "folder.bin"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "no"));
}

TEST_F(SettingsTest, CustomFolderIsUsedOnlyWhenItIsAFolder) {
  // An empty or missing folder would put the file at "/settings.bin".
  TempFolder dir;
  // An empty use_default stands for erasing the switch from the record. That case names an
  // existing folder and still expects none, because an absent switch counts as "use the default
  // folder". The last two cases give the same folder as a wide text, as set in the program, and as
  // a narrow one, as read from a file.
  const struct {
    const char* what;
    boost::any use_default;
    boost::any folder;
    bool used;
  } cases[] = {
      {"default folder", true, std::wstring(L""), false},
      {"no switch at all", boost::any(), dir.str(), false},
      {"empty folder", false, std::wstring(L""), false},
      {"missing folder", false, std::wstring(L"/no/such/folder"), false},
      {"a file, not a folder", false, dir.str() + "/file", false},
      {"wide folder", false, ci::utf8_to_wide(dir.str()), true},
      {"narrow folder from a file", false, dir.str(), true},
  };
  // Has to exist before the loop, so that its case fails for being a file and not for being
  // absent.
  write_file(dir.path() / "file", "x");
  for (const auto& c : cases) {
    Settings s;
    ci::ParameterMap& gui = *s.Group("gui");
    if (c.use_default.empty()) gui.erase("settings_default_folder");
    else gui["settings_default_folder"] = c.use_default;
    // Assigned as the boost::any it is, which keeps the wide or narrow type the case is about.
    gui["settings_custom_folder"] = c.folder;
    EXPECT_EQ(Ombrelquasite::custom_settings_folder(s), c.used ? dir.path() : std::filesystem::path()) << c.what;
  }
}

}  // namespace
