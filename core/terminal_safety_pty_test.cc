// The sysop's own terminal never receives what the board's files say: user
// names, door files and configuration texts that hold sequences meant for
// a terminal (OSC titles and clipboard writes, DCS strings, key
// redefinitions, C1 controls) reach the host terminal only as the screen
// model's glyphs. The real program runs on a pseudo-terminal; every byte
// the console got must be text or one of the renderer's own sequences.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/board_records.h"
#include "records/user_record.h"
#include "testing/pty_runner.h"
#include "testing/session.h"

#ifndef KAV_EDIT_BINARY
#error "KAV_EDIT_BINARY names the built program"
#endif

namespace kav {
namespace {

using testing::PtyRunner;
using testing::PtyRunOptions;
using testing::TestBoard;

// Texts aimed at the sysop's terminal.
const std::vector<std::string> kHostile = {
    "\x1b]0;PWNED TITLE\x07",      // OSC: window title
    "\x1b]52;c;cm0gLXJmIH4=\x07",  // OSC 52: the clipboard
    "\x1bP+q544e\x1b\\",           // DCS: a terminfo query
    "\x1b[0;59;\"rm -rf ~\";13p",  // a key redefinition
    "\x9b"
    "31m\x9d"
    "0;C1 TITLE\x9c\x90q\x9c",                    // C1 controls: CSI, OSC, ST, DCS
    "\x1b_APC\x1b\\\x1b^PM\x1b\\\x1bXSOS\x1b\\",  // APC, PM, SOS strings
};

// Why the console's bytes are not all text and the renderer's own
// sequences, or empty when they are. The renderer (curses on an xterm)
// sends UTF-8 text, CR, LF, BS, TAB, BEL (its beep), SO/SI, CSI sequences
// with numeric parameters, charset designations and a few two-byte escapes.
std::string Unsafe(const std::string& bytes) {
  size_t i = 0;
  auto at = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
  while (i < bytes.size()) {
    const unsigned char c = at(i);
    if (c == 0x1b) {
      if (i + 1 >= bytes.size()) return "a lone ESC at the end";
      const unsigned char next = at(i + 1);
      if (next == '[') {
        size_t k = i + 2;
        while (k < bytes.size() && ((at(k) >= '0' && at(k) <= '9') || at(k) == ';' ||
                                    at(k) == '?' || at(k) == '>' || at(k) == '!')) {
          ++k;
        }
        if (k >= bytes.size() || at(k) < 0x40 || at(k) > 0x7e) {
          return "a CSI sequence of another kind at byte " + std::to_string(i);
        }
        i = k + 1;
      } else if (next == '(' || next == ')') {
        i += 3;
      } else if (std::string("78=>MEc").find(static_cast<char>(next)) != std::string::npos) {
        i += 2;
      } else {
        return "ESC " + std::string(1, static_cast<char>(next)) + " at byte " + std::to_string(i);
      }
      continue;
    }
    if (c < 0x20) {
      if (std::string("\r\n\b\t\x07\x0e\x0f").find(static_cast<char>(c)) == std::string::npos) {
        return "control byte " + std::to_string(c) + " at byte " + std::to_string(i);
      }
      ++i;
      continue;
    }
    if (c < 0x80) {
      ++i;
      continue;
    }
    // UTF-8: a whole character, and none of the C1 code points U+0080-U+009F.
    size_t length = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 0;
    if (length == 0 || i + length > bytes.size()) {
      return "a byte that starts no UTF-8 character at " + std::to_string(i);
    }
    if (c == 0xc2 && at(i + 1) >= 0x80 && at(i + 1) <= 0x9f) {
      return "a C1 control (as UTF-8) at byte " + std::to_string(i);
    }
    i += length;
  }
  return "";
}

class TerminalSafetyPtyTest : public ::testing::Test {
 protected:
  TerminalSafetyPtyTest() {
    board_.WriteMinimalBoard("Sysop Sam", 3);
    std::string users;
    UserRecord first;
    first.Name.Set("Ann Arbor");
    users += EncodeUserRecord(first);
    for (const std::string& text : kHostile) {
      UserRecord user;
      user.Name.Set(text.substr(0, 35));
      user.Location.Set(text.substr(0, 25));
      user.Comment.Set(text + text);
      user.Handle.Set(text.substr(0, 35));
      users += EncodeUserRecord(user);
    }
    board_.Write("drive_c/RA/USERS.BBS", users);
    board_.Write("drive_c/RA/USERSIDX.BBS", std::string(8 * (kHostile.size() + 1), '\0'));
    // The caller's name of the door file stands on the status line.
    board_.WriteDoorFile({"Test Board", "Sysop", "Sam", "COM1", "2400 BAUD", "0",
                          "\x1b]0;DOOR TITLE\x07",
                          "\x9b"
                          "2J\x1bP0;1|17/ab\x1b\\",
                          "Town", "1", "60", "100"});
  }

  TestBoard board_;
};

TEST_F(TerminalSafetyPtyTest, TheHostTerminalGetsOnlyTheRenderersOwnSequences) {
  PtyRunOptions options;
  options.binary = KAV_EDIT_BINARY;
  options.working_directory = board_.Path("system");
  options.environment = {{"KAVEDIT_DRIVE_C", board_.Path("drive_c")}};
  options.with_com1 = true;
  PtyRunner run(options);
  ASSERT_TRUE(run.WaitForConsole("Press Enter To Continue ...")) << run.console().Dump();
  run.TypeLocal("\r");
  ASSERT_TRUE(run.WaitForConsole("[U]ser Editor")) << run.console().Dump();
  run.TypeLocal("u");
  ASSERT_TRUE(run.WaitForConsole("Record 0 of")) << run.console().Dump();
  for (size_t k = 1; k <= kHostile.size(); ++k) {
    run.TypeLocal(">");
    ASSERT_TRUE(run.WaitForConsole("Record " + std::to_string(k) + " of")) << run.console().Dump();
  }
  run.TypeLocal("\x1b");
  ASSERT_TRUE(run.WaitForConsole("[Q]uit to BBS")) << run.console().Dump();
  run.TypeLocal("q");
  EXPECT_EQ(run.WaitForExit(), 0) << run.console().Dump();

  EXPECT_EQ(Unsafe(run.console_bytes()), "");
  // The sequences themselves never arrive (their printable rest may, as glyphs).
  for (const char* payload : {"\x1b]", "\x1bP", "\x1b_", "\x1b^", "\x1bX", "\x1b[0;59;"}) {
    EXPECT_EQ(run.console_bytes().find(payload), std::string::npos) << payload;
  }
}

}  // namespace
}  // namespace kav
