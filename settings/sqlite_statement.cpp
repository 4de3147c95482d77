/*
 * Borrows a prepared statement from the database for one use and hands it back reset and unbound,
 * without finalizing it. With a null statement the binds do nothing and Step returns false, so
 * callers can run their usual sequence and check the database for faults afterwards. Columns are
 * to be read only after Step has returned true.
 */
#include "settings/sqlite_statement.h"

Statement::Statement(SettingsDatabase& database, const char* sql)
    : database_(database), statement_(database.Prepared(sql)) {}

Statement::~Statement() {
  if (statement_ == nullptr) return;
  sqlite3_reset(statement_);
  // A reset alone keeps the bindings, which point at the caller's texts and blobs.
  sqlite3_clear_bindings(statement_);
}

void Statement::Bind(int index, std::int64_t value) {
  if (statement_ != nullptr) database_.NoteResult(sqlite3_bind_int64(statement_, index, value));
}

void Statement::BindText(int index, std::string_view text) {
  if (statement_ != nullptr) {
    // An empty view may carry no pointer, which SQLite would bind as NULL instead of "".
    const char* data = text.empty() ? "" : text.data();
    database_.NoteResult(
        sqlite3_bind_text(statement_, index, data, static_cast<int>(text.size()), SQLITE_STATIC));
  }
}

void Statement::BindBlob(int index, std::string_view bytes) {
  if (statement_ != nullptr) {
    // An empty view may carry no pointer; SQLite would bind that as NULL, not as an empty blob.
    database_.NoteResult(bytes.empty() ? sqlite3_bind_zeroblob(statement_, index, 0)
                                       : sqlite3_bind_blob(statement_, index, bytes.data(),
                                                           static_cast<int>(bytes.size()), SQLITE_STATIC));
  }
}

bool Statement::Step() {
  if (statement_ == nullptr) return false;
  int code = sqlite3_step(statement_);
  if (code == SQLITE_ROW) return true;
  // SQLITE_DONE is the normal end; other codes are recorded, so callers can tell failure from no
  // more rows.
  if (code != SQLITE_DONE) database_.NoteResult(code);
  return false;
}

int Statement::Changes() {
  return sqlite3_changes(database_.Handle());
}

int Statement::Type(int column) {
  return sqlite3_column_type(statement_, column);
}

std::int64_t Statement::Int(int column) {
  return sqlite3_column_int64(statement_, column);
}

std::string_view Statement::Bytes(int column) {
  // The pointer is fetched before the size, as SQLite advises. The view lasts only until the next
  // step or reset.
  const void* data = sqlite3_column_blob(statement_, column);
  int size = sqlite3_column_bytes(statement_, column);
  if (data == nullptr || size <= 0) return {};
  return {static_cast<const char*>(data), static_cast<std::size_t>(size)};
}
