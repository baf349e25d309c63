// Guards the reading of report documents: a long text run (or picture) took
// time growing with the square of its length in the toolkit's own reader
// (477 s for 20 MB). The reader that replaces it must give the very buffer
// the toolkit's gave, for the shipped templates and for the forms a document
// can take (entities, CDATA, comments, blank runs, quoted blanks, symbols,
// properties, pictures), and refuse what the toolkit's refuses.
#include "app/reports/gui/report_document_reader.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/richtext/richtextxml.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "widgets/wx/testing/gui_test_environment.h"

namespace {

namespace fs = std::filesystem;
using Ombrelquasite::load_report_document;

void ensure_xml_handler() {
  if (!wxRichTextBuffer::FindHandler(wxRICHTEXT_TYPE_XML)) wxRichTextBuffer::AddHandler(new wxRichTextXMLHandler);
}

std::string saved(wxRichTextBuffer& buffer) {
  wxMemoryOutputStream out;
  EXPECT_TRUE(buffer.SaveFile(out, wxRICHTEXT_TYPE_XML));
  std::string bytes(out.GetSize(), '\0');
  out.CopyTo(bytes.data(), bytes.size());
  return bytes;
}

// The toolkit's own reading of the document, saved again.
std::string toolkit_reading(const std::string& document, bool* loaded = nullptr) {
  wxRichTextBuffer buffer;
  wxMemoryInputStream in(document.data(), document.size());
  const wxLogNull quiet;
  const bool ok = buffer.LoadFile(in, wxRICHTEXT_TYPE_XML);
  if (loaded) *loaded = ok;
  return saved(buffer);
}

std::string our_reading(const std::string& document, bool* loaded = nullptr) {
  wxRichTextBuffer buffer;
  const bool ok = load_report_document(buffer, document);
  if (loaded) *loaded = ok;
  return saved(buffer);
}

std::string document_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const char kHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<richtext version=\"1.0.0.0\" xmlns=\"http://www.wxwidgets.org\">\n"
    "  <paragraphlayout textcolor=\"#000000\" fontpointsize=\"12\" fontface=\"Arial\">\n";
const char kTail[] = "\n  </paragraphlayout>\n</richtext>\n";

std::string document(const std::string& paragraphs) { return kHead + paragraphs + kTail; }

// A document the toolkit writes for a picture (its bytes in hexadecimal).
std::string picture_document() {
  wxRichTextBuffer buffer;
  wxImage image(3, 2);
  image.SetRGB(1, 1, 200, 10, 10);
  buffer.AddImage(image);
  buffer.AddParagraph(wxS("under the picture"));
  return saved(buffer);
}

TEST(ReportDocumentReader, GivesTheToolkitsBuffer) {
  ensure_xml_handler();
  std::vector<std::pair<std::string, std::string>> cases;
  for (const char* language : {"en_US", "it_IT"})
    for (const auto& entry : fs::directory_iterator(fs::path(OMBREL_SOURCE_DIR) / "data/reports" / language))
      cases.emplace_back(entry.path().string(), document_file(entry.path()));
  ASSERT_GE(cases.size(), 10u);
  const std::pair<const char*, std::string> forms[] = {
      {"entities and letters", document("<paragraph><text>a &amp; b &lt;tag&gt; &#233;t&#xE9; citt\xC3\xA0</text></paragraph>")},
      {"quoted blanks", document("<paragraph><text>\"  both ends  \"</text><text fontweight=\"92\">\"x \"</text></paragraph>")},
      {"blank runs between elements", document("<paragraph>\n   \n<text>one</text>\n  <text>two</text>  </paragraph>")},
      {"text after blanks", document("<paragraph><text>   \n  after blanks</text></paragraph>")},
      {"CDATA beside text", document("<paragraph><text>before<![CDATA[ <raw> & ]]>after</text></paragraph>")},
      {"comment and instruction in a run", document("<paragraph><text>ab<!-- note -->cd<?pi data?>ef</text></paragraph>")},
      {"blank after a comment", document("<paragraph><text>ab<!-- note -->   </text></paragraph>")},
      {"symbol", document("<paragraph><text>x</text><symbol>937</symbol></paragraph>")},
      {"properties before text",
       document("<paragraph><text><properties><property name=\"k\" type=\"string\" value=\"v\"/></properties>\n"
                "   body</text></paragraph>")},
      {"line ends in a run", document("<paragraph><text>first\nsecond\r\nthird\n</text></paragraph>")},
      {"picture", picture_document()},
      {"empty layout", document("")},
  };
  for (const auto& [name, bytes] : forms) cases.emplace_back(name, bytes);
  for (const auto& [name, bytes] : cases) {
    bool toolkitLoaded = false, ourLoaded = false;
    const std::string expected = toolkit_reading(bytes, &toolkitLoaded);
    EXPECT_EQ(our_reading(bytes, &ourLoaded), expected) << name;
    EXPECT_TRUE(toolkitLoaded) << name;
    EXPECT_EQ(ourLoaded, toolkitLoaded) << name;
  }
}

// What the toolkit refuses is refused, and leaves the buffer empty (an
// earlier content does not stay under a refused document).
TEST(ReportDocumentReader, RefusesWhatTheToolkitRefuses) {
  ensure_xml_handler();
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"no XML", "plain text, no markup"},
      {"cut short", document("<paragraph><text>open").substr(0, 200)},
      {"another root", "<?xml version=\"1.0\"?><report><paragraph/></report>"},
      {"two roots", document("") + "<richtext/>"},
  };
  for (const auto& [name, bytes] : cases) {
    bool toolkitLoaded = true;
    toolkit_reading(bytes, &toolkitLoaded);
    EXPECT_FALSE(toolkitLoaded) << name;
    wxRichTextBuffer buffer;
    buffer.AddParagraph(wxS("earlier content"));
    EXPECT_FALSE(load_report_document(buffer, bytes)) << name;
    EXPECT_EQ(buffer.GetText(), wxString()) << name;
  }
}

// A run of several megabytes comes through whole, letter for letter (its
// time is measured in bench/gui_report_document_bench.cpp).
TEST(ReportDocumentReader, LongRunsComeThroughWhole) {
  ensure_xml_handler();
  std::string run;
  for (int i = 0; run.size() < (std::size_t(3) << 20); ++i) run += "word" + std::to_string(i) + " &amp; \xC3\xA8 ";
  wxRichTextBuffer buffer;
  ASSERT_TRUE(load_report_document(buffer, document("<paragraph><text>" + run + "</text></paragraph>")));
  std::string expected;
  for (std::size_t at = 0; at < run.size();) {
    const std::size_t amp = run.find("&amp;", at);
    expected.append(run, at, amp == std::string::npos ? std::string::npos : amp - at);
    if (amp == std::string::npos) break;
    expected += '&';
    at = amp + 5;
  }
  std::string got = buffer.GetText().utf8_string();
  if (!got.empty() && got.back() == '\n') got.pop_back();  // the paragraph's end
  EXPECT_EQ(got, expected);
}

}  // namespace
