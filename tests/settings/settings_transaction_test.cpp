/*
 * Exercises SettingsTransaction as a scope around ordinary registry-style calls: Commit makes the
 * writes last, and leaving the scope without it undoes them. The calls take no transaction
 * argument; those made on the same thread while the scope lives join it, and another thread has to
 * wait. Most checks therefore read once inside the scope and again after it has ended.
 */
#include "settings/settings_transaction.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "settings/registry_store.h"
#include "settings_test_folder.h"

namespace {

constexpr HKEY kUser = HKEY_CURRENT_USER;
constexpr const char* kMarks = "Software\\Parlavoz\\7\\Marcadores";

// Returns "-" for a missing value, which no test stores, so absence can be told from an empty
// text.
std::string Get(const char* name) {
  char buffer[64];
  RegGetString(kUser, kMarks, name, "-", buffer, sizeof buffer);
  return buffer;
}

using SettingsTransactionTest = SettingsTest;

TEST_F(SettingsTransactionTest, CommittedWritesLandTogetherAndAreSeenInside) {
  ASSERT_EQ(RegPutString(kUser, kMarks, "Marcador1", "1;5;1"), 1);
  ASSERT_EQ(RegPutString(kUser, kMarks, "Marcador2", "2;5;1"), 1);
  ASSERT_EQ(RegPutString(kUser, kMarks, "Marcador3", "3;5;1"), 1);
  {
    // The renumbering of a bookmark deletion: the third moves down, the last number goes.
    SettingsTransaction transaction;
    // Get runs before the write, as its result is an argument: "3;5;1" is read from Marcador3 and
    // then stored under Marcador2.
    EXPECT_EQ(RegPutString(kUser, kMarks, "Marcador2", Get("Marcador3").c_str()), 1);
    EXPECT_EQ(RegDeleteNamedValue(kUser, kMarks, "Marcador3"), 1);
    EXPECT_EQ(RegCountValues(kUser, kMarks), 2u);
    EXPECT_EQ(Get("Marcador2"), "3;5;1");
    EXPECT_EQ(transaction.Commit(), 1);
    // The scope is already finished, so a second Commit reports 0 and does no harm to what was
    // committed.
    EXPECT_EQ(transaction.Commit(), 0);
  }
  EXPECT_EQ(RegCountValues(kUser, kMarks), 2u);
  EXPECT_EQ(Get("Marcador1"), "1;5;1");
  EXPECT_EQ(Get("Marcador2"), "3;5;1");
}

TEST_F(SettingsTransactionTest, AScopeEndedWithoutCommitLeavesNothing) {
  ASSERT_EQ(RegPutString(kUser, kMarks, "Marcador1", "1;5;1"), 1);
  {
    SettingsTransaction transaction;
    EXPECT_EQ(RegPutString(kUser, kMarks, "Marcador1", "changed"), 1);
    EXPECT_EQ(RegPutDword(kUser, "Software\\Parlavoz\\Nueva", "UltimoVolumen", 1), 1);
    // Removes the key holding the value written above, so the rollback has to restore a whole tree
    // as well as the old text.
    EXPECT_EQ(RegDeleteKeyTree(kUser, "Software\\Parlavoz\\7"), 1);
    EXPECT_EQ(RegCountValues(kUser, kMarks), 0u);
  }
  EXPECT_EQ(Get("Marcador1"), "1;5;1");
  // Deleting returns 0 because there is nothing to delete: the key created inside the scope is
  // gone along with its value.
  EXPECT_EQ(RegDeleteKeyTree(kUser, "Software\\Parlavoz\\Nueva"), 0);
}

TEST_F(SettingsTransactionTest, CallsKeepTheirOwnResultsInside) {
  const std::string tooLong(260, 'x');
  SettingsTransaction transaction;
  // The key stays although the value is refused, as outside a scope.
  EXPECT_EQ(RegPutString(kUser, kMarks, "Marcador1", tooLong.c_str()), 0);
  // Returns 0 because the key does not exist; unlike RegPutString, this call does not create it.
  EXPECT_EQ(RegWriteStringValue(kUser, "Software\\Ausente", "n", "t"), 0);
  EXPECT_EQ(RegDeleteNamedValue(kUser, kMarks, "Marcador9"), 0);
  EXPECT_EQ(RegPutString(kUser, kMarks, "Marcador1", "1;1;1"), 1);
  // Three calls failed inside the scope, yet the commit succeeds: a refused call reports its own
  // result and does not spoil the transaction.
  EXPECT_EQ(transaction.Commit(), 1);
  EXPECT_EQ(Get("Marcador1"), "1;1;1");
}

TEST_F(SettingsTransactionTest, NestedScopesAreOneStep) {
  {
    SettingsTransaction outer;
    RegPutString(kUser, kMarks, "Marcador1", "outer");
    {
      SettingsTransaction inner;
      RegPutString(kUser, kMarks, "Marcador2", "inner");
      // The inner Commit reports 1, but the writes become final only with the outer one.
      EXPECT_EQ(inner.Commit(), 1);
    }
    EXPECT_EQ(outer.Commit(), 1);
  }
  EXPECT_EQ(RegCountValues(kUser, kMarks), 2u);

  {
    SettingsTransaction outer;
    RegPutString(kUser, kMarks, "Marcador3", "outer");
    { SettingsTransaction dropped; }
    // An inner scope that ended without Commit dooms the whole step, so the outer Commit returns 0
    // and Marcador3 is lost, although it was written before the inner scope opened.
    EXPECT_EQ(outer.Commit(), 0);
  }
  EXPECT_EQ(RegCountValues(kUser, kMarks), 2u);
  EXPECT_EQ(Get("Marcador3"), "-");
}

TEST_F(SettingsTransactionTest, OtherThreadsWaitForTheScope) {
  std::atomic<bool> started = false;
  std::string seen;
  // Declared outside the scope so that it can be joined after the transaction ends. Joining inside
  // would wait forever, since the reader itself waits for the scope.
  std::thread reader;
  {
    SettingsTransaction transaction;
    RegPutString(kUser, kMarks, "Marcador1", "uncommitted");
    reader = std::thread([&] {
      started = true;
      seen = Get("Marcador1");
    });
    while (!started) std::this_thread::yield();
    // Give the reader time to reach the store; if it got in, it would see the write above.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  reader.join();
  // The scope ended without Commit, so the reader finds no value. Reading seen needs no lock after
  // the join.
  EXPECT_EQ(seen, "-");
}

}  // namespace
