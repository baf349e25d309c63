// Guards how table lines become fields: quoted fields keep their commas and
// doubled quotes, unquoted files (stray quotes and blanks around fields) read
// as they always did, and a quote that never closes falls back to the
// unquoted rule instead of swallowing the line.
#include "engine/core/csv_record.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using Fields = std::vector<std::string>;

TEST(CsvRecord, QuotedAndUnquotedFields) {
  const struct {
    const char* line;
    Fields fields;
  } cases[] = {
      {"Wall, 20, 0.13", {"Wall", "20", "0.13"}},
      {" \"Wall\" ,\"20\" , \" 0.13 \"\r", {"Wall", "20", " 0.13 "}},
      {"\"Brick, \"\"solid\"\"\",0.7", {"Brick, \"solid\"", "0.7"}},
      {"\"\",x", {"", "x"}},
      {"\"a\"b ,c", {"ab", "c"}},
      {"Brick \"red\",1", {"Brick \"red", "1"}},
      {"\"unclosed, 20", {"unclosed", "20"}},
      {"a,,b,", {"a", "", "b", ""}},
      {"", {""}},
      {"  ", {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(ci::split_csv_record(c.line), c.fields) << c.line;
}

TEST(CsvRecord, ReadsOneLineAtATimeUntilTheEnd) {
  std::istringstream in("a,1\r\n\nlast,\"x,y\"");
  Fields f{"untouched"};
  ASSERT_TRUE(ci::read_csv_record(in, f));
  EXPECT_EQ(f, (Fields{"a", "1"}));
  ASSERT_TRUE(ci::read_csv_record(in, f));
  EXPECT_EQ(f, (Fields{""}));
  ASSERT_TRUE(ci::read_csv_record(in, f));
  EXPECT_EQ(f, (Fields{"last", "x,y"}));
  EXPECT_FALSE(ci::read_csv_record(in, f));
  EXPECT_EQ(f, (Fields{"last", "x,y"}));
}

}  // namespace
