// Writes one compact JSON text; the caller keeps keys and values in order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class JsonWriter {
 public:
  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  void Key(std::string_view name);
  // The text must be UTF-8; quotes, backslashes and control characters are escaped.
  void String(std::string_view utf8);
  // Shortest form that reads back as the same double.
  void Number(double value);
  void Number(std::int64_t value);
  // Every digit of the value, which a double or an int64 could not hold.
  void Number(std::uint64_t value);
  void Bool(bool value);
  void Null();

  const std::string& Text() const { return out; }

 private:
  void BeforeValue();

  std::string out;
  std::vector<bool> firstInScope;
  bool afterKey = false;
};
