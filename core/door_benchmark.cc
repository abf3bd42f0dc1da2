// What door mode costs: the system calls for one full screen to the caller
// over a real pseudo-terminal line, and the CPU an idle door uses.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "terminal/terminal.h"
#include "testing/counting_port.h"
#include "testing/pty_runner.h"
#include "testing/session.h"

namespace kav {
namespace {

// A counter of /proc's I/O accounting for the calling thread ("syscw" is
// the number of write-like system calls).
int64_t ThreadIoCounter(const std::string& name) {
  std::ifstream io("/proc/thread-self/io");
  std::string key;
  int64_t value = 0;
  while (io >> key >> value) {
    if (key == name + ":") return value;
  }
  return -1;
}

// A value from /proc/<pid>/status ("voluntary_ctxt_switches": how often the
// process went to sleep and was woken).
int64_t StatusValue(pid_t pid, const std::string& name) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(name + ":", 0) == 0) return std::stoll(line.substr(name.size() + 1));
  }
  return -1;
}

// One full 80 x 24 screen as the screens draw it: cleared, then every row
// placed and written in colour, to the caller (a pseudo-terminal whose other
// side is read as fast as it comes) and the local screen model.
void BM_FullScreenToTheCaller(benchmark::State& state) {
  int master = -1;
  int slave = -1;
  char name[256] = {};
  if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  std::atomic<bool> done{false};
  std::thread caller([&] {
    char buffer[16384];
    while (!done) {
      pollfd watch{master, POLLIN, 0};
      if (poll(&watch, 1, 20) > 0 && read(master, buffer, sizeof buffer) <= 0) break;
    }
  });

  testing::TestBoard board;
  testing::Session session(board);
  testing::CountingOpener opener(name);
  Platform& fakes = session.platform();
  Platform platform{fakes.clock, fakes.console, fakes.keyboard,    fakes.waiter, opener,
                    fakes.files, fakes.shell,   fakes.environment, fakes.notes};
  Terminal terminal(platform);
  if (!terminal.link().Open(1)) {
    state.SkipWithError("the line did not open");
  } else {
    terminal.SetTerminal(1, true, false);
    std::vector<std::string> rows;
    for (int row = 1; row <= 24; ++row) {
      rows.push_back("\x1B[" + std::to_string(row) + ";1H\x1B[3" + std::to_string(row % 8) + ";1m" +
                     std::string(79, static_cast<char>('A' + row)));
    }
    int64_t screens = 0;
    const int64_t sends_before = opener.sends;
    const int64_t bytes_before = opener.bytes;
    int64_t write_calls = 0;
    for (auto _ : state) {
      const int64_t calls_before = ThreadIoCounter("syscw");
      terminal.ClearBoth();
      for (const std::string& row : rows) terminal.WriteBoth(row);
      write_calls += ThreadIoCounter("syscw") - calls_before;
      ++screens;
    }
    state.counters["sends_per_screen"] = static_cast<double>(opener.sends - sends_before) / screens;
    state.counters["write_calls_per_screen"] = static_cast<double>(write_calls) / screens;
    state.counters["bytes_per_screen"] = static_cast<double>(opener.bytes - bytes_before) / screens;
    state.SetBytesProcessed(opener.bytes - bytes_before);
  }
  done = true;
  caller.join();
  close(master);
  close(slave);
}
BENCHMARK(BM_FullScreenToTheCaller)->Unit(benchmark::kMicrosecond);

// The real program in door mode, a pseudo-terminal as COM1, waiting at the
// main menu for `seconds`: the CPU time it used meanwhile (idle_cpu_ms) and
// how often it woke (wakeups_per_second).
void BM_IdleDoorAtTheMainMenu(benchmark::State& state) {
  const int seconds = static_cast<int>(state.range(0));
  for (auto _ : state) {
    testing::TestBoard board;
    board.WriteMinimalBoard();
    board.WriteDoorFile({"Test Board", "Sysop", "Sam", "COM1", "19200", "0", "JOHN", "SMITH",
                         "Town", "1", "60", "100"});
    testing::PtyRunOptions options;
    options.binary = KAV_EDIT_BINARY;
    options.working_directory = board.Path("system");
    options.environment = {{"KAVEDIT_DRIVE_C", board.Path("drive_c")}};
    options.with_com1 = true;
    testing::PtyRunner run(options);
    if (!run.WaitForCaller("Press Enter To Continue ...")) {
      state.SkipWithError("no banner on the caller's line");
      return;
    }
    run.TypeCaller("\r");
    if (!run.WaitForConsole("[Q]uit to BBS")) {
      state.SkipWithError("no main menu");
      return;
    }
    run.Pump(500);  // let the drawing settle
    const int64_t cpu_before = run.CpuMilliseconds();
    const int64_t wakeups_before = StatusValue(run.pid(), "voluntary_ctxt_switches");
    run.Pump(seconds * 1000);
    const int64_t cpu_after = run.CpuMilliseconds();
    const int64_t wakeups_after = StatusValue(run.pid(), "voluntary_ctxt_switches");
    run.CloseCaller();
    const std::optional<int> code = run.WaitForExit();
    state.counters["idle_cpu_ms"] = static_cast<double>(cpu_after - cpu_before);
    state.counters["wakeups_per_second"] =
        static_cast<double>(wakeups_after - wakeups_before) / seconds;
    state.counters["exit_code"] = code ? *code : -1;
  }
}
BENCHMARK(BM_IdleDoorAtTheMainMenu)->Arg(5)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace kav
