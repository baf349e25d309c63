// Guards the check that keeps documents nested deep enough to overflow the
// toolkit's recursive XML reader (and document types, whose entities expand
// into elements the check cannot see) away from it, while every document
// the report editor writes and every shipped template passes.
#include "app/reports/report_document_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace Ombrelquasite {
namespace {

std::string nested(int levels, bool closed) {
  std::string s = "<?xml version=\"1.0\"?>";
  for (int i = 0; i < levels; ++i) s += "<paragraph a=\"1\">";
  if (closed)
    for (int i = 0; i < levels; ++i) s += "</paragraph>";
  return s;
}

TEST(ReportDocumentCheck, BoundsTheNesting) {
  EXPECT_EQ(check_report_document(nested(kReportDocumentDepthLimit, true)), "");
  EXPECT_EQ(check_report_document(nested(kReportDocumentDepthLimit + 1, true)),
            "the report document nests its elements deeper than 256 levels");
  // The file that crashed the program: elements opened and never closed.
  EXPECT_NE(check_report_document(nested(200000, false)), "");
  // Siblings and empty elements add no level; a closed element gives its level back.
  std::string wide = "<richtext>";
  for (int i = 0; i < 10000; ++i) wide += i % 2 ? "<text>x</text>" : "<image />";
  EXPECT_EQ(check_report_document(wide + "</richtext>"), "");
}

// Markup that holds '<' without opening an element, and what the check
// must not be fooled by: '>' and "/>" inside quoted attribute values.
TEST(ReportDocumentCheck, FollowsTheMarkupThatIsNoElement) {
  const std::string deep = nested(kReportDocumentDepthLimit, false);
  struct Case {
    const char* what;
    std::string tail;
    bool refused;
  };
  const Case cases[] = {
      {"comment", "<!-- <a><b> -->", false},
      {"cdata", "<![CDATA[<a><b>]]>", false},
      {"instruction", "<?pi <a> ?>", false},
      {"empty element", "<a/>", false},
      {"empty element with attributes", "<a x='1' />", false},
      {"quoted '>'", "<a x=\"1>\"/>", false},
      {"quoted \"/>\"", "<a x=\"/>\">", true},
      {"single-quoted \"/>\"", "<a x='/>'>", true},
      {"one more level", "<a>", true},
      {"unterminated tag", "<a x=\"1", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(!check_report_document(deep + c.tail).empty(), c.refused) << c.what;
}

TEST(ReportDocumentCheck, RefusesWhatOurWriterNeverWrites) {
  EXPECT_EQ(check_report_document("<!DOCTYPE r [<!ENTITY e \"<a><a><a>\">]><r>&e;</r>"),
            "the report document declares a document type");
  EXPECT_EQ(check_report_document(std::string("<\0r\0>\0", 6)), "the report document is not UTF-8 text");
  std::string big(kReportDocumentSizeLimit + 1, ' ');
  EXPECT_EQ(check_report_document(big), "the report document is larger than 64 MiB");
  big.pop_back();
  EXPECT_EQ(check_report_document(big), "");
  EXPECT_EQ(check_report_document(""), "");
}

TEST(ReportDocumentCheck, PassesEveryShippedTemplate) {
  int seen = 0;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(std::string(ombrel_test_paths::source_dir) + "/data/reports")) {
    if (entry.path().extension() != ".xml") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string document((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(check_report_document(document), "") << entry.path();
    ++seen;
  }
  EXPECT_GT(seen, 0);
}

}  // namespace
}  // namespace Ombrelquasite
