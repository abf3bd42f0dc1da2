// Values from records and from the board's files on their ways out of the
// terminal layer: the field form, the activity log and the status line show
// each control code as one stand-in, so that none reaches either side or
// the log.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "platform/local_console.h"
#include "terminal/activity_log.h"
#include "terminal/field_editors.h"
#include "terminal/field_form.h"
#include "terminal/program_context.h"
#include "terminal/run_state.h"
#include "terminal/terminal.h"
#include "testing/session.h"

namespace kav {
namespace {

using testing::RowAt;
using testing::Session;
using testing::TestBoard;
using testing::TextAt;

// Puts a terminal with an open line on port 1, so that what it writes reaches both the caller's
// screen and the local one.
class SafeValuesTest : public ::testing::Test {
 protected:
  SafeValuesTest() : session_(board_), terminal_(session_.platform()), editors_(terminal_) {
    terminal_.StartIdleWatch();
    EXPECT_TRUE(terminal_.link().Open(1));
    terminal_.SetTerminal(1, true, false);
  }
  // The order matters: the session is built from the board, the terminal from the session's
  // platform and the editors from the terminal, and they are destroyed in reverse.
  TestBoard board_;
  Session session_;
  Terminal terminal_;
  FieldEditors editors_;
};

TEST_F(SafeValuesTest, AFormValueShowsItsControlCodesAsStandInsCellForCell) {
  // Sent raw, this sequence would ask the terminal to report its cursor position.
  std::string location = "Oslo\x1B[6n";
  std::string name = "Eve\x1B]52;c;cm0=\x07";
  auto field = [](char key, int row, int shown, std::function<std::string()> get) {
    FormField f{};
    f.key = key;
    f.row = row;
    f.column = 18;
    f.shown = shown;
    f.limit = 35;
    f.get = std::move(get);
    return f;
  };
  FormField location_field = field('C', 4, 12, [&] { return location; });
  FormField name_field = field('A', 2, 20, [&] { return name; });
  FieldForm form(terminal_, editors_, {name_field, location_field});
  form.DrawValues();
  const std::string& sent = session_.link().sent();
  // The bytes on the line are searched as well as the screens, since a screen can act on a
  // sequence without showing it. A bare Escape would prove nothing, as the colours and cursor
  // moves use it too.
  EXPECT_EQ(sent.find("\x1B[6n"), std::string::npos);
  EXPECT_EQ(sent.find("\x1B]"), std::string::npos);
  EXPECT_EQ(sent.find('\x07'), std::string::npos);
  for (const Screen* screen : {&session_.caller(), &session_.local()}) {
    // Fifteen characters, each control code counting as one, and five shades fill the 20 cells;
    // below, eight and four fill 12.
    EXPECT_EQ(TextAt(*screen, 2, 18, 20), "Eve?]52;c;cm0=?" + std::string(5, '\xB0'));
    EXPECT_EQ(TextAt(*screen, 4, 18, 12), "Oslo?[6n" + std::string(4, '\xB0'));
    EXPECT_EQ(screen->cursor_row(), 24) << "parked, not moved by a value";
  }
  EXPECT_EQ(location, "Oslo\x1B[6n") << "the value itself is left alone";
}

TEST_F(SafeValuesTest, LogLinesHoldNoControlCode) {
  ActivityLog log(session_.files(), session_.clock(), "Version line");
  log.OpenActivityLog("JOHN\x1B[6n SMITH");
  log.LogLine("Saved user: Eve\r\n14:05 : Users unlocked\x1B]0;x\x07");
  const std::string text = board_.Read("system/KAVED.LOG");
  const std::string tail =
      "\r\n\xC4\xC4 JOHN?[6n SMITH \xC4\xC4 Online 02-01-1994 At 14:05\r\n"
      "14:05 : Saved user: Eve??14:05 : Users unlocked?]0;x?\r\n";
  // A shorter log would make the subtraction below wrap round, so the test stops here instead.
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST_F(SafeValuesTest, TheStatusLineShowsTheDoorFileNameWithStandIns) {
  RunState run;
  run.user_name = "JOHN\x07\r\n\x1B[2J SMITH";
  ShowStatusLine(terminal_, run);
  EXPECT_EQ(RowAt(session_.local(), 25), "Name: John????[2j Smith - Com Port: 1");
  // A bell leaves no trace in the row's text, so it is checked by count.
  EXPECT_EQ(session_.console().beeps(), 0);
}

}  // namespace
}  // namespace kav
