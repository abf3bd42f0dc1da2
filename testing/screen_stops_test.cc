// The table of screens against the source tree: HACKING.md's screens index
// is the table printed, and every file a stop names exists.
#include "testing/screen_stops.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace kav::testing {
namespace {

const std::string kSource = KAV_SOURCE_DIR;
// Both markers include their newline, so the text between them begins at the table's first line.
const std::string kIndexStart = "<!-- screens index: printed from testing/screen_stops.cc -->\n";
const std::string kIndexEnd = "<!-- end of the screens index -->\n";

std::string ReadSource(const std::string& relative) {
  std::ifstream in(kSource + "/" + relative, std::ios::binary);
  std::stringstream text;
  // A file that can't be opened reads as empty text, so it shows up as a failed search in the
  // tests.
  text << in.rdbuf();
  return text.str();
}

bool SourceHas(const std::string& relative) {
  return std::filesystem::exists(kSource + "/" + relative);
}

TEST(ScreenGoldens, HackingsScreensIndexIsTheTableOfStops) {
  std::string hacking = ReadSource("HACKING.md");
  const size_t start = hacking.find(kIndexStart);
  const size_t end = hacking.find(kIndexEnd);
  ASSERT_NE(start, std::string::npos) << "HACKING.md has no screens index";
  ASSERT_NE(end, std::string::npos);
  // With the markers the other way round, end - body would wrap around, as both are unsigned.
  ASSERT_LT(start, end);
  const size_t body = start + kIndexStart.size();
  // An update run replaces only the text between the markers and compares nothing. The markers
  // must already be there, since the assertions above come first.
  if (std::getenv("KAVEDIT_UPDATE_GOLDENS") != nullptr) {
    hacking.replace(body, end - body, ScreensIndex());
    std::ofstream(kSource + "/HACKING.md", std::ios::binary) << hacking;
    return;
  }
  EXPECT_EQ(hacking.substr(body, end - body), ScreensIndex())
      << "KAVEDIT_UPDATE_GOLDENS=1 ctest -R ScreenGoldens prints it anew";
}

TEST(ScreenGoldens, EveryStopNamesFilesThatExist) {
  std::set<std::string> names;
  for (const ScreenStop& stop : ScreenStops()) {
    EXPECT_TRUE(names.insert(stop.name).second) << "two stops named " << stop.name;
    const std::string entry_file = stop.entry.substr(0, stop.entry.find(' '));
    EXPECT_TRUE(SourceHas(entry_file)) << stop.name << ": " << entry_file;
    EXPECT_TRUE(SourceHas(stop.test)) << stop.name << ": " << stop.test;
    const std::string function = stop.entry.substr(stop.entry.find('`') + 1);
    // For `KavEdit::MainMenu` the last colon is at 8 and the closing backtick at 17, which leaves
    // 17 - 8 - 1 = 8 characters, MainMenu. Without a colon rfind gives npos, and the unsigned sums
    // wrap to start 0 and the full length, so PromptEditor comes out whole.
    const std::string last_name =
        function.substr(function.rfind(':') + 1, function.find('`') - function.rfind(':') - 1);
    EXPECT_NE(ReadSource(entry_file).find(last_name), std::string::npos)
        << stop.name << ": " << entry_file << " has no " << last_name;
    // An update run doesn't demand the goldens, which may not be written yet.
    if (std::getenv("KAVEDIT_UPDATE_GOLDENS") == nullptr) {
      EXPECT_TRUE(SourceHas(GoldenPath(stop))) << stop.name << ": " << GoldenPath(stop);
    }
  }
}

TEST(ScreenGoldens, KeysAreShownAsTyped) {
  EXPECT_EQ(KeysForPeople({}), "(at start)");
  EXPECT_EQ(KeysForPeople({"\r", "U", "main\r", "\x1B"}), "`Enter` `U` `main Enter` `Esc`");
}

}  // namespace
}  // namespace kav::testing
