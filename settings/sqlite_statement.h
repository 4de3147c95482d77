// A prepared statement of a settings database for one use: bound, stepped, and reset when the
// scope ends. Failures are recorded on the database, so callers check it once per call.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string_view>

#include "settings/settings_database.h"

class Statement {
 public:
  Statement(SettingsDatabase& database, const char* sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Bound texts and blobs must outlive the statement: they are not copied.
  void Bind(int index, std::int64_t value);
  void BindText(int index, std::string_view text);
  void BindBlob(int index, std::string_view bytes);

  // True when a row is ready; false when done or failed.
  bool Step();
  // Rows changed by the last step.
  int Changes();

  int Type(int column);
  std::int64_t Int(int column);
  std::string_view Bytes(int column);

 private:
  SettingsDatabase& database_;
  sqlite3_stmt* statement_;
};
