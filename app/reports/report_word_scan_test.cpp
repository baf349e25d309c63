#include "app/reports/report_word_scan.h"

#include <gtest/gtest.h>

#include <map>

namespace Ombrelquasite {
namespace {

// A document as plain text; known tags are replaced by their content, any
// other by "-", the way generation does it.
struct Document {
  std::wstring text;
  std::map<std::wstring, std::wstring> tags;
  std::vector<std::wstring> seen;

  int Scan() {
    const std::wstring snapshot = text;
    return scan_report_text(snapshot, [this](long from, long to, const std::wstring& tag) {
      seen.push_back(tag);
      const auto it = tags.find(tag);
      const std::wstring content = it == tags.end() ? L"-" : it->second;
      text.replace(from, to - from, content);
      return from + static_cast<long>(content.size());
    });
  }
};

// Generation's reading of templates: which texts are tags, what they name,
// what the report reads afterwards.
TEST(ReportWordScan, ReplacesTagsAsWritten) {
  struct Case {
    const wchar_t* name;
    const wchar_t* text;
    std::vector<std::wstring> seen;
    const wchar_t* report;
  };
  const std::map<std::wstring, std::wstring> tags = {
      {L"Temperatures_view?width=800", L"[picture]"}, {L"a", L"A"}, {L"b", L"B"}, {L"a<b", L"AB"},
      {L"project_name", L"Wall"}};
  const Case cases[] = {
      {L"picture between words", L"x <Temperatures_view?width=800> y", {L"Temperatures_view?width=800"},
       L"x [picture] y"},
      {L"unknown tag", L"value <nothing> here", {L"nothing"}, L"value - here"},
      {L"blank after <", L"1 < a> 2", {}, L"1 < a> 2"},
      {L"blank inside", L"<a b>", {}, L"<a b>"},
      {L"cut by a paragraph end", L"see <project\n_name> now", {L"project_name"}, L"see Wall now"},
      {L"cut by a line break", L"<proj\x1d" L"ect_name>", {L"project_name"}, L"Wall"},
      {L"adjacent", L"<a><b>", {L"a", L"b"}, L"AB"},
      {L"second < inside", L"<a<b>", {L"a<b"}, L"AB"},
      {L"never closed", L"<a and more", {}, L"<a and more"},
      {L"empty tag", L"x<>y", {L""}, L"x-y"},
      {L"a picture breaks a tag", L"<a\xfffc>", {}, L"<a\xfffc>"},
      {L"plain text", L"no tags at all", {}, L"no tags at all"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document doc{c.text, tags, {}};
    EXPECT_EQ(doc.Scan(), static_cast<int>(c.seen.size()));
    EXPECT_EQ(doc.seen, c.seen);
    EXPECT_EQ(doc.text, c.report);
  }
}

// Content a tag inserts is never read again, even when it looks like a tag,
// and the scan always moves on (a replacement giving back its own tag text
// cannot make it loop).
TEST(ReportWordScan, InsertedContentIsNotRescanned) {
  Document doc{L"<a> <b> <a>", {{L"a", L"<a>"}, {L"b", L"<b><b>"}}, {}};
  EXPECT_EQ(doc.Scan(), 3);
  EXPECT_EQ(doc.text, L"<a> <b><b> <a>");
  EXPECT_EQ(doc.seen, (std::vector<std::wstring>{L"a", L"b", L"a"}));
}

// A replacer that writes nothing (a tag that deletes its text and fails)
// still lets the scan reach the end with correct positions.
TEST(ReportWordScan, EmptyReplacementsKeepPositions) {
  Document doc{L"1<a>2<b>3", {{L"a", L""}, {L"b", L"bee"}}, {}};
  EXPECT_EQ(doc.Scan(), 2);
  EXPECT_EQ(doc.text, L"12bee3");
}

TEST(ReportWordScan, FindGivesTheRangeFromOpenToClose) {
  const auto tag = find_report_tag(L"ab <c\nd> e", 0);
  ASSERT_TRUE(tag);
  EXPECT_EQ(tag->from, 3u);
  EXPECT_EQ(tag->to, 8u);
  EXPECT_EQ(tag->text, L"cd");
  EXPECT_FALSE(find_report_tag(L"ab <c\nd> e", 4));
}

// Generation's own arguments: only the value "yes" turns them on, the last
// one wins, the tag's own arguments are left alone.
TEST(ReportWordScan, PresenceArguments) {
  const std::pair<const wchar_t*, std::pair<bool, bool>> cases[] = {
      {L"sim2|psi", {false, false}},
      {L"sim2|psi?optional=yes", {true, false}},
      {L"sim2|psi?f=2:optional=yes:hidden=yes", {true, true}},
      {L"sim2|psi?optional=no", {false, false}},
      {L"sim2|psi?optional=yes:optional=no", {false, false}},
      {L"sim2|psi?optional", {false, false}},
  };
  for (const auto& [text, expected] : cases) {
    const ReportTagPresence p = read_tag_presence(text);
    EXPECT_EQ(std::make_pair(p.optional, p.hidden), expected) << std::wstring(text);
  }
}

}  // namespace
}  // namespace Ombrelquasite
