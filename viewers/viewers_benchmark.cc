// The viewers' passes over a large file beside the tools a sysop would use
// instead, in one run: the line count the text viewer makes before its
// first page (against `wc -l`), the log statistics with all six keywords
// (against one `grep -ciF` of a single keyword) and a global search to the
// end of the log (against `grep -ciF` of the same text). Each of ours
// reports its bytes per second, its time as a ratio to the tool's, and the
// peak memory of the process.
//
//   viewers_benchmark [--bytes=N]     (or KAV_VIEWER_BENCH_BYTES=N; default 64 MiB)
//
// The files (a nodelist's lines and a board log's, testing/generated_lines.h)
// are made once under $TMPDIR (or /tmp) and kept for later runs.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_layer.h"
#include "testing/generated_lines.h"
#include "testing/map_environment.h"
#include "viewers/dos_text_reader.h"
#include "viewers/line_count.h"
#include "viewers/log_blocks.h"
#include "viewers/log_events.h"
#include "viewers/text_search.h"

namespace kav {
namespace {

namespace fs = std::filesystem;

constexpr char kMissingText[] = "ZMODEM BATCH";

int64_t g_bytes = int64_t{64} << 20;

std::string Folder() {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp != nullptr ? tmp : "/tmp") + "/kav-viewers-bench-40-60-" +
         std::to_string(g_bytes);
}

std::string Make(const std::string& name, std::string (*line)(int64_t)) {
  const std::string path = Folder() + "/" + name;
  if (fs::exists(path) && static_cast<int64_t>(fs::file_size(path)) >= g_bytes) return path;
  fs::create_directories(Folder());
  testing::WriteGeneratedLines(path, g_bytes, line);
  return path;
}

const std::string& TextFile() {
  static const std::string path = Make("text.txt", testing::NodelistLine);
  return path;
}
const std::string& LogFile() {
  static const std::string path = Make("RA.LOG", testing::BoardLogLine);
  return path;
}

// Milliseconds of one run of a tool, best of three, in the C locale. Its
// output goes to a file: GNU grep stops at the first match when it writes
// to /dev/null.
double ToolMs(std::vector<std::string> argv) {
  double best = 1e300;
  for (int run = 0; run < 3; ++run) {
    std::vector<char*> args;
    for (std::string& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
      const std::string output = Folder() + "/tool-output";
      if (std::freopen(output.c_str(), "w", stdout) == nullptr) _exit(126);
      setenv("LC_ALL", "C", 1);  // the tools' fastest, as bench/run runs them
      execvp(args[0], args.data());
      _exit(127);
    }
    waitpid(child, nullptr, 0);
    best = std::min(
        best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                  .count());
  }
  return best;
}

double PeakMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Runs `pass` on the file opened as the viewers open it; reports bytes per
// second, the ratio of its time to the tool's and the peak memory.
template <typename Pass>
void Measure(benchmark::State& state, const std::string& path, double tool_ms, Pass pass) {
  testing::MapEnvironment environment;
  FileLayer files(fs::path(path).parent_path().string(), environment);
  const std::string name = fs::path(path).filename().string();
  double total_ms = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<RecordFile> file = files.OpenRecordFile(name, 1);
    benchmark::DoNotOptimize(pass(*file));
    total_ms +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  const int64_t size = static_cast<int64_t>(fs::file_size(path));
  state.SetBytesProcessed(state.iterations() * size);
  state.counters["ratio"] = total_ms / static_cast<double>(state.iterations()) / tool_ms;
  state.counters["tool_ms"] = tool_ms;
  state.counters["peak_MB"] = PeakMb();
}

void BM_ViewerLineCount(benchmark::State& state) {
  const double wc = ToolMs({"wc", "-l", TextFile()});
  Measure(state, TextFile(), wc, [](RecordFile& file) {
    DosTextReader reader(file);
    return CountViewerLines(reader);
  });
}

void BM_LogStatistics(benchmark::State& state) {
  const double grep = ToolMs({"grep", "-ciF", "lost carrier", LogFile()});
  Measure(state, LogFile(), grep, [](RecordFile& file) { return CountLogEvents(file).hang_ups; });
}

void BM_LogGlobalSearchToTheEnd(benchmark::State& state) {
  const double grep = ToolMs({"grep", "-ciF", kMissingText, LogFile()});
  Measure(state, LogFile(), grep, [](RecordFile& file) {
    DosTextReader reader(file);
    reader.SkipLines(2);
    BlockStart block(file, reader.offset());
    const TextFinder text(kMissingText);
    int64_t hits = 0;
    while (reader.SkipToLineWith(text).found) {
      block.ForHit(reader.offset());
      reader.ReadLine();
      ++hits;
    }
    return hits;
  });
}

BENCHMARK(BM_ViewerLineCount)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_LogStatistics)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_LogGlobalSearchToTheEnd)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
}  // namespace kav

int main(int argc, char** argv) {
  if (const char* bytes = std::getenv("KAV_VIEWER_BENCH_BYTES")) kav::g_bytes = std::atoll(bytes);
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--bytes=", 8) == 0) {
      kav::g_bytes = std::atoll(argv[i] + 8);
    } else {
      rest.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(rest.size());
  benchmark::Initialize(&count, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
