#include "book/ncc_pages.h"

#include <algorithm>
#include <optional>

#include "book/ascii_text.h"
#include "book/book_model.h"
#include "book/character_references.h"
#include "book/markup_tokenizer.h"

namespace {

bool IsHeadingName(std::string_view name) {
  return name.size() == 2 && (name[0] == 'h' || name[0] == 'H') && name[1] >= '1' && name[1] <= '6';
}

// The page kind a class attribute names; none for a span that is no page.
std::optional<PageKind> PageKindOf(const MarkupToken& span) {
  std::string_view classes = span.Attribute("class").value_or(std::string_view());
  std::size_t i = 0;
  while (i < classes.size()) {
    while (i < classes.size() && IsAsciiSpace(classes[i])) ++i;
    std::size_t start = i;
    while (i < classes.size() && !IsAsciiSpace(classes[i])) ++i;
    std::string_view name = classes.substr(start, i - start);
    if (EqualsIgnoringAsciiCase(name, "page-normal")) return PageKind::Normal;
    if (EqualsIgnoringAsciiCase(name, "page-front")) return PageKind::Front;
    if (EqualsIgnoringAsciiCase(name, "page-special")) return PageKind::Special;
  }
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

std::string DecodedLink(std::string_view href) {
  // Only a reference changes the value; most links hold none.
  if (href.find('&') == std::string_view::npos) return std::string(href);
  return DecodeXmlReferences(href);
}

// Counts the headings that make sections exactly as the tolerant heading reading does,
// so that a page's count is the id of the heading before it.
class HeadingCounter {
 public:
  void Take(const MarkupToken& token) {
    if (IsHeadingName(token.name)) {
      Finish();
      open = token.kind == MarkupTokenKind::StartTag && !token.selfClosing;
      hasLink = false;
      linkHasHash = false;
    } else if (open && !hasLink && token.kind == MarkupTokenKind::StartTag && token.NameIs("a")) {
      std::optional<std::string_view> href = token.Attribute("href");
      if (!href) return;
      hasLink = true;
      linkHasHash = DecodedLink(*href).find('#') != std::string::npos;
    }
  }

  // The headings finished so far, and the open one when its link already makes it a section.
  std::size_t Met() const { return finished + (open && linkHasHash ? 1 : 0); }

 private:
  void Finish() {
    if (open && linkHasHash) ++finished;
    open = false;
  }

  std::size_t finished = 0;
  bool open = false;
  bool hasLink = false;
  bool linkHasHash = false;
};

// The page span whose tokens are being read, up to the end tag that closes it.
class PageInProgress {
 public:
  void Start(PageKind kind, std::size_t headingsBefore) {
    page = NccPage{kind, {}, {}, headingsBefore};
    depth = 1;
    hasLink = false;
    insideLink = false;
    blankPending = false;
  }

  bool Open() const { return depth > 0; }

  // True when the token ends the span.
  bool Take(const MarkupToken& token) {
    if (token.NameIs("span") && !token.selfClosing) {
      if (token.kind == MarkupTokenKind::StartTag) ++depth;
      if (token.kind == MarkupTokenKind::EndTag) --depth;
      return depth == 0;
    }
    if (token.kind == MarkupTokenKind::StartTag && token.NameIs("a") && !hasLink) {
      std::optional<std::string_view> href = token.Attribute("href");
      if (!href) return false;
      page.link = DecodedLink(*href);
      hasLink = true;
      insideLink = !token.selfClosing;
    } else if (token.kind == MarkupTokenKind::EndTag && token.NameIs("a")) {
      insideLink = false;
    } else if (token.kind == MarkupTokenKind::Text && insideLink) {
      AppendCollapsed(token.text);
    }
    return false;
  }

  // Ends the span; the page when its link holds "#".
  std::optional<NccPage> Finish() {
    depth = 0;
    if (!hasLink || page.link.find('#') == std::string::npos) return std::nullopt;
    return std::move(page);
  }

 private:
  void AppendCollapsed(std::string_view text) {
    for (char c : text) {
      if (IsAsciiSpace(c)) {
        blankPending = !page.label.empty();
        continue;
      }
      std::size_t room = kTextCapacity - 1 - page.label.size();
      if (room < (blankPending ? 2u : 1u)) return;
      if (blankPending) page.label.push_back(' ');
      blankPending = false;
      page.label.push_back(c);
    }
  }

  NccPage page;
  int depth = 0;
  bool hasLink = false;
  bool insideLink = false;
  bool blankPending = false;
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
