// The programs that show the sysop's console, started without a terminal
// (standard input from /dev/null or from a pipe, as cron or a script would):
// each says so on standard error and ends with exit code 2 before it reads
// or writes a file, instead of waiting for keys nobody can type.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "testing/pty_runner.h"
#include "testing/session.h"

namespace kav {
namespace {

using testing::PtyRunner;
using testing::PtyRunOptions;
using testing::TestBoard;

// Every file under `folder` with its bytes (folders as empty entries).
std::map<std::string, std::string> FolderContents(const std::string& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().string().substr(folder.size());
    if (!entry.is_regular_file()) {
      contents[name + "/"] = "";
      continue;
    }
    std::ifstream in(entry.path(), std::ios::binary);
    contents[name] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return contents;
}

TEST(NoTerminalPtyTest, EachConsoleProgramRefusesToRunWithoutATerminalAndTouchesNoFile) {
  const struct Program {
    const char* name;
    const char* binary;
    std::vector<std::string> arguments;
  } programs[] = {
      {"kav-edit", KAV_EDIT_BINARY, {"/L"}}, {"kav-edit", KAV_EDIT_BINARY, {"/l", "/User"}},
      {"kav-edit", KAV_EDIT_BINARY, {"/C"}}, {"pwdedit", PWDEDIT_BINARY, {}},
      {"accedit", ACCEDIT_BINARY, {}},       {"flagedit", FLAGEDIT_BINARY, {}},
      {"kavsetup", KAVSETUP_BINARY, {}},
  };
  enum class Input { kDevNull, kPipe };
  for (const Program& program : programs) {
    for (Input input : {Input::kDevNull, Input::kPipe}) {
      std::string where = program.name;
      for (const std::string& argument : program.arguments) where += " " + argument;
      where += input == Input::kDevNull ? " </dev/null" : " from a pipe";
      TestBoard board;
      board.WriteMinimalBoard();
      const std::map<std::string, std::string> before = FolderContents(board.Path(""));
      PtyRunOptions options;
      options.binary = program.binary;
      options.arguments = program.arguments;
      options.working_directory = board.Path("system");
      options.environment = {{"KAVEDIT_DRIVE_C", board.Path("drive_c")}};
      if (input == Input::kDevNull) {
        options.headless = true;
      } else {
        options.piped_input = "Y\r\nsecret\r\nQ\r\n";
      }
      PtyRunner run(options);
      EXPECT_EQ(run.WaitForExit(), 2) << where << "\n" << run.console().Dump();
      EXPECT_EQ(run.console().Row(1).rfind(std::string(program.name) + ": needs a terminal", 0), 0u)
          << where << "\n"
          << run.console().Dump();
      EXPECT_TRUE(run.console().Has("run it at a terminal")) << where;
      EXPECT_EQ(FolderContents(board.Path("")), before) << where << ": no file made or changed";
    }
  }
}

// A door needs no console: without a terminal it runs for its caller (the
// board's own test of that is the door's), and its usage request is no
// console run either.
TEST(NoTerminalPtyTest, ADoorWithoutATerminalIsNotRefused) {
  TestBoard board;
  board.WriteMinimalBoard();
  PtyRunOptions options;
  options.binary = KAV_EDIT_BINARY;
  options.working_directory = board.Path("system");
  options.environment = {{"KAVEDIT_DRIVE_C", board.Path("drive_c")}};
  options.headless = true;
  options.with_com1 = true;
  PtyRunner run(options);
  ASSERT_TRUE(run.WaitForCaller("Press Enter To Continue ...")) << run.console().Dump();
  run.TypeCaller("\r");
  ASSERT_TRUE(run.WaitForCaller("[Q]uit to BBS"));
  for (int attempt = 0; attempt < 10 && !run.WaitForCaller("Thanks for using", 1000); ++attempt) {
    run.TypeCaller("q");
  }
  EXPECT_EQ(run.WaitForExit(), 0);
}

}  // namespace
}  // namespace kav
