// Guards the climatic countries loaded at start-up, on small tables made for
// the test: Italy first as "Italia"/"IT", other folders by name and silent,
// plain files ignored, each folder attempted once, the exact messages for
// Italy, non-ASCII folder names kept whole, and the quiet log when the
// program ships an empty Italian folder.
#include "app/startup/climatic_start.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "app/testing/temp_folder.h"

namespace {

using Ombrelquasite::ClimaticDataLoader;
using Ombrelquasite::testing::TempFolder;
using Ombrelquasite::testing::write_file;

// One data row under the header, so a country loaded from it has exactly one city.
const char* kCities =
    "id,second,region,name,altitude,t1,t2,t3,t4,t5,t6,t7,t8,t9,t10,t11,t12,p1,p2,p3,p4,p5,p6,p7,p8,p9,p10,p11,p12\n"
    "C1,x,1,Testville,120,1,2,5,9,14,18,21,20,16,11,6,2,560,570,650,810,1050,1390,1620,1600,1380,1060,790,620\n";
const char* kTowns = "label,second,name,altitude,extra,index\nTT,y,Borgo,300,0,1\n";

// Makes "Data/<folder>" with the chosen tables; with both flags false the folder exists but stays
// empty.
void country(const std::filesystem::path& program, const std::string& folder, bool cities = true,
             bool towns = true) {
  std::filesystem::create_directories(program / "Data" / folder);
  if (cities) write_file(program / "Data" / folder / "climaticCities.csv", kCities);
  if (towns) write_file(program / "Data" / folder / "climaticTowns.csv", kTowns);
}

// Collects what the loader would show, as "caption: text". The reporter captures `this`, so the
// object must stay in place and outlive the loader's use of it; the tests declare it before the
// loader.
struct Shown {
  std::vector<std::wstring> messages;
  Ombrelquasite::MessageReporter reporter() {
    return [this](const std::wstring& text, const std::wstring& caption) {
      messages.push_back(caption + L": " + text);
    };
  }
};

// Gives "name/code" for each country in list order, so one comparison checks names, codes and
// positions.
std::vector<std::wstring> names(const ClimaticDataLoader& l) {
  std::vector<std::wstring> out;
  for (const auto& c : l.Countries()) out.push_back(c.name + L"/" + c.code);
  return out;
}

TEST(ClimaticStart, ItalyFirstThenEveryFolderByName) {
  TempFolder program;
  country(program.path(), "it_IT");
  country(program.path(), "ZZ");
  country(program.path(), "DE");
  country(program.path(), "Citt\xC3\xA0");
  country(program.path(), "en_US", false, false);    // language data, no tables
  // A single table is not enough: this folder is attempted but adds no country.
  country(program.path(), "ONLY_CITIES", true, false);
  write_file(program.path() / "Data" / "FR", "a plain file named like a country");
  country(program.path(), "BAD");
  // Replaces the valid cities table with a row that is too short, while the towns table stays
  // good.
  write_file(program.path() / "Data" / "BAD" / "climaticCities.csv", "header\nshort,row\n");

  Shown shown;
  std::ostringstream log;
  ClimaticDataLoader loader(program.path(), shown.reporter(), &log);
  loader.LoadStartUpCountries();
  // Italy leads although "it_IT" sorts after the upper-case names. BAD, ONLY_CITIES and en_US are
  // attempted and leave no entry; FR is not a folder.
  EXPECT_EQ(names(loader), (std::vector<std::wstring>{L"Italia/IT", L"Citt\u00e0/Citt\u00e0", L"DE/DE", L"ZZ/ZZ"}));
  EXPECT_TRUE(shown.messages.empty()) << "other folders are silent";
  EXPECT_EQ(loader.Countries()[0].cities.size(), 1u);
  EXPECT_EQ(loader.LoadedFolders().count(L"ONLY_CITIES"), 1u) << "a failed folder counts as attempted";
  EXPECT_EQ(loader.LoadedFolders().count(L"FR"), 0u);

  // Both folders are already recorded, so neither call adds a country; only the one with report
  // set leaves a message.
  loader.LoadClimaticCountry(L"it_IT", L"Italia", L"IT", true);
  loader.LoadClimaticCountry(L"DE", L"DE", L"DE", false);
  EXPECT_EQ(shown.messages, std::vector<std::wstring>{L"Message: it_IT has alreaded been loaded"});
  EXPECT_EQ(loader.Countries().size(), 4u);
}

// Each row prepares the Italian folder differently and names the message expected. DE is always
// present and valid, which shows that trouble with Italy does not stop the scan. The scan meets
// "it_IT" again where it exists, and the single expected message proves that second meeting
// silent.
TEST(ClimaticStart, ItalianProblemsAreShownOnce) {
  const struct {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
    const wchar_t* message;  // empty: nothing shown
  } cases[] = {
      {"no Italian folder", [](const std::filesystem::path&) {}, L"Message: Can't find climatic data of country Italia"},
      {"only the cities table", [](const std::filesystem::path& p) { country(p, "it_IT", true, false); },
       L"Message: Can't find climatic data of country Italia"},
      {"malformed cities table",
       [](const std::filesystem::path& p) {
         // Both tables are written first, so the bad cities table is the only thing wrong. A
         // malformed table gives the "Error loading" text, a missing one "Can't find".
         country(p, "it_IT");
         write_file(p / "Data/it_IT/climaticCities.csv", "header\nC1,x,notanumber\n");
       },
       L"Message: Error loading climatic data of country Italia"},
      {"empty folder, as shipped", [](const std::filesystem::path& p) { country(p, "it_IT", false, false); }, L""},
  };
  for (const auto& c : cases) {
    TempFolder program;
    c.make(program.path());
    country(program.path(), "DE");
    Shown shown;
    std::ostringstream log;
    ClimaticDataLoader loader(program.path(), shown.reporter(), &log);
    loader.LoadStartUpCountries();
    // An empty expected text stands for no message at all, not for one message without text.
    EXPECT_EQ(shown.messages, std::wstring(c.message).empty() ? std::vector<std::wstring>{}
                                                              : std::vector<std::wstring>{c.message})
        << c.what;
    EXPECT_EQ(names(loader), std::vector<std::wstring>{L"DE/DE"}) << c.what;
    // The log line and the message exclude each other: the line must appear exactly in the row
    // where nothing is shown.
    EXPECT_EQ(log.str().find("No climatic data") != std::string::npos, std::wstring(c.message).empty()) << c.what;
  }

  TempFolder bare;  // no "Data" at all: Italy is still tried and reported
  Shown shown;
  // A null log is allowed. The quiet line is not reached here anyway, because "it_IT" is not a
  // directory.
  ClimaticDataLoader loader(bare.path(), shown.reporter(), nullptr);
  loader.LoadStartUpCountries();
  EXPECT_EQ(shown.messages.size(), 1u);
  EXPECT_TRUE(loader.Countries().empty());
}

}  // namespace
