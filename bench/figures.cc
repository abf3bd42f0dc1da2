/*
 * Builds the table of the benchmark's figures and takes two kinds of them itself: the start-up
 * time and the CPU used while idle. AllFigures only fills in rows; the work happens when a row's
 * measure is called with the fixtures and the settings. The measurements here run the program in a
 * PtyRunner, wait for the banner and the menu in turn and take their reading, then type "q" and
 * wait for the exit before asking for the peak memory.
 */
#include "bench/figures.h"

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "bench/feature_figures.h"
#include "testing/pty_runner.h"

namespace kav::bench {
namespace {

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// The base for local and door runs alike. with_com1 is left alone, so a door run has to set it
// before the runner is built.
testing::PtyRunOptions KavEditOptions(const Fixtures& f, const Settings& s,
                                      std::vector<std::string> arguments) {
  testing::PtyRunOptions options;
  options.binary = s.kav_edit;
  options.arguments = std::move(arguments);
  options.working_directory = f.board + "/system";
  options.environment = {{"KAVEDIT_DRIVE_C", f.board + "/drive_c"}};
  return options;
}

// Past the banner to the drawn main menu; a run that does not get there is
// reported with what the console showed.
void ReachMainMenu(testing::PtyRunner& run) {
  // A failed wait throws, so a run that got stuck gives no figure instead of a misleading time.
  if (!run.WaitForConsole("Press Enter To Continue ...")) {
    throw std::runtime_error("no banner: " + run.console().Dump());
  }
  run.TypeLocal("\r");
  if (!run.WaitForConsole("[Q]uit to BBS")) {
    throw std::runtime_error("no main menu: " + run.console().Dump());
  }
}

// The real program in a pseudo-terminal, from its start to the drawn main
// menu; the banner's Enter is typed as soon as it asks.
Measured StartUp(const Fixtures& f, const Settings& s) {
  auto ours = Median(s.runs, [&] {
    // Taken before the runner is built, so that creating the process and its terminal counts, as
    // it does in the reference below.
    const auto start = std::chrono::steady_clock::now();
    testing::PtyRunner run(KavEditOptions(f, s, {"/L"}));
    ReachMainMenu(run);
    ProcessFigures figures;
    // Read before "q" is typed: leaving the program is no part of its start-up.
    figures.wall_ms = Since(start);
    run.TypeLocal("q");
    run.WaitForExit();
    figures.peak_kb = run.usage().ru_maxrss;
    return figures;
  });
  auto reference = Median(s.runs, [] {
    const auto start = std::chrono::steady_clock::now();
    int master = -1;
    winsize size{25, 80, 0, 0};
    const pid_t child = forkpty(&master, nullptr, nullptr, &size);
    if (child == 0) {
      execlp("true", "true", static_cast<char*>(nullptr));
      // Reached only when the exec fails; _exit skips the exit handlers and stdio buffers copied
      // from the parent.
      _exit(127);
    }
    // The master stays open until the child has ended, since closing it first hangs up the
    // terminal and could end the child with SIGHUP.
    waitpid(child, nullptr, 0);
    close(master);
    ProcessFigures figures;
    figures.wall_ms = Since(start);
    return figures;
  });
  return {ours.wall_ms, reference.wall_ms, ours.peak_kb};
}

// The real program left at a prompt: the CPU it used while nobody typed.
Measured IdleCpu(const Fixtures& f, const Settings& s, bool door) {
  testing::PtyRunOptions options =
      KavEditOptions(f, s, door ? std::vector<std::string>{} : std::vector<std::string>{"/L"});
  options.with_com1 = door;
  if (door) WriteDoorFile(f);
  testing::PtyRunner run(options);
  ReachMainMenu(run);
  // Taken once the menu is drawn, so the start-up's CPU is subtracted: 130 ms here and 134 ms
  // after the wait give a figure of 4.
  const int64_t before = run.CpuMilliseconds();
  // Read both sides now and then, as a terminal would, so nothing blocks.
  for (int second = 0; second < s.idle_seconds; ++second) run.Pump(1000);
  const int64_t used = run.CpuMilliseconds() - before;
  run.TypeLocal("q");
  run.WaitForExit();
  return {static_cast<double>(used), std::nullopt, run.usage().ru_maxrss};
}

}  // namespace

std::vector<Figure> AllFigures() {
  // Calls such as ViewerLineCount() only return the function to run later, and the lambdas fix
  // IdleCpu's door argument to fit the signature. A ratio limit of 1.5 lets the viewer take 150 ms
  // where wc takes 100. The idle rows allow 10 ms over the whole wait, about 0.017 % of one CPU at
  // the default 60 seconds.
  std::vector<Figure> figures = {
      {"viewer line count of the text file", "wc -l", "ms", Goal::kRatioAtMost, 1.5,
       ViewerLineCount()},
      {"board-log statistics (six keywords)", "grep -ciF (one keyword)", "ms", Goal::kRatioAtMost,
       1.0, LogStatistics()},
      {"global search of the log to its end", "grep -ciF", "ms", Goal::kRatioAtMost, 1.0,
       LogGlobalSearch()},
      {"user search to the last of 100 000 users", "cat USERS.BBS > /dev/null", "ms",
       Goal::kRatioAtMost, 3.0, UserSearch()},
      {"kavuser list --json of 100 000 users", "cat USERS.BBS > /dev/null", "ms",
       Goal::kRatioAtMost, 3.0, KavuserListJson()},
      {"kavuser check of 100 000 users", "cat USERS.BBS > /dev/null", "ms", Goal::kRatioAtMost, 3.0,
       KavuserCheck()},
      {"kavuser set --where changing all of 100 000 users",
       "3 x cat USERS.BBS + every record written in place", "ms", Goal::kRatioAtMost, 1.0,
       KavuserBulkChange()},
      {"kavuser import of an export of 100 000 users (no changes)", "cat of the export", "ms",
       Goal::kReport, 0, KavuserImportOfAnExport()},
      {"menu rebuild of 1000 lines (copy one line)", "cp of the menu", "ms", Goal::kRatioAtMost,
       3.0, MenuRebuild(false)},
      {"menu rebuild of 100 000 lines (copy one line)", "cp of the menu", "ms", Goal::kReport, 0,
       MenuRebuild(true)},
      {"kavsetup on a 100 MB KAV-EDIT.CFG (Enter to exit)", "cp of the file", "ms", Goal::kReport,
       0, KavsetupBigConfig()},
      {"start-up to the drawn main menu (pty)", "true in a pty", "ms", Goal::kReport, 0, StartUp},
      {"CPU while idle at the main menu, local", "", "ms", Goal::kAtMost, 10,
       [](const Fixtures& f, const Settings& s) { return IdleCpu(f, s, false); }},
      {"CPU while idle at the main menu, door", "", "ms", Goal::kAtMost, 10,
       [](const Fixtures& f, const Settings& s) { return IdleCpu(f, s, true); }},
      {"write() calls drawing the user edit screen to the caller", "", "calls", Goal::kAtMost, 25,
       UserScreenWrites()},
      {"key to its echo in a field, at the console (pty)", "", "ms", Goal::kAtMost, 2,
       KeyEchoAtTheConsole()},
      {"key to its echo in a field, from the caller (pty as COM1)", "", "ms", Goal::kAtMost, 2,
       KeyEchoFromTheCaller()},
  };
  return figures;
}

}  // namespace kav::bench
