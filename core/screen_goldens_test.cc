// Whole-screen goldens: both screens (text and colours) at each stop of a
// scripted walk through the banner, the main menu, the user edit screen and
// the yes/no screen, and every byte the caller was sent. They pin down what
// each side sees, so a change of structure that changes a byte shows here.
//
// To write the goldens anew after an intended change of a screen:
//   KAVEDIT_UPDATE_GOLDENS=1 ctest -R ScreenGoldens
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "demo/demo_board.h"
#include "platform/cp437.h"
#include "testing/program_run.h"
#include "testing/session.h"

namespace kav {
namespace {

using testing::RunKavEdit;
using testing::Session;
using testing::TestBoard;

// The screen as text (UTF-8) and as a grid of attributes, two hex digits a cell.
std::string Picture(const Screen& screen) {
  std::string out = screen.ToUtf8();
  char hex[3];
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      std::snprintf(hex, sizeof hex, "%02X", screen.At(row, column).attr);
      out += hex;
    }
    out += '\n';
  }
  out += "cursor " + std::to_string(screen.cursor_row()) + "," +
         std::to_string(screen.cursor_column()) + "\n";
  return out;
}

// Bytes with control characters and bytes above 0x7E written as \xNN, a line
// of output after each CR LF so a difference is easy to find.
std::string Escaped(const std::string& bytes) {
  std::string out;
  char hex[5];
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
    if (c == '\n') out += '\n';
  }
  return out;
}

class Golden {
 public:
  explicit Golden(std::string name) : name_(std::move(name)) {}
  void Add(const std::string& title, const std::string& text) {
    text_ += "=== " + title + "\n" + text;
  }
  void Check() const {
    const std::string path = std::string(KAV_GOLDEN_DIR) + "/" + name_ + ".txt";
    if (std::getenv("KAVEDIT_UPDATE_GOLDENS") != nullptr) {
      std::ofstream(path, std::ios::binary) << text_;
      return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << "no golden " << path;
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(text_, expected.str()) << "golden " << path << " differs";
  }

 private:
  std::string name_;
  std::string text_;
};

// The walk: banner, main menu, a chat that leaves the redraw marker, the
// user editor at record 0, two steps, the yes/no screen and back, a chat on
// the edit screen, leaving with the save question answered N, the exit.
void Walk(Session& session, Golden& golden, bool door) {
  auto snap = [&](const std::string& title) {
    session.script().Then([&session, &golden, title, door] {
      golden.Add(title + " (local)", Picture(session.local()));
      if (door) golden.Add(title + " (caller)", Picture(session.caller()));
    });
  };
  snap("banner");
  session.script().Local("\r");
  snap("main menu");
  if (door) {
    session.script().AltC().Local("hi\x1B");
    snap("main menu after chat");
  }
  session.script().Local("U");
  snap("user edit screen");
  session.script().Local(">").Local(">");
  snap("record 2");
  session.script().Local("|");
  snap("yes/no screen");
  session.script().Local("A").Local("Q");
  snap("yes/no values changed");
  session.script().Local("\x1B");
  snap("back on the edit screen");
  if (door) {
    session.script().AltC().Local("\x1B").Local(" ");
    snap("edit screen after chat");
  }
  session.script().Local("\x1B");
  snap("save question");
  session.script().Local("N");
  snap("main menu again");
  session.script().Local("Q");
}

TEST(ScreenGoldens, DoorWalkThroughTheMainScreens) {
  TestBoard board;
  WriteDemoBoard(board.Path(""));
  Session session(board);
  Golden golden("door_walk");
  Walk(session, golden, true);
  EXPECT_EQ(RunKavEdit(session, {}), 0);
  golden.Add("final (local)", Picture(session.local()));
  golden.Add("final (caller)", Picture(session.caller()));
  golden.Add("sent to the caller", Escaped(session.link().sent()) + "\n");
  golden.Check();
}

TEST(ScreenGoldens, LocalWalkThroughTheMainScreens) {
  TestBoard board;
  WriteDemoBoard(board.Path(""));
  Session session(board);
  Golden golden("local_walk");
  Walk(session, golden, false);
  EXPECT_EQ(RunKavEdit(session, {"/L"}), 0);
  golden.Add("final (local)", Picture(session.local()));
  golden.Check();
}

}  // namespace
}  // namespace kav
