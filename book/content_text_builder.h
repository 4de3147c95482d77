// Builds a content document's text from its elements and texts in document order, as a
// reader meets them: the blocks they make, their styles, each id's stretch and the parts.
// Nesting of any depth is kept on the heap. One thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "book/content_elements.h"
#include "book/content_text.h"

struct ContentElement {
  ElementKind kind;
  std::string_view id;  // empty for none
  // An image's alt; MathML's alttext, which stands for the formula's own text when given.
  std::string_view text;
  std::string image;      // an image's file inside the book folder; empty for none
  bool sentence = false;  // DTBook's sent: a phrase a voice reads on its own
  // Its xml:lang or lang as written; empty when it gives none, and then its parent's holds.
  std::string_view language = {};
};

class ContentTextBuilder {
 public:
  ContentTextBuilder();

  void BeginElement(const ContentElement& element);
  // Ends the innermost element begun.
  void EndElement();
  // False when the block the text lands in is full, so that more of it would be lost.
  bool Text(std::string_view text);

  // The text read; elements still open are ended. The builder is spent.
  [[nodiscard]] std::shared_ptr<const ContentText> Finish();

 private:
  static constexpr std::uint32_t kNoFrame = UINT32_MAX;

  struct Frame {
    ElementRole role = ElementRole::Paragraph;
    bool soft = false;        // runs on in its block with a blank at either end
    bool begunBlock = false;  // a block of its own kind was opened for its text
    bool rowStarted = false;  // a table row one of whose cells was shown
    bool inPre = false;
    bool inMath = false;
    bool quiet = false;  // MathML given by its alttext: its own text is not read
    std::uint8_t style = 0;
    std::uint8_t section = 0;
    std::uint8_t listDepth = 0;
    std::uint8_t blockLevel = 0;
    std::uint16_t language = 0;  // in languages; 0: none given
    TextBlockKind blockKind = TextBlockKind::Paragraph;
    std::uint32_t blockFrame = kNoFrame;  // the innermost element whose text makes blocks of its kind
    std::uint32_t rowFrame = kNoFrame;
    TextRange* range = nullptr;  // its id's, when it holds the first of that id
  };

  void BeginBlockOwner(Frame* frame, const ContentElement& element);
  void OpenBlock(TextBlockKind kind, std::uint8_t level, bool continues);
  void OpenBlockForText();
  void OpenCellBlock(Frame* cell);
  void FinishBlock();
  // A blank between the texts of elements that run on in one block.
  void Separate();
  void Landed(std::size_t from, std::uint8_t style);
  // The text landing at the point is in the innermost language given.
  void LanguageFrom(TextPoint point);
  [[nodiscard]] std::uint16_t LanguageIndex(std::string_view tag);
  [[nodiscard]] TextPoint Here() const;

  std::shared_ptr<ContentText> content;
  std::vector<Frame> frames;
  // Ids whose elements are open and hold no text yet, outermost first.
  std::vector<TextRange*> pending;
  TextPoint lastTextEnd;
  int quiet = 0;
  // The languages the elements give, each once; the first is none.
  std::vector<std::string> languages{std::string()};

  TextBlock block;  // the block being filled
  bool open = false;
  bool full = false;
  bool continues = false;  // the block goes on an element's text after a block inside it
  bool keepEmpty = false;  // a table cell or image shown even without text
};
