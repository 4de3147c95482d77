#include "book/clip_text.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "book/ascii_text.h"
#include "book/book_bytes.h"
#include "book/book_files.h"
#include "book/character_references.h"
#include "book/daisy3_text.h"
#include "book/unicode_bom.h"

namespace {

// The few documents a stretch of clips moves between; most books keep one at a time.
constexpr std::size_t kKeptDocuments = 4;
// Nodes one text may visit, entity references followed: bounds a text built of nested
// entities that expand to nothing, which the output bound alone would not.
constexpr std::size_t kMaxVisitedNodes = 1u << 20;
constexpr int kMaxEntityDepth = 8;

// A book file is outside input: it names no resource that is ever fetched.
xmlParserInputPtr RefuseExternalEntity(const char*, const char*, xmlParserCtxtPtr) {
  return nullptr;
}

void PrepareParser() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    xmlSetExternalEntityLoader(RefuseExternalEntity);
  });
}

struct DocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

std::string_view NameOf(const xmlChar* name) {
  return name ? std::string_view(reinterpret_cast<const char*>(name)) : std::string_view();
}

bool IsNamed(const xmlNode* node, std::string_view name) {
  return EqualsIgnoringAsciiCase(NameOf(node->name), name);
}

// Elements whose text runs on with the text around them; any other element stands apart.
bool IsInline(const xmlNode* element) {
  static constexpr std::string_view kInline[] = {
      "a",  "abbr", "acronym", "b",    "bdo",  "big",     "cite",    "code",   "dfn",    "em",  "font",
      "i",  "kbd",  "q",       "s",    "samp", "small",   "span",    "strike", "strong", "sub", "sup",
      "tt", "u",    "var",     "sent", "w",    "noteref", "annoref", "lic",    "mark",   "ins", "del"};
  for (std::string_view name : kInline)
    if (IsNamed(element, name)) return true;
  return false;
}

bool IsHidden(const xmlNode* element) {
  return IsNamed(element, "script") || IsNamed(element, "style");
}

// The display text of a subtree, bounded in its output and in the nodes it visits.
class TextCollector {
 public:
  std::string Collect(const xmlNode* element) {
    Visit(element->children, 0);
    TrimCollapsed(&text);
    return std::move(text);
  }

 private:
  void Append(std::string_view part) {
    if (!full) full = !AppendCollapsed(part, &text);
  }

  void Visit(const xmlNode* node, int entityDepth) {
    for (; node && !full; node = node->next) {
      if (++visited > kMaxVisitedNodes) {
        full = true;
        return;
      }
      switch (node->type) {
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
          Append(NameOf(node->content));
          break;
        case XML_ELEMENT_NODE:
          if (IsHidden(node)) break;
          if (IsInline(node)) {
            Visit(node->children, entityDepth);
          } else {
            Append(" ");
            Visit(node->children, entityDepth);
            Append(" ");
          }
          break;
        case XML_ENTITY_REF_NODE:
          VisitEntity(node, entityDepth);
          break;
        default:
          break;
      }
    }
  }

  // An entity the document declares inside itself is read in; an external one is never
  // loaded and shows nothing; an undeclared name is read as HTML's entity of that name,
  // which XHTML's DTDs declare.
  void VisitEntity(const xmlNode* reference, int entityDepth) {
    const xmlEntity* entity = reinterpret_cast<const xmlEntity*>(reference->children);
    if (!entity) entity = xmlGetDocEntity(reference->doc, reference->name);
    if (!entity) {
      const std::string written = "&" + std::string(NameOf(reference->name)) + ";";
      const std::string decoded = DecodeHtmlReferences(written);
      if (decoded != written) Append(decoded);
      return;
    }
    if (entity->etype == XML_INTERNAL_GENERAL_ENTITY && entityDepth < kMaxEntityDepth)
      Visit(entity->children, entityDepth + 1);
  }

  std::string text;
  std::size_t visited = 0;
  bool full = false;
};

std::string_view IdOf(const xmlNode* element) {
  for (const xmlAttr* attribute = element->properties; attribute; attribute = attribute->next) {
    if (NameOf(attribute->name) != "id" || !attribute->children) continue;
    const xmlNode* value = attribute->children;
    if (value->type == XML_TEXT_NODE && !value->next) return NameOf(value->content);
  }
  return {};
}

}  // namespace

struct ClipTextReader::Document {
  std::string path;
  std::unique_ptr<xmlDoc, DocFree> doc;  // null when the file could not be read or parsed
  // Each id to its first element: a book of 50,000 sentences is walked once, not per clip.
  std::unordered_map<std::string_view, const xmlNode*> elements;

  void Index(const xmlNode* node) {
    // Iterative: a deeply nested document must not exhaust the stack.
    while (node) {
      if (node->type == XML_ELEMENT_NODE) {
        if (std::string_view id = IdOf(node); !id.empty()) elements.emplace(id, node);
        if (node->children) {
          node = node->children;
          continue;
        }
      }
      while (node && !node->next) {
        node = node->parent;
        if (node && (node->type == XML_DOCUMENT_NODE || node->type == XML_HTML_DOCUMENT_NODE)) node = nullptr;
      }
      if (node) node = node->next;
    }
  }
};

namespace {

// The parsed document, or none. A file with a byte-order mark reaches the parser as
// UTF-8 (book_bytes.h), whatever its declaration says.
std::unique_ptr<xmlDoc, DocFree> Parse(const std::string& path) {
  std::optional<std::string> text = ReadBookText(path);
  static_assert(kMaxBookFileBytes <= INT_MAX, "the parsers take an int size");
  if (!text) return nullptr;
  const char* encoding = nullptr;
  std::string_view bytes = *text;
  if (HasUnicodeBom(bytes)) {
    bytes.remove_prefix(3);
    encoding = "UTF-8";
  }
  const int size = static_cast<int>(bytes.size());
  PrepareParser();
  if (EndsWithIgnoringAsciiCase(path, ".xml")) {
    int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    if (encoding) options |= XML_PARSE_IGNORE_ENC;
    return std::unique_ptr<xmlDoc, DocFree>(xmlReadMemory(bytes.data(), size, nullptr, encoding, options));
  }
  int options = HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING;
  if (encoding) options |= HTML_PARSE_IGNORE_ENC;
  return std::unique_ptr<xmlDoc, DocFree>(htmlReadMemory(bytes.data(), size, nullptr, encoding, options));
}

}  // namespace

ClipTextReader::ClipTextReader(std::string folder) : bookFolder(std::move(folder)) {}

ClipTextReader::~ClipTextReader() = default;

const ClipTextReader::Document& ClipTextReader::DocumentAt(const std::string& path) {
  for (auto kept = documents.begin(); kept != documents.end(); ++kept) {
    if ((*kept)->path != path) continue;
    documents.splice(documents.begin(), documents, kept);
    return *documents.front();
  }
  auto document = std::make_unique<Document>();
  document->path = path;
  document->doc = Parse(path);
  ++parsed;
  if (document->doc) document->Index(xmlDocGetRootElement(document->doc.get()));
  documents.push_front(std::move(document));
  if (documents.size() > kKeptDocuments) documents.pop_back();
  return *documents.front();
}

std::optional<std::string> ClipTextReader::TextOf(std::string_view link, std::string_view from) {
  std::string fragment;
  const std::string local = Daisy3LinkPath(link, &fragment);
  if (fragment.empty()) return std::nullopt;
  std::optional<std::string> path = ConfineBookLink(bookFolder, local, from);
  if (!path) return std::nullopt;
  const Document& document = DocumentAt(*path);
  auto element = document.elements.find(fragment);
  if (element == document.elements.end()) return std::nullopt;
  return TextCollector().Collect(element->second);
}
