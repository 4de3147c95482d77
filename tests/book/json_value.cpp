/*
 * Parses a JSON text into a tree of JsonValue for the tests. JsonValue::Parse makes a Parser,
 * whose Document reads one value by recursive descent and refuses anything but blanks after it.
 * The methods share one position, which moves forward as text is consumed, and an error ends the
 * parse with an exception.
 */
#include "json_value.h"

#include <charconv>
#include <stdexcept>

namespace {

class Parser {
 public:
  explicit Parser(std::string_view input) : text(input) {}

  JsonValue Document() {
    JsonValue value = Value();
    SkipBlanks();
    if (at != text.size()) Fail("trailing text");
    return value;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error("JSON: " + what + " at " + std::to_string(at));
  }
  void SkipBlanks() {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\n' || text[at] == '\r' || text[at] == '\t'))
      ++at;
  }
  // Skips blanks and returns the next character without consuming it, so callers may look at it
  // more than once.
  char Peek() {
    SkipBlanks();
    if (at == text.size()) Fail("unexpected end");
    return text[at];
  }
  void Expect(char c) {
    if (Peek() != c) Fail(std::string("expected ") + c);
    ++at;
  }
  // Moves the position only on a match, so the next word can be tried from the same place.
  bool Literal(std::string_view word) {
    if (text.substr(at, word.size()) != word) return false;
    at += word.size();
    return true;
  }

  JsonValue Value() {
    JsonValue value;
    char c = Peek();
    if (c == '{') {
      value.type = JsonValue::Type::Object;
      ++at;
      if (Peek() == '}') return ++at, value;
      do {
        std::string key = String();
        Expect(':');
        // Checked before the value is read, as a second assignment would silently replace the
        // first member.
        if (value.object.count(key)) Fail("duplicate key " + key);
        value.keyOrder.push_back(key);
        value.object[key] = Value();
      } while (Peek() == ',' && ++at);
      Expect('}');
    } else if (c == '[') {
      value.type = JsonValue::Type::Array;
      ++at;
      if (Peek() == ']') return ++at, value;
      do {
        value.array.push_back(Value());
      } while (Peek() == ',' && ++at);
      Expect(']');
    } else if (c == '"') {
      value.type = JsonValue::Type::String;
      value.string = String();
    } else if (Literal("true")) {
      value.type = JsonValue::Type::Bool;
      value.boolean = true;
    } else if (Literal("false")) {
      value.type = JsonValue::Type::Bool;
    } else if (Literal("null")) {
      value.type = JsonValue::Type::Null;
    } else {
      value.type = JsonValue::Type::Number;
      auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value.number);
      if (error != std::errc() || text[at] == '+') Fail("bad value");
      at = static_cast<std::size_t>(end - text.data());
    }
    return value;
  }

  std::string String() {
    Expect('"');
    std::string out;
    while (true) {
      if (at >= text.size()) Fail("unterminated string");
      char c = text[at++];
      if (c == '"') return out;
      if (static_cast<unsigned char>(c) < 0x20) Fail("raw control character");
      if (c != '\\') {
        out += c;
        continue;
      }
      // at() throws std::out_of_range when the text ends right after the backslash.
      char e = text.at(at++);
      switch (e) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u': {
          unsigned code = 0;
          auto [end, error] = std::from_chars(text.data() + at, text.data() + at + 4, code, 16);
          if (error != std::errc() || end != text.data() + at + 4 || code >= 0x80)
            Fail("unsupported \\u escape");
          // A code below 0x80 is a single byte in UTF-8, so the digits 0041 add just "A".
          out += static_cast<char>(code);
          at += 4;
          break;
        }
        default:
          Fail("bad escape");
      }
    }
  }

  // Only a view: the caller's text has to stay alive while the parser runs.
  std::string_view text;
  std::size_t at = 0;
};

}  // namespace

JsonValue JsonValue::Parse(std::string_view text) {
  return Parser(text).Document();
}

// Throws for an absent member instead of adding an empty one, as the map's own operator would.
const JsonValue& JsonValue::operator[](const std::string& key) const {
  auto found = object.find(key);
  if (found == object.end()) throw std::runtime_error("JSON: no member " + key);
  return found->second;
}
