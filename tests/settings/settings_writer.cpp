// Writes settings and reports each write that returned 1 on stdout, one number a line, so the
// test that kills it knows what must have landed.
//   settings_writer values PREFIX COUNT   RegPutString of PREFIX<i> = "<i>;9;12" to the test key
//   settings_writer batches PREFIX COUNT  one transaction scope per i with five values PREFIX<i>_<j>
// COUNT 0 writes until killed. Exits 1 at the first write that fails.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "settings/registry_store.h"
#include "settings/settings_transaction.h"

namespace {

constexpr const char* kKey = "Software\\Parlavoz\\Prueba";
constexpr int kBatchSize = 5;

void Report(unsigned long number) {
  std::string line = std::to_string(number) + "\n";
  if (write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) std::_Exit(2);
}

bool WriteValue(const std::string& prefix, unsigned long i) {
  std::string position = std::to_string(i) + ";9;12";
  return RegPutString(HKEY_CURRENT_USER, kKey, (prefix + std::to_string(i)).c_str(), position.c_str()) == 1 &&
         RegPutString(HKEY_CURRENT_USER, kKey, "UltimoParrafo", position.c_str()) == 1;
}

bool WriteBatch(const std::string& prefix, unsigned long i) {
  SettingsTransaction transaction;
  for (int j = 0; j < kBatchSize; ++j) {
    std::string name = prefix + std::to_string(i) + "_" + std::to_string(j);
    if (RegPutDword(HKEY_CURRENT_USER, kKey, name.c_str(), static_cast<std::uint32_t>(i)) != 1) return false;
  }
  return transaction.Commit() == 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  bool batches = std::strcmp(argv[1], "batches") == 0;
  std::string prefix = argv[2];
  unsigned long count = std::strtoul(argv[3], nullptr, 10);
  for (unsigned long i = 0; count == 0 || i < count; ++i) {
    if (!(batches ? WriteBatch(prefix, i) : WriteValue(prefix, i))) return 1;
    Report(i);
  }
  return 0;
}
