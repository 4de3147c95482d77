/*
 * Turns the named entities of an NCC text into single bytes and hands the result on as display
 * text. ShownNccText cuts a copy to its limit, DecodeHeadingText runs each row of EntityTable over
 * it, and ReplaceAll does the edit inside the buffer. Rows run in sequence over the same bytes, so
 * what one row leaves behind can still be matched by a later one.
 */
#include "navigator/heading_text_decoder.h"

#include <algorithm>
#include <cstring>

#include "book/book_model.h"
#include "book/display_text.h"

// A row's place matters. "&amp;" comes after the accented letters but before "&lt;", so
// "&amp;eacute;" ends as "&eacute;" while "&amp;lt;" goes on to "<".
const std::array<EntityRow, 79> EntityTable = {{
    {"&aacute;", '\xE1'}, {"&eacute;", '\xE9'}, {"&iacute;", '\xED'}, {"&oacute;", '\xF3'},
    {"&uacute;", '\xFA'}, {"&Aacute;", '\xC1'}, {"&Eacute;", '\xC9'}, {"&Iacute;", '\xCD'},
    {"&Oacute;", '\xD3'}, {"&Uacute;", '\xDA'}, {"&agrave;", '\xE0'}, {"&egrave;", '\xE8'},
    {"&igrave;", '\xEC'}, {"&ograve;", '\xF2'}, {"&ugrave;", '\xF9'}, {"&Agrave;", '\xC0'},
    {"&Egrave;", '\xC8'}, {"&Igrave;", '\xCC'}, {"&Ograve;", '\xD2'}, {"&Ugrave;", '\xD9'},
    {"&auml;", '\xE4'},   {"&euml;", '\xEB'},   {"&iuml;", '\xEF'},   {"&ouml;", '\xF6'},
    {"&uuml;", '\xFC'},   {"&Auml;", '\xC4'},   {"&Euml;", '\xCB'},   {"&Iuml;", '\xCF'},
    {"&Ouml;", '\xD6'},   {"&Uuml;", '\xDC'},   {"&acirc;", '\xE2'},  {"&ecirc;", '\xEA'},
    {"&icirc;", '\xEE'},  {"&ocirc;", '\xF4'},  {"&ucirc;", '\xFB'},  {"&Acirc;", '\xC2'},
    {"&Ecirc;", '\xCA'},  {"&Icirc;", '\xCE'},  {"&Ocirc;", '\xD4'},  {"&Ucirc;", '\xDB'},
    {"&amp;", '\x26'},    {"&lt;", '\x3C'},     {"&gt;", '\x3E'},     {"&iexcl;", '\xA1'},
    {"&iquest;", '\xBF'}, {"&nbsp;", '\x20'},   {"&quot;", '\x22'},   {"&atilde;", '\xE3'},
    {"&Atilde;", '\xC3'}, {"&aelig;", '\xE6'},  {"&AElig;", '\xC6'},  {"&ccedil;", '\xE7'},
    {"&Ccedil;", '\xC7'}, {"&ntilde;", '\xF1'}, {"&Ntilde;", '\xD1'}, {"&otilde;", '\xF5'},
    {"&Otilde;", '\xD5'}, {"&oslash;", '\xF8'}, {"&Oslash;", '\xD8'}, {"&szlig;", '\xDF'},
    {"&yuml;", '\xFF'},   {"&thorn;", '\xFE'},  {"&THORN;", '\xDE'},  {"&cent;", '\xA2'},
    {"&pound;", '\xA3'},  {"&curren;", '\xA4'}, {"&yen;", '\xA5'},    {"&copy;", '\xA9'},
    {"&reg;", '\xAE'},    {"&ordm;", '\xBA'},   {"&ordf;", '\xAA'},   {"&plusmn;", '\xB1'},
    {"&divide;", '\xF7'}, {"&micro;", '\xB5'},  {"&aring;", '\xE5'},  {"&deg;", '\xB0'},
    {"&para;", '\xB6'},   {"&sect;", '\xA7'},   {"&middot;", '\xB7'},
}};

void ReplaceAll(char* text, std::size_t capacity, const char* pattern, const char* replacement) {
  if (!text || !pattern || !replacement || !*pattern || capacity == 0) return;
  const std::size_t patternLength = std::strlen(pattern);
  const std::size_t replacementLength = std::strlen(replacement);
  const std::size_t limit = capacity - 1;
  const void* terminator = std::memchr(text, '\0', capacity);
  // Text without a terminator within capacity is taken as full, and its last byte gives way to
  // one.
  std::size_t length =
      terminator ? static_cast<std::size_t>(static_cast<const char*>(terminator) - text) : limit;
  text[length] = '\0';
  // Restarting from the first byte ends only while every replacement shortens the text.
  const bool restart = replacementLength < patternLength;
  std::size_t from = 0;
  while (const char* hit = std::strstr(text + from, pattern)) {
    const std::size_t at = static_cast<std::size_t>(hit - text);
    const std::size_t tailStart = at + patternLength;
    const std::size_t tailLength = length - tailStart;
    // The replacement has first claim on the room and the tail gets what is left. With capacity 6,
    // replacing "b" in "abc" by "XYZW" keeps all 4 bytes and none of the tail: "aXYZW".
    const std::size_t kept = std::min(replacementLength, limit - at);
    const std::size_t keptTail = std::min(tailLength, limit - at - kept);
    // The tail moves first, since a longer replacement would overwrite its beginning; the two
    // ranges may overlap, hence memmove.
    std::memmove(text + at + kept, text + tailStart, keptTail);
    std::memcpy(text + at, replacement, kept);
    length = at + kept + keptTail;
    text[length] = '\0';
    from = restart ? 0 : at + kept;
  }
}

void DecodeHeadingText(char* title) {
  if (!title) return;
  // An entity of the table has at least four characters and becomes one byte, so the first length
  // is room enough for all rows.
  const std::size_t capacity = std::strlen(title) + 1;
  for (const EntityRow& row : EntityTable) {
    const char replacement[2] = {row.replacement, '\0'};
    ReplaceAll(title, capacity, row.entity, replacement);
  }
}

std::string ShownNccText(std::string_view bytes, std::string_view charset) {
  // The cut comes before decoding, so an entity split by it stays as plain text.
  std::string decoded(bytes.substr(0, kTextCapacity - 1));
  DecodeHeadingText(decoded.data());
  // Decoding moves the terminator but not the string's size; c_str() makes the title end at the
  // new terminator, without the stale bytes behind it.
  return DisplayTitle(decoded.c_str(), charset);
}
