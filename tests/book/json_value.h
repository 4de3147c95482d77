// A small JSON reader for checking the inspector's output in tests.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

struct JsonValue {
  enum class Type { Null, Bool, Number, String, Array, Object };

  // Throws std::runtime_error on text that is not one JSON value.
  static JsonValue Parse(std::string_view text);

  // Member of an object; throws when absent.
  const JsonValue& operator[](const std::string& key) const;
  bool Has(const std::string& key) const { return object.count(key) > 0; }

  Type type = Type::Null;
  bool boolean = false;
  double number = 0.0;
  std::string string;
  std::vector<JsonValue> array;
  std::map<std::string, JsonValue> object;
  std::vector<std::string> keyOrder;
};
