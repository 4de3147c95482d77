/*
 * Gathers the text links of a heading's range, one list for each spine file. ReadRangeTextLinks
 * walks the files from the range's begin to its end and hands each file's bytes to
 * TextLinksBetween, with a fragment only where the range starts or stops inside that file.
 * TextLinksBetween collects the links in one pass, notes the positions of the two ids, then cuts
 * the list to them.
 */
#include "book/daisy3_text_links.h"

#include <cstddef>
#include <optional>

#include "book/book_bytes.h"
#include "book/book_files.h"
#include "book/character_references.h"
#include "book/markup_tokenizer.h"

std::vector<std::string> TextLinksBetween(std::string_view smil, std::string_view beginId,
                                          std::string_view endId) {
  std::vector<std::string> links;
  std::optional<std::size_t> first;
  std::optional<std::size_t> last;
  // The number of texts before each open par, innermost last.
  std::vector<std::size_t> pars;
  MarkupTokenizer tokenizer(smil);
  MarkupToken token;
  while (tokenizer.Next(&token)) {
    if (token.kind == MarkupTokenKind::EndTag) {
      if (token.NameIs("par") && !pars.empty()) pars.pop_back();
      continue;
    }
    if (token.kind != MarkupTokenKind::StartTag) continue;
    const bool par = token.NameIs("par");
    // Pushed before the id is looked at, so a par's own id gets the same position as an id inside
    // it.
    if (par) pars.push_back(links.size());
    const std::optional<std::string_view> id = token.Attribute("id");
    if (id && !id->empty()) {
      const std::size_t at = pars.empty() ? links.size() : pars.back();
      if (!first && *id == beginId) first = at;
      if (!last && *id == endId) last = at;
    }
    // No end tag follows a self-closing par; left open, it would pull later ids back to its
    // position.
    if (par && token.selfClosing) pars.pop_back();
    // Added after its id was noted: a text outside a par is kept as the begin and left out as the
    // end.
    if (token.NameIs("text"))
      links.push_back(DecodeXmlReferences(token.Attribute("src").value_or(std::string_view())));
  }
  const std::size_t begin = first.value_or(0);
  std::size_t end = last.value_or(links.size());
  if (end < begin) end = links.size();
  // The tail goes first, while begin still counts from the front.
  links.erase(links.begin() + static_cast<std::ptrdiff_t>(end), links.end());
  links.erase(links.begin(), links.begin() + static_cast<std::ptrdiff_t>(begin));
  return links;
}

std::vector<FileTextLinks> ReadRangeTextLinks(const SmilRange& range) {
  std::vector<FileTextLinks> result;
  if (!range.spine) return result;
  const std::vector<std::string>& files = range.spine->files;
  for (std::size_t f = range.begin.file; f < files.size() && f <= range.end.file; ++f) {
    const bool endsHere = f == range.end.file;
    // An empty end id would read the whole file, so a range from file 0 to the start of file 2
    // stops after file 1.
    if (endsHere && range.end.fragment.empty()) break;
    const std::optional<std::string> bytes = ReadBookText(files[f]);
    if (!bytes) continue;
    const std::string_view beginId = f == range.begin.file ? std::string_view(range.begin.fragment) : "";
    const std::string_view endId = endsHere ? std::string_view(range.end.fragment) : "";
    result.push_back(
        {FolderInside(range.spine->bookFolder, files[f]), TextLinksBetween(*bytes, beginId, endId)});
  }
  return result;
}
