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
      {kUsersFile, "C:\\USERS\\", 4},    {kUsersIndexFile, "C:\\USERS\\", 4},
      {kLastReadFile, "C:\\USERS\\", 4}, {kUsersXiFile, "C:\\USERS\\", 4},
      {kUsersOnlineFile, "C:\\RA\\", 5}, {kLanguageFile, "C:\\RA\\", 5},
      {kSysInfoFile, "C:\\RA\\", 5},     {kBoardConfigFile, "D:\\CFG\\", 6},
      {kExitInfoFile, "D:\\CFG\\", 6},   {kDoorInfoFile, "D:\\CFG\\", 6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FolderOf(config, c.file), c.folder) << c.file.name;
    EXPECT_EQ(c.file.folder->line, c.line) << c.file.name;
  }
  const BoardFile log = BoardLogFile(config);
  EXPECT_EQ(log.name, "RA.LOG");
  EXPECT_EQ(log.opened_as, "ra.log");
  EXPECT_EQ(FolderOf(config, log), "C:\\RA\\");
  config.RaLogName.clear();
  EXPECT_EQ(BoardLogFile(config).name, "The board log") << "an empty line 29 still reads";
}

// The release read where the companions read it: a CONFIG.RA of any
// length, or none.
TEST(BoardFilesTest, TheBoardsReleaseIsReadFromItsConfigRa) {
  struct Case {
    const char* what;
    std::optional<std::string> config_ra;
    BoardRelease release;
  };
  const Case cases[] = {
      {"2.62", MakeConfigRa("C:\\RA", 0x262), BoardRelease::k26x},
      {"2.50", MakeConfigRa("C:\\RA", 0x250), BoardRelease::k250},
      {"only its VersionID", std::string("\x61\x02", 2), BoardRelease::k26x},
      {"one byte", std::string("\x61", 1), BoardRelease::k250},
      {"empty", std::string(), BoardRelease::k250},
      {"missing", std::nullopt, BoardRelease::k250},
  };
  for (const Case& c : cases) {
    testing::TestBoard board;
    testing::Session session(board);
    if (c.config_ra) board.Write("drive_c/RA/config.ra", *c.config_ra);
    EXPECT_EQ(BoardReleaseIn(session.files(), "C:\\RA\\"), c.release) << c.what;
  }
}

TEST(BoardFilesTest, TheFirstRecordsThatMustBeThereAreTheBoardsOwnSizes) {
  EXPECT_EQ(kBoardConfigFile.needed, 6331u);
  EXPECT_EQ(kExitInfoFile.needed, 2363u);
  EXPECT_EQ(kSysInfoFile.needed, 168u);
  EXPECT_EQ(kUsersFile.record_size, 1016u);
  EXPECT_EQ(kUsersFile.needed, 0u) << "a board may hold no users";
  EXPECT_EQ(kLanguageFile.record_size, 466u);
}

}  // namespace
}  // namespace kav
