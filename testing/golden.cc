/*
 * Turns screens and sent bytes into readable text and compares that text with a golden file.
 * RecordStop queues its steps on the session's script before starting the program, and the steps
 * add sections to the Golden as the run reaches them. RecordStop does not compare anything with
 * the file; its caller does that through Golden::Check.
 */
#include "testing/golden.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/ending.h"

namespace kav::testing {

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
    // A line feed is written as an escape and then breaks the line, so "A" CR LF becomes A\x0D\x0A
    // and a new line.
    if (c == '\n') out += '\n';
  }
  return out;
}

Golden::Golden(std::string folder, std::string name)
    : path_(std::move(folder) + "/" + std::move(name) + ".txt") {}

void Golden::Add(const std::string& title, const std::string& text) {
  // The text must end in a newline, or the next title would join its last line.
  text_ += "=== " + title + "\n" + text;
}

void Golden::Check() const {
  if (std::getenv("KAVEDIT_UPDATE_GOLDENS") != nullptr) {
    std::ofstream(path_, std::ios::binary) << text_;
    return;
  }
  std::ifstream in(path_, std::ios::binary);
  ASSERT_TRUE(in.good()) << "no golden " << path_;
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(text_, expected.str()) << "golden " << path_ << " differs";
}

void PrintTo(const ScreenStop& stop, std::ostream* out) { *out << stop.name; }

std::string TestNameOf(const ScreenStop& stop) {
  std::string name = stop.name;
  for (char& c : name) {
    // gtest accepts only letters, digits and underscores in the name of a parameterized test.
    if (c == '-') c = '_';
  }
  return name;
}

void RecordStop(const ScreenStop& stop, Session& session, bool door,
                const std::function<int()>& run, Golden& golden, StopStart start) {
  // Offset of the first byte not yet recorded. The queued steps share it by reference, so they
  // must run before this function returns.
  size_t sent = 0;
  auto take_sent = [&session, &sent, &golden, door](const std::string& when) {
    if (!door) return;
    const std::string& all = session.link().sent();
    golden.Add("sent to the caller " + when, Escaped(all.substr(sent)) + "\n");
    sent = all.size();
  };
  bool reached = false;
  const std::string first = start.keys_passed == 0
                                ? "before the first key"
                                : "after " + KeysForPeople({stop.keys.at(start.keys_passed - 1)});
  session.script().Then([=, &sent] {
    // Read when the step runs, not when it is queued, because the run fills it in on reaching the
    // entry.
    if (start.sent_before_entry != nullptr) sent = *start.sent_before_entry;
    take_sent(first);
  });
  for (size_t i = start.keys_passed; i < stop.keys.size(); ++i) {
    const std::string keys = stop.keys[i];
    // The check is a step of its own, so it runs at a wait after the one that delivered the keys,
    // when the program has had its chance to answer them.
    session.script().Local(keys).Then([=] { take_sent("after " + KeysForPeople({keys})); });
  }
  session.script().Then([&] {
    // Set before EndProgram ends the run from inside this step.
    reached = true;
    EXPECT_TRUE(ScreenHas(session.local(), stop.shows))
        << stop.name << " lacks \"" << stop.shows << "\"\n"
        << session.local().ToUtf8();
    golden.Add("local", Picture(session.local()));
    if (door) golden.Add("caller", Picture(session.caller()));
    EndProgram(0);
  });
  const int exit_code = run();
  EXPECT_TRUE(reached) << stop.name << ": the program ended (exit code " << exit_code
                       << ") before the stop";
}

}  // namespace kav::testing
