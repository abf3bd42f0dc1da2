// How fast a local run reaches the drawn main menu, and what an idle
// program at the menu costs.
#include <benchmark/benchmark.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>

#include "core/kav_edit.h"
#include "testing/pty_runner.h"
#include "testing/session.h"

namespace kav {
namespace {

// Start-up to the drawn main menu and out again with Q, all in-process with
// the pauses on a fake clock: the program's own cost.
void BM_LocalStartUpToMainMenu(benchmark::State& state) {
  testing::TestBoard board;
  board.WriteMinimalBoard("Sysop Sam", 40);
  for (auto _ : state) {
    testing::Session session(board);
    session.script().Local("\r").Local("Q");
    KavEdit program(session.platform());
    benchmark::DoNotOptimize(program.Run({"/L"}));
  }
}
BENCHMARK(BM_LocalStartUpToMainMenu)->Unit(benchmark::kMillisecond);

// The real program on a pseudo-terminal, from its start to the drawn main
// menu (the banner's Enter typed as soon as it asks): curses, the files and
// the drawing included, less the reading of its output by the benchmark.
void BM_RealLocalStartUpToMainMenu(benchmark::State& state) {
  testing::TestBoard board;
  board.WriteMinimalBoard("Sysop Sam", 40);
  for (auto _ : state) {
    testing::PtyRunOptions options;
    options.binary = KAV_EDIT_BINARY;
    options.arguments = {"/L"};
    options.working_directory = board.Path("system");
    options.environment = {{"KAVEDIT_DRIVE_C", board.Path("drive_c")}};
    testing::PtyRunner run(options);
    if (!run.WaitForConsole("Press Enter To Continue ...")) state.SkipWithError("no banner");
    run.TypeLocal("\r");
    if (!run.WaitForConsole("[Q]uit to BBS")) state.SkipWithError("no menu");
    state.PauseTiming();
    run.TypeLocal("q");
    run.WaitForExit();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RealLocalStartUpToMainMenu)->Unit(benchmark::kMillisecond)->Iterations(20);

// The real program on a pseudo-terminal, left at the main menu for a few
// seconds: the CPU time it used in that time (counter cpu_ms).
void BM_IdleAtMainMenuCpu(benchmark::State& state) {
  testing::TestBoard board;
  board.WriteMinimalBoard();
  const int idle_seconds = static_cast<int>(state.range(0));
  for (auto _ : state) {
    int master = -1;
    winsize size{25, 80, 0, 0};
    pid_t child = forkpty(&master, nullptr, nullptr, &size);
    if (child == 0) {
      if (chdir(board.Path("system").c_str()) != 0) _exit(127);
      setenv("KAVEDIT_DRIVE_C", board.Path("drive_c").c_str(), 1);
      setenv("TERM", "xterm", 1);
      execl(KAV_EDIT_BINARY, "kav-edit", "/L", static_cast<char*>(nullptr));
      _exit(127);
    }
    // Drain the output in the background of the wait so the child never blocks writing.
    pid_t drain = fork();
    if (drain == 0) {
      char buffer[4096];
      while (read(master, buffer, sizeof buffer) > 0) {
      }
      _exit(0);
    }
    usleep(300'000);
    if (write(master, "\r", 1) != 1) state.SkipWithError("could not press Enter");
    sleep(idle_seconds);
    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    close(master);
    waitpid(drain, nullptr, 0);
    double cpu_ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                    (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
    state.counters["cpu_ms"] = cpu_ms;
  }
}
BENCHMARK(BM_IdleAtMainMenuCpu)->Arg(5)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace kav
