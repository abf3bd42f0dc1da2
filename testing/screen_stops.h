// The table of screens: every screen of kav-edit and of the companions, each
// reached the way a sysop reaches it on the demo board. Three readers share
// it, so they cannot drift apart: the whole-screen goldens (one golden a
// stop, testing/goldens/<name>.txt), the screenshot tour of the README's
// pictures (tools/screenshot/), and the screens index of HACKING.md (its
// table is this table printed, and a test holds them equal).
//
// A stop's keys are typed at the sysop's console, one group handed over at
// each wait of the program, starting from a fresh run of `program` with no
// parameters on a fresh demo board; when the program next waits after the
// last group, the screen stands, and `shows` is somewhere on the local
// screen. (The goldens start a kav-edit stop past its first two groups, the
// banner's Enter and the main menu's key, at the entry that key hands the
// screen to: core/screen_goldens_test.cc.)
//
// A new screen gets its golden, its place in the index and (when
// `pictured`) its picture by adding one stop here.
#pragma once

#include <string>
#include <vector>

namespace kav::testing {

struct ScreenStop {
  std::string name;               // the golden's and the picture's file name
  std::string caption;            // what the screen is, in a few words
  std::string program;            // "kav-edit", "pwdedit", "accedit", "flagedit", "kavsetup"
  std::vector<std::string> keys;  // CP437 keys, each group handed over at one wait
  std::string shows;              // a text that stands on the stop's screen
  std::string entry;              // the file and the function that runs the screen
  std::string test;               // the file of the screen's own tests
  bool pictured = false;          // the README shows its picture
};

const std::vector<ScreenStop>& ScreenStops();

// The keys as a person reads them: Enter, Esc, and each group in backticks.
std::string KeysForPeople(const std::vector<std::string>& keys);

// The golden of a stop, relative to the source tree.
std::string GoldenPath(const ScreenStop& stop);

// HACKING.md's screens index: a Markdown table of every stop (screen, keys,
// file and entry, test, golden).
std::string ScreensIndex();

}  // namespace kav::testing
