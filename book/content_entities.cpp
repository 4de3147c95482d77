/*
 * Walks the tree under an entity reference and hands its text to the sink in document order.
 * Expand keeps its own stack of levels instead of recursing; follow decides for each reference
 * whether it gives text at once, opens a new level or shows nothing. The visit and byte counts
 * belong to the expander, so they add up over all calls for a document.
 */
#include "book/content_entities.h"

#include <string>
#include <vector>

#include "book/character_references.h"
#include "book/content_elements.h"
#include "book/content_parsing.h"

namespace {

constexpr int kMaxEntityDepth = 8;
// A document's references together: far beyond what any real book declares.
constexpr std::size_t kMaxEntityVisits = 1u << 20;
constexpr std::size_t kMaxEntityBytes = 8u << 20;

const xmlEntity* EntityOf(const xmlNode* reference) {
  // libxml2 may hang the declaration under the reference node itself; otherwise it is looked up by
  // name in the document.
  if (reference->children && reference->children->type == XML_ENTITY_DECL)
    return reinterpret_cast<const xmlEntity*>(reference->children);
  return reference->doc ? xmlGetDocEntity(reference->doc, reference->name) : nullptr;
}

}  // namespace

void EntityExpander::Expand(const xmlNode* reference, const std::function<bool(std::string_view)>& sink) {
  struct Level {
    const xmlNode* next;
    int depth;  // of entities
  };
  std::vector<Level> levels;
  auto follow = [&](const xmlNode* ref, int depth) {
    const xmlEntity* entity = EntityOf(ref);
    if (!entity) {
      const std::string written = "&" + std::string(XmlText(ref->name)) + ";";
      const std::string decoded = DecodeHtmlReferences(written);
      // A name that decoding leaves unchanged is unknown: it shows nothing, and true lets the
      // reading go on.
      return decoded == written || sink(decoded);
    }
    if (entity->etype == XML_INTERNAL_PREDEFINED_ENTITY) return sink(XmlText(entity->content));
    // A reference met at depth 8 opens no level and is passed over, which also ends an entity that
    // refers to itself.
    if (entity->etype == XML_INTERNAL_GENERAL_ENTITY && depth < kMaxEntityDepth)
      levels.push_back(Level{entity->children, depth + 1});
    return true;
  };
  if (!follow(reference, 0)) return;
  while (!levels.empty()) {
    Level& level = levels.back();
    const xmlNode* node = level.next;
    if (!node) {
      levels.pop_back();
      continue;
    }
    // Advance and copy depth before anything is pushed: a push may move the vector's storage and
    // leave level dangling.
    level.next = node->next;
    const int depth = level.depth;
    if (++visits > kMaxEntityVisits) return;
    switch (node->type) {
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE: {
        const std::string_view text = XmlText(node->content);
        bytes += text.size();
        if (bytes > kMaxEntityBytes || !sink(text)) return;
        break;
      }
      case XML_ELEMENT_NODE:
        // An element keeps the depth of its parent, since only entities count towards the limit.
        if (KindOf(XmlText(node->name)).role != ElementRole::Hidden)
          levels.push_back(Level{node->children, depth});
        break;
      case XML_ENTITY_REF_NODE:
        if (!follow(node, depth)) return;
        break;
      default:
        break;
    }
  }
}
