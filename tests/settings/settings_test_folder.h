// Each test's own configuration folder: $XDG_CONFIG_HOME points at a new temporary folder, removed
// afterwards, and the store's connection is closed between tests. The store's warnings are caught:
// a test that expects some takes them, and any left over fail the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "temp_folder.h"

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string SettingsDir() const { return configHome_ + "/parlavoz"; }
  std::string DatabasePath() const { return SettingsDir() + "/settings.db"; }
  // Runs one SQL query on the database file directly and returns its first column, rows joined by "\n".
  std::string QueryDirectly(const std::string& sql) const;
  // The settings warnings logged since the last call, oldest first.
  std::vector<std::string> TakeWarnings();

  std::unique_ptr<TempFolder> configFolder;
  std::string configHome_;

 private:
  std::mutex warningsMutex_;
  std::vector<std::string> warnings_;
};

bool FileExists(const std::string& path);
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
