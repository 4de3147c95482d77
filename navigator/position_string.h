// The texts in which the store keeps a reading position and a place in its clip. A position is
// clip index, ";", clip count, ";", section id: the stored reading position and the value of
// every bookmark. A place is a position, ";" and the milliseconds into the clip.
// Only the book's memory (book_memory.h) reads and writes them in the store.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct ReadingPosition {
  std::uint16_t clipIndex = 0;
  std::uint16_t clipCount = 0;
  std::uint32_t sectionId = 0;
  bool operator==(const ReadingPosition&) const = default;
};

struct StoredPlace {
  ReadingPosition position;
  std::uint32_t milliseconds = 0;
  bool operator==(const StoredPlace&) const = default;
};

// The place offset seconds into the position's clip, to the millisecond below; an offset that is
// not above zero is the clip's beginning, one beyond 32 bits of milliseconds is cut to them.
StoredPlace PlaceAt(const ReadingPosition& position, double offset);

std::string FormatPosition(std::uint16_t clipIndex, std::uint16_t clipCount, std::uint32_t sectionId);
std::string FormatPosition(const ReadingPosition& position);
std::string FormatPlace(const StoredPlace& place);

// None when the text lacks either separator. Each part reads as a signed decimal
// (leading blanks, an optional sign, digits up to the first non-digit; none gives 0)
// and is then taken in the width of its field.
std::optional<ReadingPosition> PositionFromText(std::string_view text);
// The same, for a text that ends at its terminator.
bool ParsePosition(const char* text, ReadingPosition* position);
// A position as above up to the last ";", then 1 to 9 digits and nothing else; none otherwise.
std::optional<StoredPlace> PlaceFromText(std::string_view text);
