// Where the sentences of a text lie, as ICU's sentence rules for its language find them,
// so that a voice can read a long paragraph phrase by phrase. One splitter belongs to one
// thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

struct ByteRange {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

class SentenceSplitter {
 public:
  // language: a BCP 47 tag as a book's dc:language writes it ("es", "en-US"); empty or
  // one ICU does not know: its root rules. Abbreviations the language's data lists
  // ("Sr.", "etc.") end no sentence.
  explicit SentenceSplitter(std::string_view language);
  ~SentenceSplitter();
  SentenceSplitter(const SentenceSplitter&) = delete;
  SentenceSplitter& operator=(const SentenceSplitter&) = delete;

  // The sentences of the UTF-8 text in document order, in its bytes, without the blanks at
  // either end; blank ones left out. A text ICU cannot split is one sentence.
  [[nodiscard]] std::vector<ByteRange> Split(std::string_view text);

 private:
  struct Breaker;
  std::unique_ptr<Breaker> breaker;  // none when ICU gave no sentence rules
};
