#include "book/tolerant_ncc.h"

#include <optional>

#include "book/ascii_text.h"
#include "book/character_references.h"
#include "book/markup_tokenizer.h"

namespace {

// 1 to 6 for h1 to h6, else 0.
int HeadingLevel(const MarkupToken& token) {
  std::string_view name = token.name;
  if (name.size() != 2 || (name[0] != 'h' && name[0] != 'H') || name[1] < '1' || name[1] > '6') return 0;
  return name[1] - '0';
}

bool HasClassTitle(const MarkupToken& heading) {
  std::string_view classes = heading.Attribute("class").value_or(std::string_view());
  std::size_t i = 0;
  while (i < classes.size()) {
    while (i < classes.size() && IsAsciiSpace(classes[i])) ++i;
    std::size_t start = i;
    while (i < classes.size() && !IsAsciiSpace(classes[i])) ++i;
    if (EqualsIgnoringAsciiCase(classes.substr(start, i - start), "title")) return true;
  }
  return false;
}

// One heading while its tokens are read.
class HeadingInProgress {
 public:
  explicit HeadingInProgress(const MarkupToken& start) {
    heading.level = static_cast<std::int16_t>(HeadingLevel(start));
    heading.kind = HasClassTitle(start) ? SectionKindTitle : SectionKindHeading;
  }

  void Take(const MarkupToken& token) {
    if (token.kind == MarkupTokenKind::StartTag && token.NameIs("a") && !link) {
      std::optional<std::string_view> href = token.Attribute("href");
      if (!href) return;
      link = DecodeXmlReferences(*href);
      insideLink = !token.selfClosing;
    } else if (token.kind == MarkupTokenKind::EndTag && token.NameIs("a")) {
      insideLink = false;
    } else if (token.kind == MarkupTokenKind::Text && insideLink) {
      AppendCollapsed(token.text);
    }
  }

  // The heading when it makes a section: its link holds "#".
  std::optional<TolerantHeading> Finish() {
    if (!link || link->find('#') == std::string::npos) return std::nullopt;
    heading.link = std::move(*link);
    return std::move(heading);
  }

 private:
  void AppendCollapsed(std::string_view text) {
    for (char c : text) {
      if (IsAsciiSpace(c)) {
        blankPending = !heading.title.empty();
        continue;
      }
      if (blankPending) heading.title.push_back(' ');
      blankPending = false;
      heading.title.push_back(c);
    }
  }

  TolerantHeading heading;
  std::optional<std::string> link;
  bool insideLink = false;
  bool blankPending = false;
};

}  // namespace

std::vector<TolerantHeading> ReadTolerantHeadings(std::string_view ncc) {
  std::vector<TolerantHeading> headings;
  MarkupTokenizer tokenizer(ncc);
  MarkupToken token;
  bool insideBody = false;
  std::optional<HeadingInProgress> current;
  auto finishCurrent = [&] {
    if (!current) return;
    if (std::optional<TolerantHeading> heading = current->Finish()) headings.push_back(std::move(*heading));
    current.reset();
  };
  while (tokenizer.Next(&token)) {
    if (!insideBody) {
      insideBody = token.kind == MarkupTokenKind::StartTag && token.NameIs("body");
      continue;
    }
    if (token.kind == MarkupTokenKind::EndTag && token.NameIs("body")) break;
    if (HeadingLevel(token) != 0) {
      // A heading start tag also ends a heading left open.
      finishCurrent();
      if (token.kind == MarkupTokenKind::StartTag) current.emplace(token);
      if (token.selfClosing) finishCurrent();
      continue;
    }
    if (current) current->Take(token);
  }
  finishCurrent();
  return headings;
}
