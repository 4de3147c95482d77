/*
 * Checks that TimelineReader reads a list of SMIL files and hands their times, as one vector, to a
 * callback. The reader passes its tasks to a post function: PostToMainContext queues them as GLib
 * idle sources, while HeldTasks keeps them until the test runs them. Nothing is delivered until
 * the test turns the main context or runs the task itself, so a test can destroy the reader at a
 * chosen moment. The later tests use this to check that a destroyed reader stays silent and that
 * its callback's captures are released.
 */
#include "book/timeline_reader.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "main_context.h"
#include "temp_folder.h"

namespace {

// The player's post: an idle source on the default main context, which the test turns.
void PostToMainContext(std::function<void()> task) {
  // The source owns the heap copy of the task: the last function deletes it when the source is
  // destroyed, whether the task ran or not.
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        // Removing the source makes the task run once instead of on each turn of the context.
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(task)),
      [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

// Does not block: it returns when nothing is ready and does not wait for tasks that another thread
// has yet to post.
void RunPendingTasks() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

// The declared elapsed time of 0 tells a file that was read from one that was not, which gives -1.
std::string Smil(double seconds) {
  return "<smil><head><meta name=\"ncc:totalElapsedTime\" content=\"0\"/></head><body>\n<seq>\n"
         "<audio src=\"a.mp3\" clip-begin=\"npt=0s\" clip-end=\"npt=" +
         std::to_string(seconds) + "s\"/>\n</seq>\n</body></smil>\n";
}

// Holds the tasks a reader posts until the test runs them.
class HeldTasks {
 public:
  // The returned function holds a pointer to this object, so the object must outlive the reader,
  // whose thread calls it; hence the lock.
  TimelineReader::Post Post() {
    return [this](std::function<void()> task) {
      std::lock_guard<std::mutex> lock(mutex);
      tasks.push_back(std::move(task));
      posted.notify_all();
    };
  }
  // The first task posted; waits for the reader's thread to post it.
  std::function<void()> Take() {
    std::unique_lock<std::mutex> lock(mutex);
    posted.wait(lock, [this] { return !tasks.empty(); });
    std::function<void()> task = std::move(tasks.front());
    tasks.pop_front();
    return task;
  }

 private:
  std::mutex mutex;
  std::condition_variable posted;
  std::deque<std::function<void()>> tasks;
};

class TimelineReaderTest : public ::testing::Test {
 protected:
  // The default main context is shared by the whole process, so leftover tasks are run here and
  // not in the next test.
  void TearDown() override { RunPendingTasks(); }
  TempFolder book;
};

TEST_F(TimelineReaderTest, DeliversOnePerPathInOrderOnTheMainContext) {
  const std::string one = book.Write("s1.smil", Smil(1.5));
  const std::string two = book.Write("S2.SMIL", Smil(2.25));
  book.Write("garbage.smil", "\x01\x02 no markup");
  // Mixes a name in another letter case, a repeated path, an empty one, a missing file and one
  // without markup. Each keeps its place in the result.
  const std::vector<std::string> paths = {
      two,
      "",
      one,
      book.Path() + "/missing.smil",
      book.Path() + "/s2.smil",
      one,
      book.Path() + "/garbage.smil",
  };
  std::optional<std::vector<SmilTime>> times;
  std::thread::id deliveredOn;
  TimelineReader reader(paths, PostToMainContext, [&](std::vector<SmilTime> read) {
    times = std::move(read);
    deliveredOn = std::this_thread::get_id();
  });
  // Only the main context delivers, and it has not turned yet.
  EXPECT_FALSE(times);
  ASSERT_TRUE(RunMainContextUntil([&] { return times.has_value(); }, 30.0));
  EXPECT_EQ(deliveredOn, std::this_thread::get_id());
  ASSERT_EQ(times->size(), paths.size());
  const double durations[] = {2.25, 0.0, 1.5, 0.0, 2.25, 1.5, 0.0};
  const double elapsed[] = {0.0, -1.0, 0.0, -1.0, 0.0, 0.0, -1.0};
  for (std::size_t i = 0; i < paths.size(); ++i) {
    EXPECT_DOUBLE_EQ((*times)[i].duration, durations[i]) << i;
    EXPECT_DOUBLE_EQ((*times)[i].totalElapsed, elapsed[i]) << i;
  }
}

// A caller waiting for the result must get one even for an empty list; the optional tells an empty
// delivery from none.
TEST_F(TimelineReaderTest, NoPathsStillDelivers) {
  std::optional<std::vector<SmilTime>> times;
  TimelineReader reader({}, PostToMainContext, [&](std::vector<SmilTime> read) { times = std::move(read); });
  ASSERT_TRUE(RunMainContextUntil([&] { return times.has_value(); }, 30.0));
  EXPECT_TRUE(times->empty());
}

// What done holds is let go once the reader is gone and its tasks have run or been dropped.
TEST_F(TimelineReaderTest, DestroyedBeforeItFinishedNeverDelivers) {
  std::vector<std::string> paths;
  // With this many files the reader is likely to be destroyed while still reading. Delivery is
  // impossible either way, since the context has not turned yet.
  for (int i = 0; i < 300; ++i) paths.push_back(book.Write("s" + std::to_string(i) + ".smil", Smil(i)));
  auto held = std::make_shared<int>(0);
  bool delivered = false;
  {
    TimelineReader reader(paths, PostToMainContext,
                          [&delivered, held](std::vector<SmilTime>) { delivered = true; });
  }
  RunPendingTasks();
  EXPECT_FALSE(delivered);
  // A count of 1 means that each copy of the callback, with its captured pointer, is gone.
  EXPECT_EQ(held.use_count(), 1);
}

TEST_F(TimelineReaderTest, ATaskPostedBeforeTheReaderWasDestroyedDoesNothing) {
  HeldTasks tasks;
  auto held = std::make_shared<int>(0);
  bool delivered = false;
  std::function<void()> task;
  {
    TimelineReader reader({book.Write("s1.smil", Smil(1))}, tasks.Post(),
                          [&delivered, held](std::vector<SmilTime>) { delivered = true; });
    // Waiting here guarantees that the task was posted while the reader still lived; it is run
    // after the reader's end.
    task = tasks.Take();
  }
  task();
  EXPECT_FALSE(delivered);
  // The task may itself hold the callback, so it is dropped before the count is checked.
  task = nullptr;
  EXPECT_EQ(held.use_count(), 1);
}

TEST_F(TimelineReaderTest, DoneMayDestroyTheReader) {
  std::unique_ptr<TimelineReader> reader;
  std::size_t delivered = 0;
  reader = std::make_unique<TimelineReader>(std::vector<std::string>{book.Write("s1.smil", Smil(1))},
                                            PostToMainContext, [&](std::vector<SmilTime> times) {
                                              delivered = times.size();
                                              // The reader is destroyed while its callback is
                                              // still running, so what follows the call cannot use
                                              // the reader's members. The result is stored first
                                              // for the same reason.
                                              reader.reset();
                                            });
  ASSERT_TRUE(RunMainContextUntil([&] { return reader == nullptr; }, 30.0));
  EXPECT_EQ(delivered, 1u);
}

}  // namespace
