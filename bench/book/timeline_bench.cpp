// Reading the SMIL times of a generated book of 1,000 SMIL files of 20 clips each through
// the timeline reader: wall time from its construction to the delivery of the times on
// the calling thread, which stands for the UI thread.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "book/timeline_reader.h"
#include "quick_mode.h"

namespace {

const int kSmilFiles = FullOrQuick(1000, 20);
constexpr int kClipsPerFile = 20;

// Written once per process in the layout of the common production tools, and removed at its end.
struct GeneratedBook {
  GeneratedBook() {
    std::string pattern = (std::filesystem::temp_directory_path() / "parlavoz-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    folder = pattern;
    double elapsed = 0.0;
    for (int f = 0; f < kSmilFiles; ++f) {
      paths.push_back(folder + "/s" + std::to_string(f) + ".smil");
      std::ofstream smil(paths.back(), std::ios::binary);
      smil << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<smil>\r\n<head>\r\n"
           << "<meta name=\"dc:format\" content=\"Daisy 2.02\"/>\r\n"
           << "<meta name=\"ncc:totalElapsedTime\" content=\"" << elapsed << "\"/>\r\n"
           << "<meta name=\"ncc:timeInThisSmil\" content=\"" << kClipsPerFile * 2.5 << "\"/>\r\n"
           << "</head>\r\n<body>\r\n<seq dur=\"" << kClipsPerFile * 2.5 << "s\">\r\n";
      for (int c = 0; c < kClipsPerFile; ++c) {
        smil << "<par endsync=\"last\">\r\n<text src=\"t.html#p" << c << "\" id=\"t" << c
             << "\"/>\r\n<seq>\r\n"
             << "<audio src=\"a" << f << ".mp3\" clip-begin=\"npt=" << c * 2.5
             << "s\" clip-end=\"npt=" << (c + 1) * 2.5 << "s\" id=\"a" << c << "\"/>\r\n</seq>\r\n</par>\r\n";
      }
      smil << "</seq>\r\n</body>\r\n</smil>\r\n";
      elapsed += kClipsPerFile * 2.5;
    }
  }
  ~GeneratedBook() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::string folder;
  std::vector<std::string> paths;
};

const GeneratedBook& Book() {
  static const GeneratedBook book;
  return book;
}

// The UI thread's queue: the reader posts from its thread, the benchmark's thread runs the task.
class TaskQueue {
 public:
  TimelineReader::Post Post() {
    return [this](std::function<void()> task) {
      std::lock_guard<std::mutex> lock(mutex);
      tasks.push_back(std::move(task));
      posted.notify_one();
    };
  }
  void RunOne() {
    std::unique_lock<std::mutex> lock(mutex);
    posted.wait(lock, [this] { return !tasks.empty(); });
    std::function<void()> task = std::move(tasks.front());
    tasks.pop_front();
    lock.unlock();
    task();
  }

 private:
  std::mutex mutex;
  std::condition_variable posted;
  std::deque<std::function<void()>> tasks;
};

void BM_TimelineOfABook(benchmark::State& state) {
  const std::vector<std::string>& paths = Book().paths;
  double seconds = 0.0;
  for (auto _ : state) {
    TaskQueue queue;
    TimelineReader reader(paths, queue.Post(), [&seconds](std::vector<SmilTime> times) {
      seconds = 0.0;
      for (const SmilTime& time : times) seconds += time.duration;
    });
    queue.RunOne();
  }
  if (seconds != kSmilFiles * kClipsPerFile * 2.5) state.SkipWithError("the book's times were misread");
  state.counters["files"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kSmilFiles, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TimelineOfABook)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
