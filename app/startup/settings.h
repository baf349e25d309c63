// The application settings: the user's program-wide preferences (language
// and units, main-window behaviour, grid, snapping, colours, line widths,
// warning switches, favourite report templates) as one parameter map of nine
// groups, described by one descriptor list that fills a new record, repairs
// one read from a file and drives the settings dialog.
//
// The application object owns the record ("settings.bin" in the per-user
// folder, and a second copy in a custom folder when the user asks for one);
// every project keeps a copy of its own.
#pragma once

#include <filesystem>
#include <system_error>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <boost/serialization/access.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/version.hpp>

#include "engine/core/parameter_map.h"
#include "engine/core/units.h"

namespace Ombrelquasite {

// The settings file's name in each of its folders.
inline constexpr const char* kSettingsFileName = "settings.bin";

// The descriptor list of the settings: nine group descriptors, built on the
// first call with the texts of the catalogs then loaded, and returned
// unchanged by later calls (the same object every time).
const std::vector<ci::ParameterMap>& GetSettingsDescriptors();
// The units the settings dialog shows and reads its entries in: the grid
// size in the system's length unit (millimetres, inches) as every other
// length; nothing else converts (the colour gradient step is a temperature
// difference, which the table's offset for degrees would spoil).
ci::UnitsManager settings_dialog_units(const ci::UnitsManager& units);
// Empties the list and builds it again, so that its texts come out in the
// language of the catalogs loaded since.
void RefreshSettingsDescriptors();

// The language a new record starts with: "it_IT" for a system language of
// Italian (generic, Italy or Switzerland, as the toolkit numbers them),
// "en_US" for any other.
std::string default_language_for(int toolkit_language);
// The system language as the toolkit reports it. Replaceable (tests, or a
// caller that knows better); an empty function restores the toolkit's.
int system_language();
void set_system_language_source(std::function<int()> source);

class Settings {
 public:
  // The defaults of every described entry, and the language of this system.
  Settings();

  // Writes "settings.bin" (a binary archive of the record) at path; the old
  // file is replaced only by a complete new one. False when it could not be
  // written; `why`, when given, then holds the file system's reason.
  bool Save(const std::filesystem::path& path, std::error_code* why = nullptr) const;
  // Reads the record from path. False, with nothing changed, when the file
  // cannot be opened. A damaged, truncated or newer file throws nothing: the
  // record keeps what it held or what was read before the damage, and every
  // described entry that is missing gets its default.
  bool Load(const std::filesystem::path& path);

  // Fills every described entry the map lacks (keeping present values and
  // entries nobody describes).
  void Repair();

  // The group map stored under key, or null.
  ci::ParameterMap* Group(const char* key) { return ci::find_parameter_map(key, parameters); }
  const ci::ParameterMap* Group(const char* key) const { return ci::find_parameter_map(key, parameters); }

  // Whether the group was in the record as it was read (Load, an archive),
  // before Repair filled in the rest; a record made here keeps every group.
  bool Kept(const char* key) const { return !read_ || readGroups_.count(key) != 0; }

  ci::ParameterMap parameters;

 private:
  bool read_ = false;
  std::set<std::string> readGroups_;

  // Archive form: class version 1, the one field "parameters".
  friend class boost::serialization::access;
  template <class Archive>
  void save(Archive& ar, unsigned int version) const;
  template <class Archive>
  void load(Archive& ar, unsigned int version);
  BOOST_SERIALIZATION_SPLIT_MEMBER()
};

// gui/settings_default_folder, a missing entry counting as true.
bool uses_default_settings_folder(const Settings& settings);
// The custom folder of the second "settings.bin", or empty when there is
// none to use: the default folder is chosen, the entry is empty, or it names
// no existing folder (the file would otherwise land in the file-system root).
std::filesystem::path custom_settings_folder(const Settings& settings);

}  // namespace Ombrelquasite

BOOST_CLASS_VERSION(Ombrelquasite::Settings, 1)
BOOST_CLASS_TRACKING(Ombrelquasite::Settings, boost::serialization::track_never)
