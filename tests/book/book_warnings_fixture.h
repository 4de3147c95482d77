// Keeps every warning the book reading logs, and releases the books a test opened.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "book/book_loader.h"
#include "logging/log.h"

class BookWarningsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogHandler([this](LogArea, std::string_view text) { warnings.emplace_back(text); });
  }
  void TearDown() override {
    SetLogHandler(nullptr);
    UnloadBook();
    ReleaseSupersededBooks();
  }

  std::vector<std::string> warnings;
};
