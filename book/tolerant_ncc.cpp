#include "book/tolerant_ncc.h"


#include "book/markup_tokenizer.h"
#include "book/ncc_markup.h"

namespace {

// The heading whose tokens are being read, in texts that are reused from one heading to
// the next, so that reading a large NCC does not allocate for every heading.
class HeadingInProgress {
 public:
  void Start(const MarkupToken& start) {
    heading.level = static_cast<std::int16_t>(HeadingElementLevel(start.name));
    heading.kind = HasClass(start, "title") ? SectionKindTitle : SectionKindHeading;
    link.Reset();
    open = true;
  }

  void Take(const MarkupToken& token) { link.Take(token); }

  bool Open() const { return open; }

  // The heading when it makes a section (its link holds "#"), until the next Start.
  const TolerantHeading* Finish() {
    open = false;
    if (!link.Found() || link.Href().find('#') == std::string::npos) return nullptr;
    heading.link = link.Href();
    heading.title.swap(link.Text());
    return &heading;
  }

 private:
  TolerantHeading heading;
  ElementLink link{std::string::npos};
  bool open = false;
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
    if (HeadingElementLevel(token.name) != 0) {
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
