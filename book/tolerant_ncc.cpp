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

// The heading whose tokens are being read, in texts that are reused from one heading to
// the next, so that reading a large NCC does not allocate for every heading.
class HeadingInProgress {
 public:
  void Start(const MarkupToken& start) {
    heading.level = static_cast<std::int16_t>(HeadingLevel(start));
    heading.kind = HasClassTitle(start) ? SectionKindTitle : SectionKindHeading;
    heading.title.clear();
    heading.link.clear();
    open = true;
    hasLink = false;
    insideLink = false;
    blankPending = false;
  }

  void Take(const MarkupToken& token) {
    if (token.kind == MarkupTokenKind::StartTag && token.NameIs("a") && !hasLink) {
      std::optional<std::string_view> href = token.Attribute("href");
      if (!href) return;
      // Only a reference changes the value; most links hold none.
      if (href->find('&') == std::string_view::npos) {
        heading.link.assign(*href);
      } else {
        heading.link = DecodeXmlReferences(*href);
      }
      hasLink = true;
      insideLink = !token.selfClosing;
    } else if (token.kind == MarkupTokenKind::EndTag && token.NameIs("a")) {
      insideLink = false;
    } else if (token.kind == MarkupTokenKind::Text && insideLink) {
      AppendCollapsed(token.text);
    }
  }

  bool Open() const { return open; }

  // The heading when it makes a section (its link holds "#"), until the next Start.
  const TolerantHeading* Finish() {
    open = false;
    if (!hasLink || heading.link.find('#') == std::string::npos) return nullptr;
    return &heading;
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
  bool open = false;
  bool hasLink = false;
  bool insideLink = false;
  bool blankPending = false;
};

}  // namespace

void ForEachTolerantHeading(std::string_view ncc, const std::function<void(const TolerantHeading&)>& take) {
  MarkupTokenizer tokenizer(ncc);
  MarkupToken token;
  bool insideBody = false;
  HeadingInProgress current;
  auto finishCurrent = [&] {
    if (!current.Open()) return;
    if (const TolerantHeading* heading = current.Finish()) take(*heading);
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
      if (token.kind == MarkupTokenKind::StartTag) current.Start(token);
      if (token.selfClosing) finishCurrent();
      continue;
    }
    if (current.Open()) current.Take(token);
  }
  finishCurrent();
}

std::vector<TolerantHeading> ReadTolerantHeadings(std::string_view ncc) {
  std::vector<TolerantHeading> headings;
  ForEachTolerantHeading(ncc, [&headings](const TolerantHeading& heading) { headings.push_back(heading); });
  return headings;
}
