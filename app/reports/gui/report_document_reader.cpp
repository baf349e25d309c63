#include "app/reports/gui/report_document_reader.h"

#include <expat.h>

#include <wx/richtext/richtextbuffer.h>
#include <wx/richtext/richtextxml.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Ombrelquasite {
namespace {

bool white_only(std::string_view text) {
  for (const char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  return true;
}

// The tree the toolkit's XML document would hold, built as it builds it:
// elements with their attributes, text nodes (a text that begins with
// blanks only is left out until something else comes, as there), CDATA
// sections; comments and processing instructions end a text and are left
// out (the rich-text import skips them). A text's pieces are gathered in
// `text` and given to their node once, when the text ends.
class TreeBuilder {
 public:
  explicit TreeBuilder(wxXmlNode* document) { open_.push_back({document, nullptr}); }

  void StartElement(const char* name, const char** attributes) {
    EndText();
    auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, wxString::FromUTF8Unchecked(name));
    for (const char** a = attributes; *a; a += 2)
      node->AddAttribute(wxString::FromUTF8Unchecked(a[0]), wxString::FromUTF8Unchecked(a[1]));
    Append(node);
    open_.push_back({node, nullptr});
  }
  void EndElement() {
    EndText();
    if (open_.size() > 1) open_.pop_back();
  }
  void Characters(const char* s, int length) {
    const std::string_view piece(s, static_cast<std::size_t>(length));
    if (!textNode_) {
      if (white_only(piece)) return;
      textNode_ = new wxXmlNode(wxXML_TEXT_NODE, wxS("text"));
      Append(textNode_);
    }
    text_.append(piece);
  }
  void StartCdata() {
    EndText();
    textNode_ = new wxXmlNode(wxXML_CDATA_SECTION_NODE, wxS("cdata"));
    Append(textNode_);
  }
  void EndOther() { EndText(); }

 private:
  struct Open {
    wxXmlNode* node;
    wxXmlNode* last;  // its last child, where the next one goes
  };
  void Append(wxXmlNode* node) {
    Open& parent = open_.back();
    parent.node->InsertChildAfter(node, parent.last);
    parent.last = node;
  }
  void EndText() {
    if (!textNode_) return;
    textNode_->SetContent(wxString::FromUTF8Unchecked(text_.data(), text_.size()));
    textNode_ = nullptr;
    text_.clear();
  }

  std::vector<Open> open_;
  wxXmlNode* textNode_ = nullptr;
  std::string text_;
};

extern "C" {
static void on_start(void* user, const XML_Char* name, const XML_Char** attributes) {
  static_cast<TreeBuilder*>(user)->StartElement(name, attributes);
}
static void on_end(void* user, const XML_Char*) { static_cast<TreeBuilder*>(user)->EndElement(); }
static void on_characters(void* user, const XML_Char* s, int length) {
  static_cast<TreeBuilder*>(user)->Characters(s, length);
}
static void on_cdata_start(void* user) { static_cast<TreeBuilder*>(user)->StartCdata(); }
static void on_cdata_end(void* user) { static_cast<TreeBuilder*>(user)->EndOther(); }
static void on_comment(void* user, const XML_Char*) { static_cast<TreeBuilder*>(user)->EndOther(); }
static void on_instruction(void* user, const XML_Char*, const XML_Char*) {
  static_cast<TreeBuilder*>(user)->EndOther();
}
}

// The document's tree under a document node; null when the parser refused it.
std::unique_ptr<wxXmlNode> parse(std::string_view document) {
  auto root = std::make_unique<wxXmlNode>(wxXML_DOCUMENT_NODE, wxEmptyString);
  TreeBuilder builder(root.get());
  const std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreate(nullptr), XML_ParserFree);
  if (!parser) return nullptr;
  XML_SetUserData(parser.get(), &builder);
  XML_SetElementHandler(parser.get(), on_start, on_end);
  XML_SetCharacterDataHandler(parser.get(), on_characters);
  XML_SetCdataSectionHandler(parser.get(), on_cdata_start, on_cdata_end);
  XML_SetCommentHandler(parser.get(), on_comment);
  XML_SetProcessingInstructionHandler(parser.get(), on_instruction);
  // Fed in pieces the parser's int length can hold.
  constexpr std::size_t kPiece = std::size_t(1) << 24;
  std::size_t at = 0;
  do {
    const std::size_t n = std::min(kPiece, document.size() - at);
    const bool last = at + n == document.size();
    if (XML_Parse(parser.get(), document.data() + at, static_cast<int>(n), last) != XML_STATUS_OK) return nullptr;
    at += n;
  } while (at < document.size());
  builder.EndOther();
  return root;
}

// The document's first element, as the toolkit's document calls its root.
wxXmlNode* root_element(wxXmlNode* document) {
  for (wxXmlNode* n = document->GetChildren(); n; n = n->GetNext())
    if (n->GetType() == wxXML_ELEMENT_NODE) return n;
  return nullptr;
}

}  // namespace

bool load_report_document(wxRichTextBuffer& buffer, std::string_view document) {
  auto* handler = dynamic_cast<wxRichTextXMLHandler*>(wxRichTextBuffer::FindHandler(wxRICHTEXT_TYPE_XML));
  if (!handler) return false;
  // What the buffer's own load from a stream does around the handler's.
  buffer.SetDefaultStyle(wxRichTextAttr());
  handler->SetFlags(buffer.GetHandlerFlags());
  handler->GetHelper().SetFlags(handler->GetFlags());
  buffer.ResetAndClearCommands();
  buffer.Clear();
  bool success = false;
  if (const std::unique_ptr<wxXmlNode> tree = parse(document)) {
    wxXmlNode* root = root_element(tree.get());
    if (root && root->GetName() == wxS("richtext")) {
      success = true;
      for (wxXmlNode* child = root->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() != wxS("richtext-version"))
          handler->ImportXML(&buffer, &buffer, child);
    }
  } else {
    buffer.ResetAndClearCommands();
  }
  buffer.UpdateRanges();
  buffer.Invalidate(wxRICHTEXT_ALL);
  return success;
}

}  // namespace Ombrelquasite
