// Another program holding the settings database, as `sqlite3 settings.db 'BEGIN EXCLUSIVE; ...'`
// left open would: SQLite alone, no Parlavoz code. Takes the write lock with a change in hand,
// prints "held" and keeps the lock until its standard input closes.
//   foreign_lock_holder DATABASE
#include <sqlite3.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return 1;
  if (sqlite3_exec(db, "BEGIN EXCLUSIVE; UPDATE key_values SET data = data;", nullptr, nullptr, nullptr) !=
      SQLITE_OK) {
    return 1;
  }
  if (write(STDOUT_FILENO, "held\n", 5) != 5) return 1;
  char byte;
  while (read(STDIN_FILENO, &byte, 1) > 0) {
  }
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return 0;
}
