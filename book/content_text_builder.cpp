/*
 * Builds a ContentText from a stream of nested begin, text and end calls. Each element pushes a
 * frame that starts as a copy of its parent's, so style, language and block owner are inherited
 * and popping the frame restores them. One block at most is open at a time: text opens it when
 * needed, and FinishBlock trims it and appends it to the document. Ids wait in pending until text
 * that is not blank arrives, which fixes where their stretches begin. Finish must come last, since
 * it closes what is open, settles the positions and gives the document away.
 */
#include "book/content_text_builder.h"

#include <algorithm>
#include <utility>

#include "book/ascii_text.h"
#include "book/book_model.h"
#include "book/daisy3_text.h"

namespace {

// Preformatted text: its blanks and line breaks kept, each line end one "\n", none before
// its first line. The same bound as AppendCollapsed, with the same result.
bool AppendVerbatim(std::string_view text, std::string* out) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // In "\r\n" the first character is dropped and the second kept; a "\r" on its own becomes
    // "\n".
    if (c == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') continue;
      c = '\n';
    }
    if (c == '\n' && out->empty()) continue;
    if (out->size() >= kMaxBookTextBytes) {
      // The byte past the bound lets the cut see whether a character straddles it, so that the
      // text does not end in half a character.
      out->push_back(c);
      out->resize(BoundedBookText(*out).size());
      return false;
    }
    out->push_back(c);
  }
  return true;
}

void TrimTrailingBlanks(std::string* text) {
  while (!text->empty() && IsAsciiSpace(text->back())) text->pop_back();
}

// Images do not pass through here: BeginElement opens their block with its kind directly.
TextBlockKind BlockKindOf(ElementRole role) {
  switch (role) {
    case ElementRole::Heading:
      return TextBlockKind::Heading;
    case ElementRole::ListItem:
      return TextBlockKind::ListItem;
    case ElementRole::TableCell:
      return TextBlockKind::TableCell;
    case ElementRole::Math:
      return TextBlockKind::Math;
    case ElementRole::Page:
      return TextBlockKind::Page;
    case ElementRole::Preformatted:
      return TextBlockKind::Preformatted;
    default:
      return TextBlockKind::Paragraph;
  }
}

}  // namespace

ContentTextBuilder::ContentTextBuilder() : content(std::make_shared<ContentText>()) {}

// The place just after the last byte that is not blank, since FinishBlock will trim the blanks
// behind it. The count of finished blocks is the index the open block will get: with three
// finished and "Hi " open, this is block 3, byte 2.
TextPoint ContentTextBuilder::Here() const {
  std::size_t size = open ? block.text.size() : 0;
  while (size > 0 && IsAsciiSpace(block.text[size - 1])) --size;
  return TextPoint{static_cast<std::uint32_t>(content->blocks.size()), static_cast<std::uint32_t>(size)};
}

void ContentTextBuilder::BeginElement(const ContentElement& element) {
  // What describes the element itself is reset below; what stays, such as style, list depth,
  // section and block owner, comes from the parent.
  Frame frame = frames.empty() ? Frame{} : frames.back();
  frame.role = element.kind.role;
  frame.soft = false;
  frame.begunBlock = false;
  frame.rowStarted = false;
  frame.quiet = false;
  frame.range = nullptr;
  if (!element.language.empty()) frame.language = LanguageIndex(element.language);
  // Inside a formula every element is a token of it.
  if (frame.inMath && frame.role != ElementRole::Inline && frame.role != ElementRole::LineBreak)
    frame.role = ElementRole::Paragraph;
  if (!element.id.empty()) {
    // The first element with an id keeps it; a later duplicate gets no range and leaves the first
    // one's alone. Entries of an unordered_map do not move when it grows, so the pointers taken
    // here stay valid.
    auto [entry, added] = content->ranges.try_emplace(std::string(element.id));
    if (added) {
      frame.range = &entry->second;
      pending.push_back(frame.range);
      content->idOrder.push_back(&*entry);
      if (element.sentence) content->sentences.push_back(&*entry);
    }
  }
  // The place this frame will have once it is pushed below. Descendants copy it to find their row
  // or block owner.
  const std::uint32_t index = static_cast<std::uint32_t>(frames.size());
  switch (frame.role) {
    case ElementRole::Inline:
      frame.style |= element.kind.style;
      break;
    case ElementRole::LineBreak:
      // In preformatted text a break is a real line end; elsewhere it becomes a blank between
      // words, and nothing when no block is open.
      if (frame.inPre && open && !full)
        full = !AppendVerbatim("\n", &block.text);
      else
        Separate();
      break;
    case ElementRole::Paragraph:
      // A paragraph inside a list item, a cell or a heading is part of its text.
      frame.soft = frame.blockFrame != kNoFrame;
      if (frame.soft)
        Separate();
      else
        FinishBlock();
      break;
    case ElementRole::List:
      FinishBlock();
      // The depth is held in a byte and stops at its highest value instead of wrapping to 0.
      if (frame.listDepth < UINT8_MAX) ++frame.listDepth;
      break;
    case ElementRole::TableRow:
      FinishBlock();
      frame.rowFrame = index;
      break;
    case ElementRole::Section:
      FinishBlock();
      // A section without a level of its own lies one below its parent, down to 6: inside level 2
      // it is 3, inside level 6 it stays 6.
      frame.section =
          element.kind.level ? element.kind.level : static_cast<std::uint8_t>(std::min(frame.section + 1, 6));
      break;
    case ElementRole::Image:
      FinishBlock();
      OpenBlock(TextBlockKind::Image, 0, false);
      Text(element.text);
      block.image = element.image;
      // Must follow OpenBlock, which clears the flag. An image with a file keeps its block even
      // without alt text; one with neither is dropped.
      keepEmpty = !block.image.empty();
      FinishBlock();
      break;
    case ElementRole::Hidden:
      break;
    default:
      frame.blockFrame = index;
      BeginBlockOwner(&frame, element);
      break;
  }
  frames.push_back(frame);
  // The alternative text stands for the whole formula, so the text of its descendants is silenced
  // until this element ends. This must follow the push, because opening the block looks up the
  // owner through the top frame.
  if (frame.role == ElementRole::Math && !element.text.empty()) {
    OpenBlockForText();
    Text(element.text);
    frames.back().quiet = true;
    ++quiet;
  }
}

void ContentTextBuilder::BeginBlockOwner(Frame* frame, const ContentElement& element) {
  FinishBlock();
  // Kind and level are just noted here. The block is opened when text arrives, so an owner without
  // text leaves none, apart from a table cell.
  frame->blockKind = BlockKindOf(frame->role);
  frame->blockLevel = 0;
  switch (frame->role) {
    case ElementRole::Heading:
      // A heading without a level takes that of its section, with 1 for a heading outside any
      // section.
      frame->blockLevel =
          element.kind.level ? element.kind.level : std::clamp<std::uint8_t>(frame->section, 1, 6);
      break;
    case ElementRole::ListItem:
      frame->blockLevel = std::max<std::uint8_t>(frame->listDepth, 1);
      break;
    case ElementRole::Preformatted:
      frame->inPre = true;
      break;
    case ElementRole::Math:
      frame->inMath = true;
      break;
    default:
      break;
  }
}

void ContentTextBuilder::EndElement() {
  if (frames.empty()) return;
  Frame& frame = frames.back();
  if (frame.range) {
    // A range still pending has had no text. Elements inside it have ended and taken their ranges
    // off, so its own is the last one. It becomes an empty stretch at the current place.
    if (!pending.empty() && pending.back() == frame.range) {
      pending.pop_back();
      *frame.range = TextRange{Here(), Here()};
    } else {
      // The end of the last text that landed, and not the current place, which may already lie in
      // a block after the element's text.
      frame.range->end = lastTextEnd;
    }
  }
  if (frame.quiet) --quiet;
  switch (frame.role) {
    case ElementRole::Inline:
    case ElementRole::LineBreak:
    case ElementRole::Image:
    case ElementRole::Hidden:
      break;
    case ElementRole::Paragraph:
      if (frame.soft)
        Separate();
      else
        FinishBlock();
      break;
    case ElementRole::TableCell:
      // A cell without text keeps its place in the row.
      if (!frame.begunBlock) OpenCellBlock(&frame);
      FinishBlock();
      break;
    default:
      FinishBlock();
      break;
  }
  frames.pop_back();
}

// Overwrites the current block, so an open one must have been finished before.
void ContentTextBuilder::OpenBlock(TextBlockKind kind, std::uint8_t level, bool continuing) {
  block = TextBlock{};
  block.kind = kind;
  block.level = level;
  open = true;
  full = false;
  continues = continuing;
  keepEmpty = false;
}

void ContentTextBuilder::OpenCellBlock(Frame* cell) {
  const bool continuing = cell->begunBlock;
  std::uint8_t level = 0;
  // The flag is kept in the row's frame, where all its cells see it: a row of three cells gets the
  // levels 1, 0 and 0. A cell's further blocks get 0 too.
  if (!continuing && cell->rowFrame != kNoFrame && !frames[cell->rowFrame].rowStarted) {
    frames[cell->rowFrame].rowStarted = true;
    level = 1;
  }
  cell->begunBlock = true;
  OpenBlock(TextBlockKind::TableCell, level, continuing);
  keepEmpty = !continuing;
}

// Opens a block for text that arrives while none is open, on behalf of the nearest owner. In an
// item with text, a nested list and more text, the last piece gets a second block with the item's
// kind and level, marked as continuing.
void ContentTextBuilder::OpenBlockForText() {
  const std::uint32_t owner = frames.empty() ? kNoFrame : frames.back().blockFrame;
  if (owner == kNoFrame) {
    OpenBlock(TextBlockKind::Paragraph, 0, false);
    return;
  }
  Frame& frame = frames[owner];
  if (frame.role == ElementRole::TableCell) {
    OpenCellBlock(&frame);
    return;
  }
  OpenBlock(frame.blockKind, frame.blockLevel, frame.begunBlock);
  frame.begunBlock = true;
}

bool ContentTextBuilder::Text(std::string_view text) {
  // Silenced text counts as accepted, since false would tell the caller that the block is full.
  if (quiet > 0) return true;
  const bool verbatim = !frames.empty() && frames.back().inPre;
  if (!open) {
    // Blanks between elements, such as the indentation of the source, open no block.
    if (std::all_of(text.begin(), text.end(), IsAsciiSpace)) return true;
    OpenBlockForText();
  }
  if (full) return false;
  const std::size_t from = block.text.size();
  full = !(verbatim ? AppendVerbatim(text, &block.text) : AppendCollapsed(text, &block.text));
  Landed(from, frames.empty() ? 0 : frames.back().style);
  return !full;
}

void ContentTextBuilder::Landed(std::size_t from, std::uint8_t style) {
  const std::string& text = block.text;
  std::size_t first = from;
  while (first < text.size() && IsAsciiSpace(text[first])) ++first;
  // Blank text fixes no positions: pending ids go on waiting for the first byte that is not blank.
  if (first == text.size()) return;
  std::size_t last = text.size();
  while (IsAsciiSpace(text[last - 1])) --last;
  const auto at = static_cast<std::uint32_t>(content->blocks.size());
  LanguageFrom(TextPoint{at, static_cast<std::uint32_t>(first)});
  for (TextRange* range : pending) range->begin = TextPoint{at, static_cast<std::uint32_t>(first)};
  pending.clear();
  lastTextEnd = TextPoint{at, static_cast<std::uint32_t>(last)};
  if (style == 0) return;
  // The span keeps the blanks at its edges, so that adjoining pieces of one style meet and merge;
  // FinishBlock trims them. Appending " world " to "Hello" gives a span of 5 to 12, though the
  // text positions above are 6 and 11.
  const auto begin = static_cast<std::uint32_t>(from);
  const auto end = static_cast<std::uint32_t>(text.size());
  if (!block.spans.empty() && block.spans.back().style == style && block.spans.back().end == begin)
    block.spans.back().end = end;
  else
    block.spans.push_back(TextSpan{begin, end, style});
}

std::uint16_t ContentTextBuilder::LanguageIndex(std::string_view tag) {
  const auto known = std::find(languages.begin(), languages.end(), tag);
  if (known != languages.end()) return static_cast<std::uint16_t>(known - languages.begin());
  // A document naming more languages than this is not a book: the rest count as none.
  if (languages.size() > UINT16_MAX) return 0;
  languages.emplace_back(tag);
  return static_cast<std::uint16_t>(languages.size() - 1);
}

void ContentTextBuilder::LanguageFrom(TextPoint point) {
  const std::string& language = languages[frames.empty() ? 0 : frames.back().language];
  std::vector<ContentText::LanguageRun>& runs = content->languageRuns;
  // A run is added just where the language changes. Text without a language before the first run
  // needs none, because LanguageAt answers empty there.
  if (runs.empty() ? language.empty() : runs.back().language == language) return;
  runs.push_back(ContentText::LanguageRun{point, language});
}

void ContentTextBuilder::Separate() {
  // The blank goes through the collapsing append, so separators in a row do not pile up.
  // Preformatted text keeps its own spacing.
  if (open && !full && block.kind != TextBlockKind::Preformatted) full = !AppendCollapsed(" ", &block.text);
}

void ContentTextBuilder::FinishBlock() {
  if (!open) return;
  open = false;
  TrimTrailingBlanks(&block.text);
  std::vector<TextSpan> spans;
  for (TextSpan span : block.spans) {
    // Trimming may have shortened the text: in "Hi ", cut to "Hi", a span of 0 to 3 becomes 0 to
    // 2. Spans left with nothing are dropped.
    span.end = std::min<std::uint32_t>(span.end, static_cast<std::uint32_t>(block.text.size()));
    while (span.begin < span.end && IsAsciiSpace(block.text[span.begin])) ++span.begin;
    while (span.end > span.begin && IsAsciiSpace(block.text[span.end - 1])) --span.end;
    if (span.begin < span.end) spans.push_back(span);
  }
  block.spans = std::move(spans);
  // A dropped block uses up no index. No id's stretch began in it, since that takes text that is
  // not blank.
  if (block.text.empty() && !keepEmpty) return;
  std::vector<std::uint32_t>& parts = content->partBegins;
  const auto index = static_cast<std::uint32_t>(content->blocks.size());
  // The rest of a heading that something interrupted does not begin another part.
  const bool heading = block.kind == TextBlockKind::Heading && !continues;
  // The page numbers just before a heading begin its part with it; a part of nothing but
  // «Página 278» would show no text.
  std::uint32_t begin = index;
  if (heading) {
    while (begin > parts.back() && content->blocks[begin - 1].kind == TextBlockKind::Page) --begin;
  }
  // When nothing but page numbers, or nothing at all, precedes the heading in the current part,
  // the heading joins it, so no empty part arises. If blocks 8 and 9 are pages and the heading is
  // block 10, the new part begins at 8.
  if (heading && begin > parts.back()) {
    parts.push_back(begin);
  } else if (index - parts.back() >= ContentText::kMaxPartBlocks) {
    parts.push_back(index);
  }
  content->blocks.push_back(std::move(block));
}

std::shared_ptr<const ContentText> ContentTextBuilder::Finish() {
  while (!frames.empty()) EndElement();
  FinishBlock();
  // A point past the last block is its end.
  const std::vector<TextBlock>& blocks = content->blocks;
  const TextPoint end = blocks.empty() ? TextPoint{}
                                       : TextPoint{static_cast<std::uint32_t>(blocks.size() - 1),
                                                   static_cast<std::uint32_t>(blocks.back().text.size())};
  for (auto& [id, range] : content->ranges) {
    if (range.begin.block >= blocks.size()) range.begin = end;
    if (range.end.block >= blocks.size()) range.end = end;
  }
  // Runs after the clamping above, which may change the begins it sorts by. Being stable, it
  // leaves sentences that begin at the same place in the order of their elements.
  std::stable_sort(content->sentences.begin(), content->sentences.end(), [](const auto* a, const auto* b) {
    return ContentText::Before(a->second.begin, b->second.begin);
  });
  // The document leaves the builder here, so no other call may follow.
  return std::move(content);
}
