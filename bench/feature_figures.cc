#include "bench/feature_figures.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/kav_edit.h"
#include "core/testing/program_run.h"
#include "menus/menu_rebuild.h"
#include "platform/file_layer.h"
#include "platform/platform.h"
#include "records/menu_record.h"
#include "records/user_record.h"
#include "testing/counting_port.h"
#include "testing/map_environment.h"
#include "testing/pty_runner.h"
#include "testing/session.h"

namespace kav::bench {
namespace {

// A text the board log does not hold: the global search reads to the end.
constexpr char kTextNotInTheLog[] = "ZMODEM BATCH";

// One thing typed at the console and what the console then shows.
struct Step {
  std::string keys;
  std::string then;
  bool timed = false;  // the figure: from these keys to that text
};

// The real program in a pseudo-terminal, local mode, on the fixtures' board
// (drive D: is the fixtures' folder, where the text file is); the steps are
// typed one after another, each waited for. The median of the runs.
ProcessFigures ViewerRun(const Fixtures& f, const Settings& s, std::vector<std::string> arguments,
                         const std::vector<Step>& steps, const std::string& leave) {
  return Median(s.runs, [&] {
    testing::PtyRunOptions options;
    options.binary = s.kav_edit;
    options.arguments = arguments;
    options.working_directory = f.board + "/system";
    options.environment = {{"KAVEDIT_DRIVE_C", f.board + "/drive_c"}, {"KAVEDIT_DRIVE_D", f.root}};
    testing::PtyRunner run(options);
    ProcessFigures figures;
    for (const Step& step : steps) {
      const auto start = std::chrono::steady_clock::now();
      run.TypeLocal(step.keys);
      if (!run.WaitForConsole(step.then, 120'000)) {
        throw std::runtime_error("viewer: no \"" + step.then + "\": " + run.console().Dump());
      }
      if (step.timed) {
        figures.wall_ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
      }
    }
    for (char key : leave) run.TypeLocal(std::string(1, key));
    run.WaitForExit();
    figures.peak_kb = run.usage().ru_maxrss;
    return figures;
  });
}

// A tool's run; its output goes to a file, since GNU grep stops at its
// first match when it writes to /dev/null. The tools run in the C locale,
// their fastest (grep -i takes twice as long in a UTF-8 one), whatever the
// locale of the run.
ProcessFigures ToolRun(const Fixtures& f, const Settings& s, std::vector<std::string> argv) {
  return Median(s.runs, [&] {
    return TimeCommand(argv, f.root + "/tool-output", {{"LC_ALL", "C"}});
  });
}

// Reads a file through once, untimed, so that both sides of a figure find
// it in the page cache (a fixture made long ago may have left it).
void ReadThrough(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string block(1 << 20, '\0');
  while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
  }
}

const char kLogPrompt[] = "[Q]uit ->";

}  // namespace

// The text viewer from the file name's Enter to its first page, which
// follows the count of the file's lines; beside wc -l of the same file.
Measure ViewerLineCount() {
  return [](const Fixtures& f, const Settings& s) {
    ReadThrough(f.text_file);
    const ProcessFigures ours = ViewerRun(f, s, {"/L", "/TEXT"},
                                          {{"", "Press Enter To Continue ..."},
                                           {"\r", "Enter Filename <Enter To Exit> ->"},
                                           {"D:\\TEXT.TXT", "D:\\TEXT.TXT"},
                                           {"\r", "Lines Read: [20/", true}},
                                          "n\r\r");
    const ProcessFigures wc = ToolRun(f, s, {"wc", "-l", f.text_file});
    return Measured{ours.wall_ms, wc.wall_ms, ours.peak_kb};
  };
}

// The log viewer's "I", from the key to the six totals on the screen;
// beside one grep -ciF of a single keyword.
Measure LogStatistics() {
  return [](const Fixtures& f, const Settings& s) {
    ReadThrough(f.board_log);
    const ProcessFigures ours = ViewerRun(f, s, {"/L", "/LOG"},
                                          {{"", "Press Enter To Continue ..."},
                                           {"\r", kLogPrompt},
                                           {"i", "Total IEMSI Sessions", true}},
                                          "\rq");
    const ProcessFigures grep = ToolRun(f, s, {"grep", "-ciF", "lost carrier", f.board_log});
    return Measured{ours.wall_ms, grep.wall_ms, ours.peak_kb};
  };
}

// The log viewer's global search for a text the log does not hold, from
// the search text's Enter to "End Of File ..."; beside grep -ciF of it.
Measure LogGlobalSearch() {
  return [](const Fixtures& f, const Settings& s) {
    ReadThrough(f.board_log);
    const ProcessFigures ours = ViewerRun(f, s, {"/L", "/LOG"},
                                          {{"", "Press Enter To Continue ..."},
                                           {"\r", kLogPrompt},
                                           {"s", "Search Mode:"},
                                           {"g", "Search String:"},
                                           {kTextNotInTheLog, kTextNotInTheLog},
                                           {"\r", "End Of File ...", true}},
                                          "\rq");
    const ProcessFigures grep = ToolRun(f, s, {"grep", "-ciF", kTextNotInTheLog, f.board_log});
    return Measured{ours.wall_ms, grep.wall_ms, ours.peak_kb};
  };
}

Measure UserScreenWrites() {
  return [](const Fixtures&, const Settings&) {
    int master = -1;
    int slave = -1;
    char name[256] = {};
    Measured measured;
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) return measured;
    // The caller's terminal reads whatever comes, so the line never fills.
    const pid_t reader = fork();
    if (reader == 0) {
      char buffer[16384];
      while (read(master, buffer, sizeof buffer) > 0) {
      }
      _exit(0);
    }
    testing::TestBoard board;
    board.WriteMinimalBoard("Sysop Sam", 40);
    testing::Session session(board);
    testing::CountingOpener opener(name);
    Platform& fakes = session.platform();
    Platform platform{fakes.clock, fakes.console, fakes.keyboard,    fakes.waiter, opener,
                      fakes.files, fakes.shell,   fakes.environment, fakes.notes};
    int64_t before = 0;
    session.script()
        .Local("\r")
        .Then([&] { before = opener.sends; })
        .Local("U")
        .Then([&] { measured.ours = static_cast<double>(opener.sends - before); })
        .Local("\x1B")
        .Local("Q");
    KavEdit program(platform);
    program.Run({});
    close(slave);
    close(master);
    kill(reader, SIGTERM);
    waitpid(reader, nullptr, 0);
    return measured;
  };
}

// Filled in as each feature lands in the build.
// The real program in a pseudo-terminal, local mode, on the board of
// 100 000 users: from the Enter after the search text to "Found Match" on
// the console; beside cat of the same USERS.BBS.
Measure UserSearch() {
  return [](const Fixtures& f, const Settings& s) {
    auto ours = Median(s.runs, [&] {
      testing::PtyRunOptions options;
      options.binary = s.kav_edit;
      options.arguments = {"/L"};
      options.working_directory = f.board + "/system";
      options.environment = {{"KAVEDIT_DRIVE_C", f.board + "/drive_c"}};
      testing::PtyRunner run(options);
      auto step = [&](std::string_view keys, std::string_view then) {
        run.TypeLocal(keys);
        if (!run.WaitForConsole(then, 60'000)) {
          throw std::runtime_error("user search: no \"" + std::string(then) +
                                   "\": " + run.console().Dump());
        }
      };
      step("", "Press Enter To Continue ...");
      step("\r", "[Q]uit to BBS");
      step("u", "Record 0 of " + std::to_string(kBenchUsers - 1));
      step("?", "[S]earch");
      step("s", "Search:");
      step("n", "Enter Search String:");
      step("zachary", "Enter Search String: zachary");
      const auto start = std::chrono::steady_clock::now();
      step("\r", std::string("Found Match: ") + kLastUserName);
      ProcessFigures figures;
      figures.wall_ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count();
      // A lone Escape is told from an Alt key by the pause after it.
      run.TypeLocal("a");
      run.Pump(300);
      run.TypeLocal("\x1B");
      run.Pump(300);
      run.TypeLocal("q");
      run.WaitForExit();
      figures.peak_kb = run.usage().ru_maxrss;
      return figures;
    });
    auto reference = Median(s.runs, [&] { return TimeCommand({"cat", f.users_file}); });
    return Measured{ours.wall_ms, reference.wall_ms, ours.peak_kb};
  };
}
// A rebuild of a menu that copies its first line in front of itself (read
// in blocks under the lock, KAVEDIT$.<pid> written and flushed, one rename),
// as a process of its own, beside cp of the same file. Each run starts from
// a fresh copy of the fixture, made outside the timing.
Measure MenuRebuild(bool big) {
  return [big](const Fixtures& f, const Settings& s) {
    const std::string source = big ? f.big_menu_file : f.menu_file;
    const std::string folder = f.board + "/drive_c/RA/MENUS/";
    const std::string scratch = folder + "REBUILD.MNU";
    auto fresh_copy = [&] {
      std::filesystem::copy_file(source, scratch,
                                 std::filesystem::copy_options::overwrite_existing);
    };
    auto ours = Median(s.runs, [&] {
      fresh_copy();
      const ProcessFigures figures = TimeInChild([&] {
        testing::MapEnvironment environment({{"KAVEDIT_DRIVE_C", f.board + "/drive_c"}});
        FileLayer files(f.board + "/system", environment);
        RebuildMenuFile(files, "C:\\RA\\MENUS\\REBUILD.MNU", {LineEdit::kCopy, 1, 1});
      });
      const auto size = std::filesystem::file_size(scratch);
      if (figures.exit_code != 0 || std::filesystem::file_size(source) + kMenuRecordSize != size) {
        throw std::runtime_error("menu rebuild: exit code " + std::to_string(figures.exit_code) +
                                 ", " + std::to_string(size) + " bytes");
      }
      return figures;
    });
    auto reference = Median(s.runs, [&] {
      return TimeCommand({"cp", source, folder + "COPY.MNU"});
    });
    std::filesystem::remove(scratch);
    std::filesystem::remove(folder + "COPY.MNU");
    return Measured{ours.wall_ms, reference.wall_ms, ours.peak_kb};
  };
}

// The real kavsetup in a pseudo-terminal on a KAV-EDIT.CFG of 100 MB: from
// the Enter after the log's name to the end of the program (the file read,
// written and flushed); beside cp of the same file.
Measure KavsetupBigConfig() {
  return [](const Fixtures& f, const Settings& s) {
    const std::string config = f.kavsetup_folder + "/KAV-EDIT.CFG";
    auto ours = Median(s.runs, [&] {
      testing::PtyRunOptions options;
      options.binary = s.kavsetup;
      options.working_directory = f.kavsetup_folder;
      testing::PtyRunner run(options);
      if (!run.WaitForConsole("What is the name of your Log File For RA? ->", 60'000)) {
        throw std::runtime_error("kavsetup: no question: " + run.console().Dump());
      }
      run.TypeLocal("RA.LOG");
      if (!run.WaitForConsole("RA.LOG", 60'000)) {
        throw std::runtime_error("kavsetup: no echo: " + run.console().Dump());
      }
      const auto start = std::chrono::steady_clock::now();
      run.TypeLocal("\r");
      const int code = run.WaitForExit(120'000).value_or(-1);
      ProcessFigures figures;
      figures.wall_ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count();
      if (code != 0 || !run.console().EverHad("Done...")) {
        throw std::runtime_error("kavsetup: exit code " + std::to_string(code) + ": " +
                                 run.console().Dump());
      }
      figures.peak_kb = run.usage().ru_maxrss;
      return figures;
    });
    auto reference = Median(s.runs, [&] {
      return TimeCommand({"cp", config, f.kavsetup_folder + "/COPY.CFG"});
    });
    std::filesystem::remove(f.kavsetup_folder + "/COPY.CFG");
    return Measured{ours.wall_ms, reference.wall_ms, ours.peak_kb};
  };
}

namespace {

// The characters typed into the field, one at a time.
constexpr char kTypedName[] = "NODELISTAB";
constexpr char kNamePrompt[] = "Enter Filename <Enter To Exit> ->";

// The text viewer's file name (a field editor) in the real program in a
// pseudo-terminal: each character of kTypedName typed alone, timed from
// its byte to its echo on the typing side's screen; the median of the ten,
// then of the runs. The caller's side is a door run with a pty as COM1.
Measure KeyEcho(bool from_caller) {
  return [from_caller](const Fixtures& f, const Settings& s) {
    const ProcessFigures figures = Median(s.runs, [&] {
      testing::PtyRunOptions options;
      options.binary = s.kav_edit;
      options.arguments =
          from_caller ? std::vector<std::string>{"/TEXT"} : std::vector<std::string>{"/L", "/TEXT"};
      options.working_directory = f.board + "/system";
      options.environment = {{"KAVEDIT_DRIVE_C", f.board + "/drive_c"}};
      options.with_com1 = from_caller;
      if (from_caller) WriteDoorFile(f);
      testing::PtyRunner run(options);
      if (!run.WaitForConsole("Press Enter To Continue ...")) {
        throw std::runtime_error("key echo: no banner: " + run.console().Dump());
      }
      run.TypeLocal("\r");
      if (!run.WaitForConsole(kNamePrompt)) {
        throw std::runtime_error("key echo: no prompt: " + run.console().Dump());
      }
      run.Pump(100);  // the screen settled: nothing else on its way
      std::vector<double> echoes;
      std::string typed;
      for (const char key : std::string(kTypedName)) {
        typed += key;
        const std::string shown = kNamePrompt + typed;
        const auto start = std::chrono::steady_clock::now();
        if (from_caller) {
          run.TypeCaller(std::string(1, key));
        } else {
          run.TypeLocal(std::string(1, key));
        }
        const bool echoed = from_caller ? run.WaitForCaller(shown) : run.WaitForConsole(shown);
        if (!echoed) throw std::runtime_error("key echo: no echo of " + typed);
        echoes.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        run.Pump(20);
      }
      std::sort(echoes.begin(), echoes.end());
      ProcessFigures run_figures;
      run_figures.wall_ms = echoes[echoes.size() / 2];
      // Away: the name's Enter opens nothing, its empty Enter leaves.
      run.TypeLocal(std::string(std::size(kTypedName) - 1, '\b') + "\r");
      run.WaitForExit();
      run_figures.peak_kb = run.usage().ru_maxrss;
      return run_figures;
    });
    return Measured{figures.wall_ms, std::nullopt, figures.peak_kb};
  };
}

// kavuser on the board of 100 000 users (its users folder given with
// --users), its standard output to /dev/null; beside cat of the same
// USERS.BBS. A run that does not end in 0 is no figure.
Measure KavuserCommand(std::vector<std::string> command) {
  return [command](const Fixtures& f, const Settings& s) {
    if (s.kavuser.empty()) return Measured{};
    std::vector<std::string> argv = {s.kavuser, "--users",
                                     std::filesystem::path(f.users_file).parent_path().string()};
    argv.insert(argv.end(), command.begin(), command.end());
    auto ours = Median(s.runs, [&] {
      const ProcessFigures figures = TimeCommand(argv);
      if (figures.exit_code != 0) {
        throw std::runtime_error("kavuser " + command[0] + " ended with " +
                                 std::to_string(figures.exit_code));
      }
      return figures;
    });
    auto reference = Median(s.runs, [&] { return TimeCommand({"cat", f.users_file}); });
    return Measured{ours.wall_ms, reference.wall_ms, ours.peak_kb};
  };
}

// The fixtures' users folder copied afresh (USERS.BBS and USERSIDX.BBS),
// for a run that writes it; the copy's folder, which is also the run's
// working directory (its KAVED.LOG).
std::string FreshUsersFolder(const Fixtures& f) {
  namespace fs = std::filesystem;
  const fs::path from = fs::path(f.users_file).parent_path();
  const fs::path to = fs::path(f.root) / "kavuser-scratch";
  fs::create_directories(to);
  for (const char* name : {"USERS.BBS", "USERSIDX.BBS"}) {
    fs::copy_file(from / name, to / name, fs::copy_options::overwrite_existing);
  }
  fs::remove(to / "KAVED.LOG");
  return to.string();
}

// What writing every record in place costs at the least: each record read
// and written back at its place, and its index entry written, one system
// call each (no locks, no checks), over a fresh copy.
double WriteEveryRecordInPlace(const Fixtures& f) {
  const std::string folder = FreshUsersFolder(f);
  const int users = open((folder + "/USERS.BBS").c_str(), O_RDWR);
  const int index = open((folder + "/USERSIDX.BBS").c_str(), O_RDWR);
  if (users < 0 || index < 0) throw std::runtime_error("no copy of the users folder");
  std::string record(kUserRecordSize, '\0');
  std::string entry(kIndexRecordSize, '\0');
  const auto start = std::chrono::steady_clock::now();
  for (int64_t n = 0; n < kBenchUsers; ++n) {
    const auto at = static_cast<off_t>(n * static_cast<int64_t>(kUserRecordSize));
    if (pread(users, record.data(), record.size(), at) != static_cast<ssize_t>(record.size()) ||
        pwrite(users, record.data(), record.size(), at) != static_cast<ssize_t>(record.size()) ||
        pwrite(index, entry.data(), entry.size(),
               static_cast<off_t>(n * static_cast<int64_t>(kIndexRecordSize))) !=
            static_cast<ssize_t>(entry.size())) {
      throw std::runtime_error("the reference write failed");
    }
  }
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  close(users);
  close(index);
  return ms;
}

// kavuser in a fresh copy of the users folder (its working directory, so
// that its log goes there too).
ProcessFigures KavuserInCopy(const Fixtures& f, const Settings& s,
                             const std::vector<std::string>& command) {
  const std::string folder = FreshUsersFolder(f);
  std::vector<std::string> argv = {"env", "-C", folder, s.kavuser, "--users", folder};
  argv.insert(argv.end(), command.begin(), command.end());
  const ProcessFigures figures = TimeCommand(argv);
  if (figures.exit_code != 0) {
    throw std::runtime_error("kavuser " + command[0] + " ended with " +
                             std::to_string(figures.exit_code));
  }
  return figures;
}

}  // namespace

// Every user of the board changed by one `set --where` (each a Handle it did
// not have), beside 3 times cat of USERS.BBS plus what writing every record
// and its index entry in place costs at the least.
Measure KavuserBulkChange() {
  return [](const Fixtures& f, const Settings& s) {
    if (s.kavuser.empty()) return Measured{};
    auto ours = Median(s.runs, [&] {
      return KavuserInCopy(f, s, {"set", "--where", "Security>=0", "Handle=Changed In Bulk"});
    });
    auto cat = Median(s.runs, [&] { return TimeCommand({"cat", f.users_file}); });
    std::vector<double> writes;
    for (int run = 0; run < s.runs; ++run) writes.push_back(WriteEveryRecordInPlace(f));
    std::sort(writes.begin(), writes.end());
    return Measured{ours.wall_ms, 3 * cat.wall_ms + writes[writes.size() / 2], ours.peak_kb};
  };
}

// An export of the board imported back onto it: nothing changes, and the
// whole document is read (twice: the plan and the pass that shows it).
Measure KavuserImportOfAnExport() {
  return [](const Fixtures& f, const Settings& s) {
    if (s.kavuser.empty()) return Measured{};
    const std::string document = f.root + "/kavuser-export.json";
    if (!std::filesystem::exists(document)) {
      const std::string folder = std::filesystem::path(f.users_file).parent_path().string();
      if (TimeCommand({s.kavuser, "--users", folder, "export"}, document).exit_code != 0) {
        throw std::runtime_error("kavuser export failed");
      }
    }
    auto ours = Median(s.runs, [&] {
      return KavuserInCopy(f, s, {"import", document, "--apply"});
    });
    auto cat = Median(s.runs, [&] { return TimeCommand({"cat", document}); });
    return Measured{ours.wall_ms, cat.wall_ms, ours.peak_kb};
  };
}

Measure KeyEchoAtTheConsole() { return KeyEcho(false); }
Measure KeyEchoFromTheCaller() { return KeyEcho(true); }
Measure KavuserListJson() { return KavuserCommand({"list", "--json"}); }
Measure KavuserCheck() { return KavuserCommand({"check"}); }

}  // namespace kav::bench
