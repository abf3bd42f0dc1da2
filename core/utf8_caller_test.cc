// A caller on a modern terminal: the same door session run for a caller
// whose terminal speaks CP437 and for one on a UTF-8 terminal who types
// Enter the way telnet clients send it. Both people must see the same
// screens, cell for cell, and the board's files must get the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "demo/demo_board.h"
#include "core/testing/program_run.h"
#include "testing/record_images.h"
#include "testing/session.h"

namespace kav {
namespace {

using testing::Bytes;
using testing::RowAt;
using testing::RunKavEdit;
using testing::Session;
using testing::TestBoard;
using testing::TextAt;

// What the caller types, in each character set.
struct Typed {
  std::string cp437;
  std::string utf8;
};

// Both screens at each stop of the walk, and what the walk left behind.
struct WalkResult {
  std::vector<std::string> stops;
  std::map<std::string, Screen> caller;
  std::map<std::string, Screen> local;
  std::string sent;
  size_t writes = 0;
  int unshown = 0;
  std::vector<int> sleeps;
  std::string users;
  std::string exit_info;
  std::string sysinfo;
  std::string log;
};

// The walk, every key from the caller: the banner, the main menu, a chat,
// the user edit screen, stepping to the caller's own record, the yes/no
// screen, a field typed with letters outside ASCII, saving, the system
// information editor likewise, and out.
WalkResult Walk(bool utf8) {
  TestBoard board;
  WriteDemoBoard(board.Path(""));
  Session session(board);
  if (utf8) session.CallerSpeaksUtf8();
  WalkResult run;
  testing::Script& script = session.script();
  auto snap = [&](const std::string& stop) {
    run.stops.push_back(stop);
    script.Then([&run, &session, stop] {
      run.caller[stop] = session.caller();
      run.local[stop] = session.local();
    });
  };
  auto type = [&](const Typed& typed) { script.Caller(utf8 ? typed.utf8 : typed.cp437); };
  const Typed enter{"\r", "\r\n"};
  const Typed telnet_enter{"\r", Bytes("\r\0")};

  snap("banner");
  type(telnet_enter);
  snap("main menu");
  script.AltC();
  type({"h\x82", "h\xC3\xA9"});
  type(enter);
  type({"\xB0!", "\xE2\x96\x91!"});
  snap("chat");
  script.Local("\x1B");
  snap("main menu after a chat");
  type({"U", "U"});
  snap("user edit screen");
  type({">", ">"});
  snap("record 1, a locked user");
  type({">", ">"});
  type({">", ">"});
  snap("record 3, the caller");
  type({"|", "|"});
  snap("yes/no screen");
  type({"\x1B", "\x1B"});
  snap("back on the edit screen");
  type({"C", "C"});
  type({std::string(10, '\b'), std::string(10, '\b')});
  type({"Z\x81rich \x8F", "Z\xC3\xBCrich \xC3\x85"});
  type(enter);
  snap("a location typed");
  type({"*", "*"});
  type({"Y", "Y"});
  snap("saved");
  type({"\x1B", "\x1B"});
  snap("main menu again");
  type({"S", "S"});
  snap("system information editor");
  type({"B", "B"});
  type({std::string(40, '\b'), std::string(40, '\b')});
  type({"J\x94rg M\x81ller", "J\xC3\xB6rg M\xC3\xBCller"});
  type(telnet_enter);
  snap("a last caller typed");
  type({"Q", "Q"});
  type({"Y", "Y"});
  snap("main menu after the system information");
  type({"M", "M"});
  type(enter);
  type({"main", "main"});
  type(telnet_enter);
  snap("menu list");
  type({"3", "3"});
  type(enter);
  snap("menu line editor");
  type({"X", "X"});
  type({"N", "N"});
  snap("menu list again");
  type({"Q", "Q"});
  type(enter);
  type({"N", "N"});
  snap("main menu after the menu editor");
  type({"L", "L"});
  snap("log viewer");
  type({" ", " "});
  snap("log viewer's last page");
  type({"Q", "Q"});
  snap("main menu after the log viewer");
  type({"Q", "Q"});

  EXPECT_EQ(RunKavEdit(session, {}), 0);
  EXPECT_TRUE(script.done()) << "every key was taken once";
  EXPECT_TRUE(testing::ScreenHas(run.caller["menu line editor"], "Goto another menu"))
      << "the walk reached the line editor";
  run.caller["final"] = session.caller();
  run.local["final"] = session.local();
  run.stops.push_back("final");
  run.sent = session.link().sent();
  run.writes = session.link().writes().size();
  run.unshown = session.link().unshown();
  run.sleeps = session.clock().sleeps();
  run.users = board.Read("drive_c/RA/USERS.BBS");
  run.exit_info = board.Read("drive_c/RA/EXITINFO.BBS");
  run.sysinfo = board.Read("drive_c/RA/SYSINFO.BBS");
  run.log = board.Read("system/KAVED.LOG");
  return run;
}

// Where two screens differ first, for the failure message.
std::string FirstDifference(const Screen& a, const Screen& b) {
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      if (a.At(row, column) != b.At(row, column)) {
        return "row " + std::to_string(row) + ", column " + std::to_string(column) + ": \"" +
               RowAt(a, row) + "\" against \"" + RowAt(b, row) + "\"";
      }
    }
  }
  return "the cursor: " + std::to_string(a.cursor_row()) + "," + std::to_string(a.cursor_column()) +
         " against " + std::to_string(b.cursor_row()) + "," + std::to_string(b.cursor_column());
}

TEST(Utf8CallerTest, BothCallersSeeTheSameScreensCellForCell) {
  const WalkResult cp437 = Walk(false);
  const WalkResult utf8 = Walk(true);
  ASSERT_EQ(cp437.stops, utf8.stops);
  for (const std::string& stop : cp437.stops) {
    ASSERT_EQ(cp437.caller.count(stop), 1u) << stop;
    ASSERT_EQ(utf8.caller.count(stop), 1u) << stop;
    const Screen& expected = cp437.caller.at(stop);
    const Screen& got = utf8.caller.at(stop);
    EXPECT_TRUE(got == expected) << stop << " (caller), " << FirstDifference(got, expected);
    EXPECT_TRUE(utf8.local.at(stop) == cp437.local.at(stop))
        << stop << " (sysop), " << FirstDifference(utf8.local.at(stop), cp437.local.at(stop));
  }

  // The screens are the ones the walk meant to reach.
  const Screen& menu = cp437.caller.at("main menu");
  EXPECT_EQ(TextAt(menu, 14, 33, 13), "[Q]uit to BBS");
  EXPECT_EQ(TextAt(menu, 2, 16, 1), "\xB3");
  const Screen& chat = cp437.caller.at("chat");
  EXPECT_EQ(RowAt(chat, 3), "h\x82");
  EXPECT_EQ(RowAt(chat, 4), "\xB0!") << "one Enter, one new line";
  EXPECT_EQ(TextAt(cp437.caller.at("main menu after a chat"), 14, 33, 13), "[Q]uit to BBS")
      << "drawn again after the chat";
  EXPECT_EQ(TextAt(cp437.caller.at("record 1, a locked user"), 2, 18, 15), kDemoConfigLockedUser);
  EXPECT_EQ(TextAt(cp437.caller.at("record 3, the caller"), 2, 18, 16), "Linda Castellano");
  const Screen& edit = cp437.caller.at("user edit screen");
  EXPECT_EQ(TextAt(edit, 2, 18, 13), kDemoSysopName);
  EXPECT_EQ(TextAt(cp437.caller.at("a location typed"), 4, 18, 8), "Z\x81rich \x8F");
  EXPECT_TRUE(testing::ScreenHas(cp437.caller.at("a last caller typed"),
                                 "[B] Last Caller: J\x94rg M\x81ller"));
  EXPECT_EQ(TextAt(cp437.caller.at("main menu after the system information"), 14, 33, 13),
            "[Q]uit to BBS");
  EXPECT_EQ(RowAt(cp437.caller.at("log viewer"), 1).rfind("Log Viewer - ", 0), 0u);
  EXPECT_EQ(RowAt(cp437.caller.at("log viewer's last page"), 1).rfind("Log Viewer - ", 0), 0u);
  EXPECT_EQ(TextAt(cp437.caller.at("main menu after the log viewer"), 14, 33, 13), "[Q]uit to BBS");

  // The same characters reach the caller in the same writes; only their
  // encoding differs, and a UTF-8 terminal can show every one of them.
  // A UTF-8 caller's clears also take the cursor home.
  std::string decoded = Utf8ToCp437(utf8.sent);
  const std::string clear = "\x1B[2J";
  size_t clears = 0;
  for (size_t at = decoded.find(clear + "\x1B[H"); at != std::string::npos;
       at = decoded.find(clear + "\x1B[H", at + 1)) {
    decoded.erase(at + clear.size(), 3);
    ++clears;
  }
  size_t cp437_clears = 0;
  for (size_t at = cp437.sent.find(clear); at != std::string::npos;
       at = cp437.sent.find(clear, at + 1)) {
    ++cp437_clears;
  }
  EXPECT_EQ(clears, cp437_clears) << "every clear, and only the clears";
  EXPECT_GT(clears, 10u);
  EXPECT_TRUE(decoded == cp437.sent)
      << "first difference at byte "
      << std::mismatch(decoded.begin(), decoded.end(), cp437.sent.begin(), cp437.sent.end()).first -
             decoded.begin();
  EXPECT_EQ(utf8.writes, cp437.writes);
  EXPECT_EQ(utf8.unshown, 0);
  EXPECT_NE(utf8.sent.find("\xE2\x94\x82"), std::string::npos) << "the menu's frame";
  EXPECT_NE(cp437.sent.find('\xB3'), std::string::npos);
  // Paced lines pause by the line, not by its bytes.
  EXPECT_EQ(utf8.sleeps, cp437.sleeps);

  // What the caller typed is stored as CP437, byte for byte the same.
  EXPECT_EQ(utf8.users, cp437.users);
  EXPECT_NE(utf8.users.find("Z\x81rich \x8F"), std::string::npos);
  EXPECT_EQ(utf8.exit_info, cp437.exit_info);
  EXPECT_EQ(utf8.sysinfo, cp437.sysinfo);
  EXPECT_NE(utf8.sysinfo.find("J\x94rg M\x81ller"), std::string::npos);
  EXPECT_EQ(utf8.log, cp437.log);
}

}  // namespace
}  // namespace kav
