/*
 * Finds a heading's text by scanning the tags of one SMIL file in order. The file and starting id
 * come from the node's range when it has a spine, else from smilRef with no id.
 */
#include "book/section_text_link.h"

#include <optional>
#include <string_view>

#include "book/book_bytes.h"
#include "book/book_files.h"
#include "book/character_references.h"
#include "book/markup_tokenizer.h"
#include "book/text_link.h"

std::optional<std::string> FirstTextLinkFrom(std::string_view smil, std::string_view fragment) {
  MarkupTokenizer tokenizer(smil);
  MarkupToken token;
  bool reached = fragment.empty();
  while (tokenizer.Next(&token)) {
    if (token.kind != MarkupTokenKind::StartTag) continue;
    // Stays true once set, so the text may be the matching element itself or any later one, even
    // outside it.
    if (!reached) reached = token.Attribute("id").value_or(std::string_view()) == fragment;
    if (reached && token.NameIs("text")) {
      // A text without src still ends the search with a value, so SectionTextLink does not scan
      // again.
      return DecodeXmlReferences(token.Attribute("src").value_or(std::string_view()));
    }
  }
  return std::nullopt;
}

std::string SectionTextLink(const SectionNode& node, const std::string& textFolder) {
  std::string path = node.smilRef;
  std::string fragment;
  if (node.range && node.range->spine) {
    const SmilSpine& spine = *node.range->spine;
    // A file index outside the spine gives an empty link, with no return to smilRef.
    if (node.range->begin.file >= spine.files.size()) return {};
    path = spine.files[node.range->begin.file];
    fragment = node.range->begin.fragment;
  }
  if (path.empty()) return {};
  const std::optional<std::string> smil = ReadBookText(path);
  if (!smil) return {};
  std::optional<std::string> written = FirstTextLinkFrom(*smil, fragment);
  // A fragment no element has stands for the file's beginning, as the range reading takes it.
  if (!written && !fragment.empty()) written = FirstTextLinkFrom(*smil, {});
  if (!written) return {};
  return BookTextLink(*written, FolderInside(textFolder, path));
}
