/*
 * Ties the file table to the configuration and to the board's real record sizes. The first test
 * resolves files to folders without touching a disk. The release test instead lays out a small
 * board for each case and lets BoardReleaseIn search two folders in order. The last one compares
 * the size constants with literal numbers.
 */
#include "records/board_files.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "testing/session.h"

namespace kav {
namespace {

TEST(BoardFilesTest, EachFileIsFoundInTheFolderItsLineOfTheConfigurationNames) {
  ConfigRecord config;
  config.UsersPath = "C:\\USERS\\";
  config.MainPath = "C:\\RA\\";
  config.ConfigPath = "D:\\CFG\\";
  config.RaLogName = "ra.log";
  struct Case {
    const BoardFile& file;
    std::string folder;
    int line;
  } cases[] = {
      {kUsersFile, "C:\\USERS\\", 4},     {kUsersIndexFile, "C:\\USERS\\", 4},
      {kLastReadFile, "C:\\USERS\\", 4},  {kUsersXiFile, "C:\\USERS\\", 4},
      {kUsersPbFile, "C:\\USERS\\", 4},   {kUsersOnlineFile, "C:\\RA\\", 5},
      {kLanguageFile, "C:\\RA\\", 5},     {kSysInfoFile, "C:\\RA\\", 5},
      {kBoardConfigFile, "D:\\CFG\\", 6}, {kExitInfoFile, "D:\\CFG\\", 6},
      {kDoorInfoFile, "D:\\CFG\\", 6},
  };
  // Both the resolved folder and the line number are checked, since messages quote the line while
  // opening uses the folder; a file tied to the wrong setting fails on both.
  for (const Case& c : cases) {
    EXPECT_EQ(FolderOf(config, c.file), c.folder) << c.file.name;
    EXPECT_EQ(c.file.folder->line, c.line) << c.file.name;
  }
  const BoardFile log = BoardLogFile(config);
  EXPECT_EQ(log.name, "RA.LOG");
  EXPECT_EQ(log.opened_as, "ra.log");
  EXPECT_EQ(FolderOf(config, log), "C:\\RA\\");
  // The same configuration is reused with the name cleared, which takes BoardLogFile down its
  // early return.
  config.RaLogName.clear();
  EXPECT_EQ(BoardLogFile(config).name, "The board log") << "an empty line 29 still reads";
}

// The release read where the companions read it: a CONFIG.RA of any
// length, or none, in the first of the folders that holds one, and EleBBS's
// CONFIG.ELE beside it.
TEST(BoardFilesTest, TheBoardsReleaseIsReadFromItsConfigRaAndTheFilesBesideIt) {
  struct Case {
    const char* what;
    std::optional<std::string> config_ra;  // in drive_c/RA/
    bool config_ele;                       // drive_c/RA/CONFIG.ELE
    std::optional<std::string> below;      // a CONFIG.RA in drive_c/RA/MSGBASE/
    BoardRelease release;
  };
  const std::string v250 = MakeConfigRa("C:\\RA", 0x250);
  const std::string v262 = MakeConfigRa("C:\\RA", 0x262);
  // The two-byte case is little-endian: 61 02 reads as 0x0261, inside 0x260 to 0x2FF, so two bytes
  // are enough for k26x. One byte names no version and falls back to k250. A 2.6x version outranks
  // CONFIG.ELE, while an empty CONFIG.RA leaves the choice to it. In the last two cases MSGBASE is
  // searched first, so its CONFIG.RA wins and whatever lies in RA, CONFIG.ELE included, is
  // ignored.
  const Case cases[] = {
      {"2.62", v262, false, std::nullopt, BoardRelease::k26x},
      {"2.50", v250, false, std::nullopt, BoardRelease::k250},
      {"only its VersionID", std::string("\x61\x02", 2), false, std::nullopt, BoardRelease::k26x},
      {"one byte", std::string("\x61", 1), false, std::nullopt, BoardRelease::k250},
      {"empty", std::string(), false, std::nullopt, BoardRelease::k250},
      {"missing", std::nullopt, false, std::nullopt, BoardRelease::k250},
      {"2.50 and CONFIG.ELE", v250, true, std::nullopt, BoardRelease::kEleBbs},
      {"2.62 and CONFIG.ELE", v262, true, std::nullopt, BoardRelease::k26x},
      {"empty and CONFIG.ELE", std::string(), true, std::nullopt, BoardRelease::kEleBbs},
      {"CONFIG.ELE alone", std::nullopt, true, std::nullopt, BoardRelease::k250},
      {"the first folder's 2.50", v262, true, v250, BoardRelease::k250},
      {"the first folder's 2.62", v250, false, v262, BoardRelease::k26x},
  };
  for (const Case& c : cases) {
    // A new board for each case keeps files written for one from deciding the next.
    testing::TestBoard board;
    testing::Session session(board);
    // Written in lower case but looked up as CONFIG.RA, so the case also relies on names matching
    // in any case.
    if (c.config_ra) board.Write("drive_c/RA/config.ra", *c.config_ra);
    // Empty content is enough, because only the existence of CONFIG.ELE is asked.
    if (c.config_ele) board.Write("drive_c/RA/config.ele", "");
    if (c.below) board.Write("drive_c/RA/MSGBASE/CONFIG.RA", *c.below);
    EXPECT_EQ(BoardReleaseIn(session.files(), {"C:\\RA\\MSGBASE\\", "C:\\RA\\"}), c.release)
        << c.what;
  }
}

TEST(BoardFilesTest, TheFirstRecordsThatMustBeThereAreTheBoardsOwnSizes) {
  // Literals are used on purpose: comparing with the constants would let a changed layout pass
  // unnoticed.
  EXPECT_EQ(kBoardConfigFile.needed, 6331u);
  EXPECT_EQ(kExitInfoFile.needed, 2363u);
  EXPECT_EQ(kSysInfoFile.needed, 168u);
  EXPECT_EQ(kUsersFile.record_size, 1016u);
  EXPECT_EQ(kUsersFile.needed, 0u) << "a board may hold no users";
  EXPECT_EQ(kLanguageFile.record_size, 466u);
  // One record per user beside USERS.BBS: the message base's pointers, the
  // extra record, ProBoard's record (its published structure: 711 bytes).
  EXPECT_EQ(kLastReadFile.record_size, 400u);
  EXPECT_EQ(kUsersXiFile.record_size, 200u);
  EXPECT_EQ(kUsersPbFile.record_size, 711u);
}

}  // namespace
}  // namespace kav
