#include "book/sentence_breaks.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/utext.h>

#include <string>

#include "book/ascii_text.h"

namespace {

// The trimmed stretch [begin, end) of text; empty when it is all blanks.
ByteRange Trimmed(std::string_view text, std::size_t begin, std::size_t end) {
  while (begin < end && IsAsciiSpace(text[begin])) ++begin;
  while (end > begin && IsAsciiSpace(text[end - 1])) --end;
  return ByteRange{static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end)};
}

}  // namespace

struct SentenceSplitter::Breaker {
  std::unique_ptr<icu::BreakIterator> iterator;
};

SentenceSplitter::SentenceSplitter(std::string_view language) {
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale locale = icu::Locale::getRoot();
  if (!language.empty()) {
    icu::Locale tagged = icu::Locale::forLanguageTag(
        icu::StringPiece(language.data(), static_cast<std::int32_t>(language.size())), status);
    if (U_SUCCESS(status) && !tagged.isBogus()) locale = tagged;
    status = U_ZERO_ERROR;
  }
  // The language's list of abbreviations after which a full stop ends no sentence.
  locale.setKeywordValue("ss", "standard", status);
  status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> iterator(icu::BreakIterator::createSentenceInstance(locale, status));
  if (U_SUCCESS(status) && iterator) breaker = std::make_unique<Breaker>(Breaker{std::move(iterator)});
}

SentenceSplitter::~SentenceSplitter() = default;

std::vector<ByteRange> SentenceSplitter::Split(std::string_view text) {
  std::vector<ByteRange> sentences;
  auto add = [&](std::size_t begin, std::size_t end) {
    const ByteRange sentence = Trimmed(text, begin, end);
    if (sentence.begin < sentence.end) sentences.push_back(sentence);
  };
  UErrorCode status = U_ZERO_ERROR;
  UText* utf8 = breaker
                    ? utext_openUTF8(nullptr, text.data(), static_cast<std::int64_t>(text.size()), &status)
                    : nullptr;
  if (utf8 != nullptr && U_SUCCESS(status)) breaker->iterator->setText(utf8, status);
  if (utf8 == nullptr || U_FAILURE(status)) {
    if (utf8 != nullptr) utext_close(utf8);
    add(0, text.size());
    return sentences;
  }
  // The boundaries of a UTF-8 text are offsets in its bytes.
  icu::BreakIterator& iterator = *breaker->iterator;
  std::int32_t begin = iterator.first();
  for (std::int32_t end = iterator.next(); end != icu::BreakIterator::DONE; end = iterator.next()) {
    add(static_cast<std::size_t>(begin), static_cast<std::size_t>(end));
    begin = end;
  }
  // The iterator keeps a view of the text, which must not outlive the call.
  static constexpr char kNoText[] = "";
  UErrorCode cleared = U_ZERO_ERROR;
  UText* none = utext_openUTF8(nullptr, kNoText, 0, &cleared);
  if (U_SUCCESS(cleared)) iterator.setText(none, cleared);
  utext_close(none);
  utext_close(utf8);
  return sentences;
}
