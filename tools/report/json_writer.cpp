/*
 * Builds JSON by appending to one string, never going back. Values pass through BeforeValue, which
 * places the commas from a stack with one flag for each open object or array. Begin calls push a
 * flag and End calls pop it, so they must pair up, and a Key must be followed by its value.
 */
#include "tools/report/json_writer.h"

#include <charconv>
#include <cmath>

void JsonWriter::BeforeValue() {
  if (afterKey) {
    afterKey = false;
    return;
  }
  // In an array, 1 then 2 gives [1 and then ,2 as the first value clears the flag. Outside any
  // scope no comma is written.
  if (!firstInScope.empty()) {
    if (!firstInScope.back()) out += ',';
    firstInScope.back() = false;
  }
}

void JsonWriter::BeginObject() {
  BeforeValue();
  out += '{';
  firstInScope.push_back(true);
}

void JsonWriter::EndObject() {
  firstInScope.pop_back();
  out += '}';
}

void JsonWriter::BeginArray() {
  BeforeValue();
  out += '[';
  firstInScope.push_back(true);
}

void JsonWriter::EndArray() {
  firstInScope.pop_back();
  out += ']';
}

void JsonWriter::Key(std::string_view name) {
  // The key takes its comma here; afterKey is set only afterwards, so that the value behind the
  // colon gets none.
  String(name);
  out += ':';
  afterKey = true;
}

void JsonWriter::String(std::string_view utf8) {
  BeforeValue();
  out += '"';
  for (char c : utf8) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          static const char kHex[] = "0123456789abcdef";
          // Below 0x20 two hex digits suffice after the zeros: 0x1B ends in 001b.
          out += "\\u00";
          out += kHex[(c >> 4) & 0xF];
          out += kHex[c & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void JsonWriter::Number(double value) {
  BeforeValue();
  if (!std::isfinite(value)) {
    out += "null";  // JSON has no infinities; the reader never stores one
    return;
  }
  // The shortest form of a double takes at most 24 characters, so the buffer suffices.
  char digits[32];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

void JsonWriter::Number(std::int64_t value) {
  BeforeValue();
  out += std::to_string(value);
}

void JsonWriter::Number(std::uint64_t value) {
  BeforeValue();
  out += std::to_string(value);
}

void JsonWriter::Bool(bool value) {
  BeforeValue();
  out += value ? "true" : "false";
}

void JsonWriter::Null() {
  BeforeValue();
  out += "null";
}
