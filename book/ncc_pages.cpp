#include "book/ncc_pages.h"

#include <algorithm>
#include <optional>
#include <string>

#include "book/ascii_text.h"
#include "book/book_model.h"
#include "book/markup_tokenizer.h"
#include "book/ncc_markup.h"
#include "logging/log.h"

namespace {

// The page kind a class attribute names; none for a span that is no page.
std::optional<PageKind> PageKindOf(const MarkupToken& span) {
  if (HasClass(span, "page-normal")) return PageKind::Normal;
  if (HasClass(span, "page-front")) return PageKind::Front;
  if (HasClass(span, "page-special")) return PageKind::Special;
  return std::nullopt;
}

// Most NCCs name no page at all; they are spared the walk over their tags.
bool MayHoldPages(std::string_view ncc) {
  for (std::size_t i = ncc.find_first_of("pP"); i != std::string_view::npos;
       i = ncc.find_first_of("pP", i + 1)) {
    if (StartsWithIgnoringAsciiCase(ncc.substr(i), "page-")) return true;
  }
  return false;
}

// Counts the headings that make sections exactly as the tolerant heading reading does,
// so that a page's count is the id of the heading before it.
class HeadingCounter {
 public:
  void Take(const MarkupToken& token) {
    if (HeadingElementLevel(token.name) != 0) {
      Finish();
      open = token.kind == MarkupTokenKind::StartTag && !token.selfClosing;
      link.Reset();
    } else if (open) {
      link.Take(token);
    }
  }

  // The headings finished so far, and the open one when its link already makes it a section.
  std::size_t Met() const { return finished + (open && LinkHasHash() ? 1 : 0); }

 private:
  bool LinkHasHash() const { return link.Found() && link.Href().find('#') != std::string::npos; }
  void Finish() {
    if (open && LinkHasHash()) ++finished;
    open = false;
  }

  std::size_t finished = 0;
  bool open = false;
  // Only whether the link names a fragment counts: no text is kept.
  ElementLink link{0};
};

// The page span whose tokens are being read, up to the end tag that closes it.
class PageInProgress {
 public:
  void Start(PageKind kind, std::size_t headingsBefore) {
    page = NccPage{kind, {}, {}, headingsBefore};
    link.Reset();
    depth = 1;
  }

  bool Open() const { return depth > 0; }

  // True when the token ends the span.
  bool Take(const MarkupToken& token) {
    if (token.NameIs("span") && !token.selfClosing) {
      if (token.kind == MarkupTokenKind::StartTag) ++depth;
      if (token.kind == MarkupTokenKind::EndTag) --depth;
      return depth == 0;
    }
    link.Take(token);
    return false;
  }

  // Ends the span; the page when its link holds "#".
  std::optional<NccPage> Finish() {
    depth = 0;
    if (!link.Found() || link.Href().find('#') == std::string::npos) return std::nullopt;
    page.link = link.Href();
    page.label = link.Text();
    if (page.label.size() > kMaxBookTextBytes) {
      page.label.resize(BoundedBookText(page.label).size());
      if (!page.label.empty() && page.label.back() == ' ') page.label.pop_back();
      LogWarning(LogArea::Book, "the label of the NCC's page linked to " + page.link + " is longer than " +
                                    std::to_string(kMaxBookTextBytes) + " bytes; it is cut there");
    }
    return std::move(page);
  }

 private:
  NccPage page;
  // One byte past the bound tells a label that does not fit from one that just does.
  ElementLink link{kMaxBookTextBytes + 1};
  int depth = 0;
};

}  // namespace

std::vector<NccPage> ReadNccPages(std::string_view ncc) {
  std::vector<NccPage> pages;
  if (!MayHoldPages(ncc)) return pages;
  MarkupTokenizer tokenizer(ncc);
  MarkupToken token;
  bool insideBody = false;
  HeadingCounter headings;
  PageInProgress current;
  auto finishCurrent = [&] {
    if (std::optional<NccPage> page = current.Finish()) pages.push_back(std::move(*page));
  };
  while (tokenizer.Next(&token)) {
    if (!insideBody) {
      insideBody = token.kind == MarkupTokenKind::StartTag && token.NameIs("body");
      continue;
    }
    if (token.kind == MarkupTokenKind::EndTag && token.NameIs("body")) break;
    headings.Take(token);
    if (current.Open()) {
      if (current.Take(token)) finishCurrent();
      continue;
    }
    if (token.kind != MarkupTokenKind::StartTag || !token.NameIs("span")) continue;
    if (std::optional<PageKind> kind = PageKindOf(token)) {
      current.Start(*kind, headings.Met());
      if (token.selfClosing) finishCurrent();
    }
  }
  if (current.Open()) finishCurrent();
  return pages;
}

PageSections::PageSections(const SectionNode& root) {
  Add(root);
}

void PageSections::Add(const SectionNode& node) {
  // Preorder is NCC order, so each list of ids comes out sorted.
  if (!node.smilRef.empty()) ids[node.smilRef].push_back(node.id);
  for (const SectionNode* child = node.FirstChild(); child; child = child->NextSibling()) Add(*child);
}

std::uint32_t PageSections::SectionOf(std::string_view smilPath, std::uint32_t lastIdBefore) const {
  auto found = ids.find(smilPath);
  if (found == ids.end()) return 0;
  const std::vector<std::uint32_t>& sameFile = found->second;
  auto after = std::upper_bound(sameFile.begin(), sameFile.end(), lastIdBefore);
  return after == sameFile.begin() ? sameFile.front() : *(after - 1);
}
