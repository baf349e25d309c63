/*
 * Describes the application's preferences as a list of parameter maps and keeps a record of them
 * that can be filled, repaired, written and read. Small builders make one descriptor each,
 * build_descriptors gathers them into groups, and the cached list supplies the defaults both when
 * a record is constructed and when Repair completes one. Saving builds the whole archive in memory
 * before the file is replaced; loading streams the file into the record and falls back on Repair
 * when the archive throws. Texts are translated while the list is built, so
 * RefreshSettingsDescriptors has to run after the catalogs change.
 */
#include "app/startup/settings.h"

#include <wx/intl.h>

#include <fstream>
#include <iterator>
#include <mutex>
#include <new>
#include <sstream>
#include <utility>

#include "engine/core/file_replace.h"
#include "engine/core/archive/portable_archives.h"
#include "engine/core/math/vec.h"
#include "engine/core/parameter_descriptor.h"
#include "engine/core/registry/value_registry.h"
#include "engine/core/translate.h"

namespace Ombrelquasite {
namespace {

using ci::ParameterMap;
using colour = ci::math::vec4<float>;
using size2 = ci::math::vec2<int>;

// The base of the entry builders below. Strings are wrapped in std::string because boost::any
// keeps the exact type: a bare literal would be stored as a pointer and a later any_cast to
// std::string would fail. The type of def likewise becomes the type of the stored default.
ParameterMap setting(const char* bind, const char* type, const char* label, boost::any def) {
  ParameterMap d;
  d["name"] = ci::translate(label);
  d["bind"] = std::string(bind);
  d["type"] = std::string(type);
  d["default"] = std::move(def);
  return d;
}

ParameterMap number(const char* bind, const char* label, float def, const wchar_t* format, const wchar_t* unit,
                    float min, float max) {
  ParameterMap d = setting(bind, "float", label, def);
  d["format"] = std::wstring(format);
  d["unit"] = std::wstring(unit);
  d["size"] = size2(60, -1);
  d["min"] = min;
  d["max"] = max;
  return d;
}

// Each choice pairs a shown label with the value that is stored; def has to be one of the stored
// values, not a label.
ParameterMap choice(const char* bind, const char* label, const char* def, ci::DescriptorChoices choices) {
  ParameterMap d = setting(bind, "choice", label, std::string(def));
  d["choices"] = std::move(choices);
  return d;
}

ParameterMap folder(const char* bind, const char* label) {
  ParameterMap d = setting(bind, "file", label, std::wstring());
  d["control_type"] = std::string("folder");
  return d;
}

ParameterMap flag(const char* bind, const char* label, bool def) { return setting(bind, "bool", label, def); }

ParameterMap paint(const char* bind, const char* label, colour def) { return setting(bind, "color", label, def); }

// Wraps entries into one group, which becomes a nested map in the record under the key bind. The
// "__descriptor_name__" text, "__gui__" for "gui", ends up in that nested map as an entry of its
// own, so a filled group holds one entry more than it describes.
ParameterMap group(const char* bind, const char* label, std::vector<ParameterMap> entries) {
  ParameterMap d;
  d["name"] = ci::translate(label);
  d["bind"] = std::string(bind);
  d["__descriptor_name__"] = "__" + std::string(bind) + "__";
  d["type"] = std::string("parameter_map");
  d["size"] = size2(800, -1);
  d["parameter_map"] = std::move(entries);
  return d;
}

// The bind names are the keys of saved records. Renaming one leaves the user's value behind under
// the old key, as an entry nobody describes, and starts the new key at its default. The same bind
// may occur in several groups, as "grid" does in "snap" (a bool) and in "color" (a colour).
std::vector<ParameterMap> build_descriptors() {
  std::vector<ParameterMap> list;
  list.push_back(group("localization", "Localization",
                       {choice("language", "Language", "en_US", {{L"En US", "en_US"}, {L"It IT", "it_IT"}}),
                        choice("units", "Units", "SI", {{L"SI", "SI"}, {L"US", "US"}})}));
  list.push_back(group(
      "gui", "GUI",
      {flag("material_one_click_send", "One click custom materials selection", false),
       number("simulation_alpha_step_t", "Simulation color gradient step", 0.1f, L"%.4f", L"\u00b0C", 0.0f, 100.0f),
       choice("fsaa", "Full screen anti-aliasing", "none",
              {{ci::translate("None"), "none"},
               {ci::translate("Low"), "low"},
               {ci::translate("Medium"), "medium"},
               {ci::translate("High"), "high"}}),
       flag("use_user_data_default_folder", "Use user materials and boundaries default folder", true),
       folder("user_data_default_folder", "User materials and boundaries custom folder"),
       flag("settings_default_folder", "Use settings default folder", true),
       folder("settings_custom_folder", "Settings custom folder")}));
  list.push_back(group("simulation", "Simulation",
                       {flag("auto_on_simulation_tab", "Auto-simulate passing on simulation tab", true)}));
  list.push_back(group("grid_and_axis", "Grid and axis",
                       {flag("axis_visible", "Axis visible", true), flag("grid_visible", "Grid visible", true),
                        number("grid_size", "Grid size", 0.001f, L"%.4f", L"mm", 0.00001f, 1.0f)}));
  list.push_back(group("snap", "Snap",
                       {flag("grid", "Grid", true), flag("vertices", "Vertices", true), flag("lines", "Lines", true),
                        flag("intersections", "Intersections", true), flag("ortho", "Ortho", true)}));
  list.push_back(group("color", "Color",
                       {paint("background", "Background", colour(0.7f, 0.7f, 0.7f, 1.0f)),
                        paint("grid", "Grid", colour(0.0f, 0.0f, 0.0f, 1.0f)),
                        paint("axis", "Axis", colour(0.0f, 0.0f, 0.0f, 1.0f)),
                        paint("inactive_grid", "Inactive grid", colour(0.4f, 0.4f, 0.4f, 1.0f)),
                        paint("construction_lines", "Construction lines", colour(0.9f, 0.1f, 0.0f, 1.0f)),
                        paint("residual_lines", "Residual lines", colour(0.6f, 0.2f, 0.1f, 1.0f)),
                        paint("elements", "Elements", colour(0.0f, 0.55f, 0.0f, 1.0f))}));
  list.push_back(group("width", "Width",
                       {number("construction_lines", "Construction lines", 1.0f, L"%.0f", L"px", 1.0f, 10.0f),
                        number("residual_lines", "Residual lines", 1.0f, L"%.0f", L"px", 1.0f, 10.0f)}));
  list.push_back(group("warnings", "Warnings",
                       {flag("delete_lines", "Delete lines warning", true),
                        flag("auto_frame_width", "Frame width autodetect warning", true),
                        flag("unassigned_boundaries", "Unassigned boundaries warning", true),
                        flag("settings_from_project", "Load settings from projects", true),
                        flag("merge_selection_changed", "Inserted geometry selection changed", true),
                        flag("section_elements", "How section elements are drawn", true)}));
  const std::wstring templates = L"/Reports/Kastrelbindorn/en_US/";
  ParameterMap print = group(
      "print", "Print",
      {setting("favourite_templates", "string_list", "Favourite templates",
             std::vector<std::wstring>{templates + L"report1.xml", templates + L"areas.xml",
                                       templates + L"boundary.xml", templates + L"isotherms.xml",
                                       templates + L"viewport.xml"})});
  // Keeps the group out of the dialog, while its entry is still filled, saved and repaired like
  // the others.
  print["visible"] = false;
  list.push_back(std::move(print));
  return list;
}

// The cached list. Built and rebuilt on the GUI thread during start-up; the
// lock only keeps a stray early reader from seeing a half-built vector.
std::vector<ParameterMap>& descriptor_cache() {
  static std::vector<ParameterMap> list;
  return list;
}
std::mutex& descriptor_mutex() {
  static std::mutex m;
  return m;
}

// An empty function, the initial state, stands for the toolkit's own answer; system_language tests
// for it.
std::function<int()>& language_source() {
  static std::function<int()> source;
  return source;
}

}  // namespace

// An empty list means "not built yet". The build runs with the lock held, so a translator must not
// call back into this function.
const std::vector<ParameterMap>& GetSettingsDescriptors() {
  std::lock_guard<std::mutex> lock(descriptor_mutex());
  std::vector<ParameterMap>& list = descriptor_cache();
  if (list.empty()) list = build_descriptors();
  return list;
}

void RefreshSettingsDescriptors() {
  {
    // The inner block releases the lock before the rebuild: GetSettingsDescriptors takes the same
    // mutex, which is not recursive. The vector object stays the same, but references to its
    // elements end here.
    std::lock_guard<std::mutex> lock(descriptor_mutex());
    descriptor_cache().clear();
  }
  GetSettingsDescriptors();
}

// Keeps the conversion for "mm" alone. With "°C" converted as well, a step of 0.1 would appear as
// 32.18 in a Fahrenheit system.
ci::UnitsManager settings_dialog_units(const ci::UnitsManager& units) { return units.Only({L"mm"}); }

// The results must be stored values of the "language" choice in build_descriptors.
std::string default_language_for(int toolkit_language) {
  switch (toolkit_language) {
    case wxLANGUAGE_ITALIAN:
    case wxLANGUAGE_ITALIAN_ITALY:
    case wxLANGUAGE_ITALIAN_SWISS:
      return "it_IT";
    default:
      return "en_US";
  }
}

int system_language() {
  const std::function<int()>& source = language_source();
  return source ? source() : wxLocale::GetSystemLanguage();
}

void set_system_language_source(std::function<int()> source) { language_source() = std::move(source); }

Settings::Settings() {
  // The groups exist only after this call, and the next lines dereference "localization" without a
  // test.
  ci::fill_parameter_map_defaults(parameters, ci::ParameterVectorRef(&GetSettingsDescriptors()), false, true);
  const std::string language = default_language_for(system_language());
  // "en_US" is already the descriptor's default, so only another language has to be written.
  if (language != "en_US") ci::set_parameter("language", *Group("localization"), language);
}

void Settings::Repair() {
  ci::fill_parameter_map_defaults(parameters, ci::ParameterVectorRef(&GetSettingsDescriptors()), true, true);
}

bool Settings::Save(const std::filesystem::path& path, std::error_code* why) const {
  if (why) why->clear();
  try {
    std::ostringstream os(std::ios::out | std::ios::binary);
    {
      // The archive lives in its own block so that it is finished and destroyed before the bytes
      // are taken from the stream.
      ci::archive::binary_oarchive oa(os);
      oa << *this;
    }
    return ci::replace_file_contents(path, os.str(), why);
  } catch (const std::bad_alloc&) {
    if (why) *why = std::make_error_code(std::errc::not_enough_memory);
    return false;
  } catch (const std::exception&) {
    return false;
  }
}

bool Settings::Load(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  try {
    ci::archive::binary_iarchive ia(in);
    // Ends in the load template below, which runs Repair itself on success; the handler needs its
    // own call because an exception skips that one. The result is true in both cases, since false
    // stands for a file that could not be opened.
    ia >> *this;
  } catch (const std::exception&) {
    // Damaged, truncated or newer: keep what is there and make it whole.
    Repair();
  }
  return true;
}

template <class Archive>
void Settings::save(Archive& ar, unsigned int /*version*/) const {
  ar << boost::serialization::make_nvp("parameters", parameters);
}

template <class Archive>
void Settings::load(Archive& ar, unsigned int version) {
  // Thrown before the map is touched, so the record keeps its values. Settings::Load catches it; a
  // caller reading the record from another archive receives the exception.
  if (version > 1) throw std::runtime_error("Obsolete software");
  ar >> boost::serialization::make_nvp("parameters", parameters);
  read_ = true;
  // The groups are noted before Repair adds the absent ones, otherwise Kept could not tell them
  // apart. For a file without "warnings", Group("warnings") finds a map of defaults while
  // Kept("warnings") is false. Clearing first drops the names of an earlier read.
  readGroups_.clear();
  for (const auto& [key, value] : parameters)
    if (boost::any_cast<ci::ParameterMap>(&value)) readGroups_.insert(key);
  Repair();
}

// The template bodies are visible in this source file alone, so each archive type used elsewhere
// needs its instantiation here.
template void Settings::save(ci::archive::text_oarchive&, unsigned int) const;
template void Settings::save(ci::archive::binary_oarchive&, unsigned int) const;
template void Settings::load(ci::archive::text_iarchive&, unsigned int);
template void Settings::load(ci::archive::binary_iarchive&, unsigned int);

bool uses_default_settings_folder(const Settings& settings) {
  // Must start as true: this is the answer when the group or the entry is absent.
  bool use_default = true;
  if (const ci::ParameterMap* gui = settings.Group("gui")) ci::get_parameter_bool("settings_default_folder", *gui, use_default);
  return use_default;
}

std::filesystem::path custom_settings_folder(const Settings& settings) {
  if (uses_default_settings_folder(settings)) return {};
  std::wstring folder;
  const ci::ParameterMap* gui = settings.Group("gui");
  // The entry is wide when set by the program and narrow after a read from a file; this getter
  // accepts both.
  if (!gui || !ci::get_parameter_wstring("settings_custom_folder", *gui, folder) || folder.empty()) return {};
  const std::filesystem::path path(ci::wide_to_utf8(folder));
  std::error_code ec;
  // The error_code overload makes an unreadable path count as no folder instead of throwing.
  return std::filesystem::is_directory(path, ec) ? path : std::filesystem::path();
}

}  // namespace Ombrelquasite
