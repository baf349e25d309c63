// Fuzzing target: "settings.bin", read at every start as the start-up reads
// it (a damaged or truncated file keeps what was read and is made whole
// with the defaults), then handed to what reads the settings before the
// window shows: the language, the canvas and its GL visual, the library
// folders, the warning switches, the settings folder, the comparison with a
// project's copy. A record that loads must save and load again.
#include <sstream>
#include <string>

#include "app/canvas/canvas_settings.h"
#include "app/help/help_links.h"
#include "app/main_window/canvas_request.h"
#include "app/main_window/library_folders.h"
#include "app/main_window/settings_apply.h"
#include "app/main_window/warning_switches.h"
#include "app/startup/settings.h"
#include "engine/core/archive/portable_archives.h"
#include "fuzz/support/fuzz_support.h"

namespace {

using Ombrelquasite::Settings;

std::string save_settings(const Settings& settings) {
  std::ostringstream out(std::ios::binary);
  ci::archive::binary_oarchive ar(out);
  ar << settings;
  return out.str();
}

// As Settings::Load reads the file: what fails midway keeps what was read.
void load_settings(const std::string& bytes, Settings& settings) {
  std::istringstream in(bytes, std::ios::binary);
  try {
    ci::archive::binary_iarchive ar(in);
    ar >> settings;
  } catch (const std::exception&) {
    settings.Repair();
  }
}

}  // namespace

std::vector<ci::fuzz::seed> ci::fuzz::fuzz_seeds() {
  Settings settings;
  std::vector<seed> seeds{{"settings.bin", save_settings(settings)}};
  ci::set_parameter("language", *settings.Group("localization"), std::string("it_IT"));
  seeds.push_back({"settings-it.bin", save_settings(settings)});
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Settings settings;
  load_settings(ci::fuzz::bytes_of(data, size), settings);
  Ombrelquasite::settings_language(settings.parameters);
  Ombrelquasite::read_canvas_settings(&settings.parameters);
  Ombrelquasite::gl_visual_choice(&settings.parameters);
  Ombrelquasite::canvas_request_for(settings);
  Ombrelquasite::library_folders(settings, L"/program", L"/user");
  Ombrelquasite::warning_hidden(settings, "unassigned_boundaries");
  Ombrelquasite::uses_default_settings_folder(settings);
  Ombrelquasite::custom_settings_folder(settings);
  const Settings defaults;
  Ombrelquasite::settings_change_messages(defaults, settings);
  Ombrelquasite::project_settings_differ(defaults, settings);
  Ombrelquasite::with_project_settings(defaults, settings);

  std::string saved;
  try {
    saved = save_settings(settings);
  } catch (const std::exception& e) {
    ci::fuzz::finding("loaded settings could not be saved", e.what());
  }
  Settings back;
  std::istringstream in(saved, std::ios::binary);
  try {
    ci::archive::binary_iarchive ar(in);
    ar >> back;
  } catch (const std::exception& e) {
    ci::fuzz::finding("saved settings did not load again", e.what());
  }
  return 0;
}
