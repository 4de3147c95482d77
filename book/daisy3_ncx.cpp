/*
 * Walks the navigation file's tokens once and builds its titles, navigation points and pages as a
 * small state machine. Start decides from the current area which string the next label, content or
 * text element may fill and keeps a pointer to it; Read appends character data through the text
 * pointer, and End trims the result and clears what is done with. The pointers lead into ncx, even
 * into elements of its vectors, so they have to be dropped before a vector grows. A target is
 * filled only while it is empty, so the first one with content wins.
 */
#include "book/daisy3_ncx.h"

#include <charconv>
#include <string>

#include "book/ascii_text.h"
#include "book/book_model.h"
#include "book/clip_time.h"
#include "book/daisy3_text.h"
#include "book/markup_tokenizer.h"
#include "logging/log.h"

namespace {

// One area is open at a time; while it is, the start tags of other areas are not looked for, so a
// docTitle inside a navMap changes nothing.
enum class Area { None, DocTitle, DocAuthor, NavMap, PageList, NavList };

// The whole trimmed attribute has to be a number: "12" gives 12, while "12a" stops before its end
// and gives -1, as do a negative value and one too large for 64 bits.
std::int64_t PlayOrder(const MarkupToken& token) {
  const std::string_view text = TrimAsciiSpace(token.Attribute("playorder").value_or(std::string_view()));
  std::int64_t value = -1;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty() || value < 0) return -1;
  return value;
}

PageKind KindOf(const MarkupToken& token) {
  const std::string_view type = TrimAsciiSpace(token.Attribute("type").value_or(std::string_view()));
  if (EqualsIgnoringAsciiCase(type, "front")) return PageKind::Front;
  if (EqualsIgnoringAsciiCase(type, "special")) return PageKind::Special;
  return PageKind::Normal;
}

// The hyphenated name is tried only when the other is absent, not when its value fails to parse;
// with neither the time is 0.
double TimeOf(const MarkupToken& audio, std::string_view camelCase, std::string_view hyphenated) {
  std::optional<std::string_view> value = audio.Attribute(camelCase);
  if (!value) value = audio.Attribute(hyphenated);
  return value ? ParseClipTime(*value) : 0.0;
}

class NcxReader {
 public:
  Daisy3Ncx Read(std::string_view bytes) {
    MarkupTokenizer tokenizer(bytes);
    MarkupToken token;
    while (tokenizer.Next(&token)) {
      if (token.kind == MarkupTokenKind::Text) {
        // Character data may come in several tokens, so it is appended; a null text means that no
        // wanted element is open.
        if (text && !AppendCollapsed(token.text, text)) CutText();
      } else if (token.kind == MarkupTokenKind::StartTag) {
        Start(token);
      } else if (token.kind == MarkupTokenKind::EndTag) {
        End(token);
      }
    }
    TellCutTexts();
    // ncx is a member, which a plain return would copy; the reader is spent afterwards.
    return std::move(ncx);
  }

 private:
  void Start(const MarkupToken& token) {
    if (area == Area::None) {
      area = token.NameIs("doctitle")    ? Area::DocTitle
             : token.NameIs("docauthor") ? Area::DocAuthor
             : token.NameIs("navmap")    ? Area::NavMap
             : token.NameIs("pagelist")  ? Area::PageList
             : token.NameIs("navlist")   ? Area::NavList
                                         : Area::None;
      if (area == Area::NavList) ++ncx.navLists;
      // An empty area element ends at once; if area stayed set, the areas after it would be
      // missed.
      if (token.selfClosing) area = Area::None;
      // Only the two titles are filled directly. In the other areas nothing is filled until a
      // navPoint or pageTarget starts, so the labels of a navList are passed over.
      labelled = area == Area::DocTitle ? &ncx.docTitle : area == Area::DocAuthor ? &ncx.docAuthor : nullptr;
      return;
    }
    if (area == Area::NavMap && token.NameIs("navpoint")) {
      // Growing the list moves the texts the pointers lead to.
      Forget();
      // The depth counts the navPoints still open: with two open, the new one is at 3. The open
      // list keeps indexes because they stay right when the vector grows.
      ncx.navPoints.push_back({open.size() + 1, PlayOrder(token), {}, {}});
      open.push_back(ncx.navPoints.size() - 1);
      labelled = &ncx.navPoints.back().label;
      source = &ncx.navPoints.back().src;
      if (token.selfClosing) CloseNavPoint();
    } else if (area == Area::PageList && token.NameIs("pagetarget")) {
      Forget();
      ncx.pages.push_back({KindOf(token), PlayOrder(token), {}, {}});
      pageOpen = true;
      // Kept until ClosePage, which needs it only if no navLabel has given a text.
      pageValue = std::string(token.Attribute("value").value_or(std::string_view()));
      labelled = &ncx.pages.back().label;
      source = &ncx.pages.back().src;
      if (token.selfClosing) ClosePage();
    } else if (token.NameIs("navlabel") && labelled && labelled->empty()) {
      inLabel = !token.selfClosing;
    } else if (token.NameIs("text") && labelled && labelled->empty() &&
               (inLabel || area == Area::DocTitle || area == Area::DocAuthor)) {
      if (!token.selfClosing) text = labelled;
    } else if (token.NameIs("content") && source && source->empty()) {
      *source = std::string(token.Attribute("src").value_or(std::string_view()));
    } else if (token.NameIs("audio") && area == Area::DocTitle && !ncx.titleAudio) {
      ncx.titleAudio =
          Daisy3Audio{std::string(token.Attribute("src").value_or(std::string_view())),
                      TimeOf(token, "clipbegin", "clip-begin"), TimeOf(token, "clipend", "clip-end")};
    }
  }

  void End(const MarkupToken& token) {
    // text is set only from labelled and Forget clears both, so labelled is not null here. While
    // the label is still empty inLabel stays set, and a later text element of the same navLabel
    // may fill it.
    if (text && token.NameIs("text")) {
      TrimCollapsed(text);
      text = nullptr;
      // The first text of a label counts; later ones (other languages) do not.
      if (!labelled->empty()) inLabel = false;
    } else if (token.NameIs("navlabel")) {
      inLabel = false;
    } else if (area == Area::NavMap && token.NameIs("navpoint")) {
      CloseNavPoint();
    } else if (area == Area::PageList && token.NameIs("pagetarget")) {
      ClosePage();
    } else if ((area == Area::DocTitle && token.NameIs("doctitle")) ||
               (area == Area::DocAuthor && token.NameIs("docauthor")) ||
               (area == Area::NavMap && token.NameIs("navmap")) ||
               (area == Area::PageList && token.NameIs("pagelist")) ||
               (area == Area::NavList && token.NameIs("navlist"))) {
      area = Area::None;
      // navPoints left unclosed would otherwise count toward the depths in a later navMap.
      open.clear();
      Forget();
    }
  }

  // The parent's src becomes the target again, so a content element after the children still fills
  // it if it is empty. An end tag with no navPoint open only clears the pointers.
  void CloseNavPoint() {
    if (!open.empty()) open.pop_back();
    Forget();
    // A parent's label and content come before its children, so they are not read again.
    if (!open.empty()) source = &ncx.navPoints[open.back()].src;
  }

  void ClosePage() {
    // An end tag without its start closes nothing.
    if (!pageOpen) return;
    pageOpen = false;
    if (ncx.pages.back().label.empty()) {
      if (!AppendCollapsed(pageValue, &ncx.pages.back().label))
        cutTexts.push_back("value of pageTarget " + std::to_string(ncx.pages.size()));
      TrimCollapsed(&ncx.pages.back().label);
    }
    Forget();
  }

  // The open text keeps what fit; the rest of its element is not read.
  void CutText() {
    // The end tag of the cut text then finds text null and skips the trimming, which
    // AppendCollapsed has already done.
    cutTexts.push_back(TextName());
    text = nullptr;
    inLabel = false;
  }

  // The text being read, as a warning names it.
  std::string TextName() const {
    if (area == Area::DocTitle) return "docTitle";
    if (area == Area::DocAuthor) return "docAuthor";
    // The text being read belongs to the newest entry, so the vector's size is its 1-based number.
    if (area == Area::NavMap) return "navLabel of navPoint " + std::to_string(ncx.navPoints.size());
    return "navLabel of pageTarget " + std::to_string(ncx.pages.size());
  }

  void TellCutTexts() const {
    if (cutTexts.empty()) return;
    std::string names;
    for (const std::string& name : cutTexts) names += (names.empty() ? "" : ", ") + name;
    LogWarning(LogArea::Book, "texts of a navigation file (.ncx) longer than " +
                                  std::to_string(kMaxBookTextBytes) + " bytes are cut there: " + names);
  }

  void Forget() {
    labelled = nullptr;
    source = nullptr;
    text = nullptr;
    inLabel = false;
  }

  Daisy3Ncx ncx;
  Area area = Area::None;
  std::vector<std::size_t> open;    // the navPoints open, outermost first
  std::string* labelled = nullptr;  // the label the next navLabel fills
  std::string* source = nullptr;    // the src the next content element fills
  std::string* text = nullptr;      // where the open text element's text goes
  bool inLabel = false;
  bool pageOpen = false;
  std::string pageValue;
  std::vector<std::string> cutTexts;
};

}  // namespace

Daisy3Ncx ReadDaisy3Ncx(std::string_view ncx) {
  return NcxReader().Read(ncx);
}
