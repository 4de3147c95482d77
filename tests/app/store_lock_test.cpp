// The settings store's lock: one holder per store folder, released with its holder, and no
// lock at all where the folder cannot be made.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>

#include "app/store_lock.h"
#include "temp_folder.h"

namespace {

bool Exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

TEST(StoreLockTest, OneHolderPerStoreUntilItGoes) {
  TempFolder temp;
  const std::string store = temp.Path() + "/config/parlavoz";
  auto first = std::make_unique<StoreLock>();
  ASSERT_EQ(first->Take(store), StoreLockResult::kTaken);
  EXPECT_TRUE(Exists(store + "/settings.lock"));
  // Taken again by its holder: still held, not refused.
  EXPECT_EQ(first->Take(store), StoreLockResult::kTaken);

  StoreLock second;
  EXPECT_EQ(second.Take(store), StoreLockResult::kTakenByAnother);
  // Another spelling of the same folder is the same store.
  EXPECT_EQ(second.Take(temp.Path() + "/config/./parlavoz"), StoreLockResult::kTakenByAnother);
  StoreLock otherStore;
  EXPECT_EQ(otherStore.Take(temp.Path() + "/other/parlavoz"), StoreLockResult::kTaken);

  first.reset();
  EXPECT_EQ(second.Take(store), StoreLockResult::kTaken);
}

TEST(StoreLockTest, AFolderThatCannotBeMadeGuardsNothing) {
  TempFolder temp;
  const std::string file = temp.Write("a-file", "x");
  for (const std::string& store : {std::string(), file + "/parlavoz"}) {
    SCOPED_TRACE(store);
    StoreLock lock;
    EXPECT_EQ(lock.Take(store), StoreLockResult::kNoLock);
  }
}

}  // namespace
