// Whole-screen goldens: a screen as text and colours, the bytes sent to the
// caller made readable, and a golden file compared (or, with
// KAVEDIT_UPDATE_GOLDENS set, written anew).
//
// A golden is plain text in sections, each "=== title" and its body: a
// screen is its 25 rows as UTF-8, then 25 rows of attributes (two hex
// digits a cell), then the cursor; bytes are written with control
// characters, "\" and bytes above 0x7E as \xNN, a line after each LF.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "platform/screen.h"
#include "testing/screen_stops.h"
#include "testing/session.h"

namespace kav::testing {

std::string Picture(const Screen& screen);
std::string Escaped(const std::string& bytes);

class Golden {
 public:
  // The golden's file is `folder`/`name`.txt.
  Golden(std::string folder, std::string name);
  void Add(const std::string& title, const std::string& text);
  // Compares with the file (a gtest failure when it differs or is missing),
  // or writes it when KAVEDIT_UPDATE_GOLDENS is set.
  void Check() const;

 private:
  std::string path_;
  std::string text_;
};

// gtest prints a stop by its name.
void PrintTo(const ScreenStop& stop, std::ostream* out);

// The stop's name as a test's name ("-" becomes "_").
std::string TestNameOf(const ScreenStop& stop);

// Where a stop's run starts: at the program's start (every key group is
// typed), or at the entry of the stop's screen, past its first `keys_passed`
// key groups (the run hands the screen over as those keys would);
// `sent_before_entry` then holds how much the caller was sent before the
// entry, once the run has reached it.
struct StopStart {
  size_t keys_passed = 0;
  const size_t* sent_before_entry = nullptr;
};

// Runs `stop` on `session` (a fresh demo board) through `run`, which runs
// the stop's program (or its screen's entry, `start`) to its exit code.
// Adds to `golden`: what was sent to the caller before the first key typed
// (titled after the last key passed, for a run started at the entry) and
// after each key group (when `door`), then the local screen and (when
// `door`) the caller's at the stop. Ends the run at the stop. A gtest
// failure when the run ends before the stop or the stop's screen lacks its
// text.
void RecordStop(const ScreenStop& stop, Session& session, bool door,
                const std::function<int()>& run, Golden& golden, StopStart start = {});

}  // namespace kav::testing
