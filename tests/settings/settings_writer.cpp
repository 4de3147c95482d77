// Writes settings and reports each write that returned 1 on stdout, one number a line, so the
// test that kills it knows what must have landed.
//   settings_writer values PREFIX COUNT   RegPutString of PREFIX<i> = "<i>;9;12" to the test key
//   settings_writer batches PREFIX COUNT  one transaction scope per i with five values PREFIX<i>_<j>
//   settings_writer trees PREFIX COUNT    a tree PREFIX<i> with a value in each of its 9 keys, made in
//                                         one scope and deleted with RegDeleteKeyTree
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

bool WriteAndDeleteTree(const std::string& prefix, unsigned long i) {
  const std::string tree = std::string(kKey) + "\\" + prefix + std::to_string(i);
  SettingsTransaction transaction;
  for (int branch = 0; branch < 4; ++branch) {
    const std::string branchKey = tree + "\\Rama" + std::to_string(branch);
    if (RegPutDword(HKEY_CURRENT_USER, branchKey.c_str(), "v", 1) != 1 ||
        RegPutDword(HKEY_CURRENT_USER, (branchKey + "\\Hoja").c_str(), "v", 1) != 1) {
      return false;
    }
  }
  return RegPutDword(HKEY_CURRENT_USER, tree.c_str(), "v", 1) == 1 && transaction.Commit() == 1 &&
         RegDeleteKeyTree(HKEY_CURRENT_USER, tree.c_str()) == 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  bool (*write)(const std::string&, unsigned long) = WriteValue;
  if (std::strcmp(argv[1], "batches") == 0) write = WriteBatch;
  if (std::strcmp(argv[1], "trees") == 0) write = WriteAndDeleteTree;
  std::string prefix = argv[2];
  unsigned long count = std::strtoul(argv[3], nullptr, 10);
  for (unsigned long i = 0; count == 0 || i < count; ++i) {
    if (!write(prefix, i)) return 1;
    Report(i);
  }
  return 0;
}
