/*
 * Checks the wide path conversions against exact UTF-8 bytes, a table of extensions, and a real
 * file written and read under an accented folder.
 */
#include "engine/core/wide_path.h"

#include <fstream>

#include <gtest/gtest.h>

namespace {

TEST(WidePath, NamesOutsideAsciiRoundTrip) {
  const std::wstring wide = L"/tmp/Donn\u00e9es/\u0160koda \u20ac/pr\u00f6ject.kdn";
  const std::filesystem::path p = ci::path_from_wide(wide);
  // The literal is broken after \xa9 because a hex escape takes in every hex digit that follows,
  // and the "e" of "es" is one.
  EXPECT_EQ(p.string(), "/tmp/Donn\xc3\xa9" "es/\xc5\xa0koda \xe2\x82\xac/pr\xc3\xb6ject.kdn");
  EXPECT_EQ(ci::wide_from_path(p), wide);
  EXPECT_EQ(ci::wide_file_name(wide), L"pr\u00f6ject.kdn");
  EXPECT_EQ(ci::wide_extension(wide), L".kdn");
}

TEST(WidePath, Extensions) {
  // Only the last dot of the last component counts: "/x.d/a" has no extension, and "/x/a." has a
  // lone dot.
  const struct {
    const wchar_t* path;
    const wchar_t* extension;
  } cases[] = {
      {L"a.kdn", L".kdn"}, {L"/x/a.b.KDP", L".KDP"}, {L"/x.d/a", L""}, {L"/x/.hidden", L""}, {L"/x/a.", L"."},
  };
  for (const auto& c : cases) EXPECT_EQ(ci::wide_extension(c.path), c.extension) << c.path;
}

TEST(WidePath, FileWithAccentedFolderIsWrittenAndRead) {
  const auto folder = std::filesystem::temp_directory_path() / "Donn\xc3\xa9" "es-wide-path";
  std::filesystem::create_directories(folder);
  const std::wstring file = ci::wide_from_path(folder) + L"/caf\u00e9.txt";
  { std::ofstream(ci::path_from_wide(file)) << "ok"; }
  std::string read;
  std::ifstream(ci::path_from_wide(file)) >> read;
  EXPECT_EQ(read, "ok");
  std::filesystem::remove_all(folder);
}

}  // namespace
