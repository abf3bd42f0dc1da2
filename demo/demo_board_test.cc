/*
 * Writes the demo board once into a temporary directory, then reads it back through FileLayer and
 * the record decoders and compares the files with one another. The suite's static root and summary
 * are shared by the tests, while each test gets a fresh environment and file layer over the same
 * directory. Counts returned by WriteDemoBoard are held against what is on disk, and names, record
 * numbers and paths in one file against those in another. The last test writes a second board
 * beside the first to show that the bytes repeat.
 */
#include "demo/demo_board.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/file_layer.h"
#include "platform/system_services.h"
#include "records/access_file.h"
#include "records/board_records.h"
#include "records/config.h"
#include "records/extra_info_file.h"
#include "records/flag_file.h"
#include "records/menu_record.h"
#include "records/password.h"

namespace kav {
namespace {

namespace fs = std::filesystem;

// Answers for KAVEDIT_DRIVE_C alone and reports every other variable as unset, so the settings of
// the machine running the tests cannot reach the file layer through it.
class DriveC : public Environment {
 public:
  explicit DriveC(std::string folder) : folder_(std::move(folder)) {}
  std::optional<std::string> Get(const std::string& name) const override {
    if (name == "KAVEDIT_DRIVE_C") return folder_;
    return std::nullopt;
  }

 private:
  std::string folder_;
};

// Writes the board once for all tests and reads it back the way kav-edit
// does: working directory system/, drive C: on drive_c/.
class DemoBoardTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // CTest runs each case in a process of its own, perhaps side by side.
    root_ = new fs::path(fs::path(::testing::TempDir()) /
                         ("kav_demo_board_test_" + std::to_string(getpid())));
    // Process numbers come round again, and WriteDemoBoard removes nothing it does not replace, so
    // a leftover directory must go first or its stray files would turn up in the snapshots.
    fs::remove_all(*root_);
    summary_ = new DemoBoardSummary(WriteDemoBoard(root_->string()));
  }
  // The directory is removed before root_ is deleted, because the path is still needed for that.
  static void TearDownTestSuite() {
    fs::remove_all(*root_);
    delete root_;
    delete summary_;
  }

  // GoogleTest builds a new fixture for each test, after SetUpTestSuite has set root_, so the
  // pointer can be followed here.
  DemoBoardTest()
      : environment_((*root_ / "drive_c").string()),
        files_((*root_ / "system").string(), environment_) {}

  std::string Read(const std::string& dos_name) { return files_.ReadAll(dos_name); }

  // Static because SetUpTestSuite runs before a fixture object exists.
  static fs::path* root_;
  static DemoBoardSummary* summary_;
  // Must stay declared before files_: members are built in declaration order, and files_ is
  // constructed from this one.
  DriveC environment_;
  FileLayer files_;
};

fs::path* DemoBoardTest::root_ = nullptr;
DemoBoardSummary* DemoBoardTest::summary_ = nullptr;

TEST_F(DemoBoardTest, ConfigurationLoadsWithTheBoardsPaths) {
  const ConfigRecord config = LoadConfig(files_);
  const std::string users = Read("C:\\RA\\USERS.BBS");
  // The whole file is passed, but the decoder takes the record at its start, which is record 0,
  // the sysop.
  EXPECT_EQ(config.SysopName, DecodeUserRecord(users).Name.text());
  EXPECT_EQ(config.BbsName, kDemoBbsName);
  EXPECT_TRUE(IsNoPasswordLine(config.ConfigPassword));
  EXPECT_EQ(config.UsersPath, "C:\\RA\\");
  EXPECT_EQ(config.MainPath, "C:\\RA\\");
  EXPECT_EQ(config.ConfigPath, "C:\\RA\\");
  EXPECT_EQ(config.Validated.security, 100);
  EXPECT_EQ(config.LockedUsers[0], kDemoConfigLockedUser);
  EXPECT_EQ(config.RaLogName, kDemoLogName);
  // The two parts join without a separator because MainPath already ends in a backslash.
  EXPECT_TRUE(files_.Exists(config.MainPath + config.RaLogName));
  EXPECT_EQ(files_.ReadTextLines(kConfigFileName).size(), 29u);

  const FeatureSwitches switches = ReadControlFile(files_);
  for (bool on : switches) EXPECT_TRUE(on);
  EXPECT_EQ(files_.ReadTextLines("KAV-LOCK.DAT").back(), kDemoFileLockedUser);
}

TEST_F(DemoBoardTest, UsersAndIndexAgree) {
  const std::string users = Read("C:\\RA\\USERS.BBS");
  const std::string index = Read("C:\\RA\\USERSIDX.BBS");
  // A remainder would mean a cut-off record, which the division below would silently drop.
  ASSERT_EQ(users.size() % kUserRecordSize, 0u);
  const size_t count = users.size() / kUserRecordSize;
  EXPECT_GE(count, 35u);
  EXPECT_EQ(count, summary_->users);
  // Has to stop the test on failure, since the loop slices both files by the same record number.
  ASSERT_EQ(index.size(), count * kIndexRecordSize);

  std::map<std::string, int> names;
  int deleted = 0, with_handle = 0, cp437 = 0;
  for (size_t k = 0; k < count; ++k) {
    const UserRecord user = DecodeUserRecord(users.substr(k * kUserRecordSize));
    const IndexRecord entry = DecodeIndexRecord(index.substr(k * kIndexRecordSize));
    // The index holds checksums of the upper-cased name and handle, so a change to either in
    // USERS.BBS needs a matching index entry.
    EXPECT_EQ(entry.NameCrc, UpperNameChecksum(user.Name.text())) << k;
    EXPECT_EQ(entry.HandleCrc, UpperNameChecksum(user.Handle.text())) << k;
    // Encoding the decoded record must give back the same bytes, so the record code loses nothing,
    // not even in parts no test looks at by name.
    EXPECT_EQ(EncodeUserRecord(user), users.substr(k * kUserRecordSize, kUserRecordSize));
    ++names[user.Name.text()];
    if (user.Options1 & kOptDeleted) ++deleted;
    if (!user.Handle.empty()) ++with_handle;
    // The break makes this count names and not characters: a name with two such letters adds one.
    // The unsigned type matters, because a signed char would be negative here and never reach
    // 0x80.
    for (unsigned char c : user.Name.view()) {
      if (c >= 0x80) {
        ++cp437;
        break;
      }
    }
    EXPECT_LE(user.Name.length_byte(), 35);
  }
  EXPECT_EQ(deleted, 1);
  EXPECT_GE(with_handle, 5);
  EXPECT_GE(cp437, 3);
  for (const auto& [name, times] : names) EXPECT_EQ(times, 1) << name;
  EXPECT_EQ(names.count(kDemoConfigLockedUser), 1u);
  EXPECT_EQ(names.count(kDemoFileLockedUser), 1u);
  EXPECT_EQ(names.count(kDemoOtherNodeUser), 1u);
  // The bytes 94 and 81 (hex) are o and u with umlaut in code page 437. The letters r and l after
  // them are not hex digits, so each escape ends where it should.
  EXPECT_EQ(names.count("J\x94rg M\x81ller"), 1u);
}

TEST_F(DemoBoardTest, DoorFilesNameTheSameCaller) {
  const std::string exit_info = Read("C:\\RA\\EXITINFO.BBS");
  ASSERT_EQ(exit_info.size(), kExitInfoSize);
  const int16_t number = ExitInfoCallerRecordNumber(exit_info);
  EXPECT_EQ(number, kDemoCallerRecord);
  const std::string users = Read("C:\\RA\\USERS.BBS");
  // EXITINFO.BBS carries a full copy of the caller's record. For record 3 it must equal the bytes
  // of USERS.BBS from 3 * kUserRecordSize on.
  EXPECT_EQ(exit_info.substr(kExitInfoUserOffset, kUserRecordSize),
            users.substr(number * kUserRecordSize, kUserRecordSize));

  const std::vector<std::string> door = files_.ReadTextLines("C:\\RA\\DORINFO1.DEF");
  ASSERT_EQ(door.size(), 12u);
  EXPECT_EQ(door[3], "COM1");
  EXPECT_EQ(door[4].substr(0, 4), "2400");
  // The door file splits the caller's name over two lines, so they are joined with a space before
  // comparing.
  EXPECT_EQ(door[6] + " " + door[7], ExitInfoUser(exit_info).Name.text());
  EXPECT_EQ(door[9], "1");

  const std::string online = Read("C:\\RA\\USERON.BBS");
  ASSERT_EQ(online.size(), 3 * kOnlineRecordSize);
  EXPECT_EQ(OnlineRecordName(online), ExitInfoUser(exit_info).Name.text());
  // The record between the two callers has an empty name.
  EXPECT_EQ(OnlineRecordName(online.substr(kOnlineRecordSize)), "");
  EXPECT_EQ(OnlineRecordName(online.substr(2 * kOnlineRecordSize)), kDemoOtherNodeUser);
}

TEST_F(DemoBoardTest, BoardFilesAreWholeRecords) {
  EXPECT_EQ(Read("C:\\RA\\CONFIG.RA").size(), kConfigRaSize);
  // No trailing backslash here, unlike the paths in KAV-EDIT.CFG.
  EXPECT_EQ(ConfigRaDirectory(Read("C:\\RA\\CONFIG.RA")), "C:\\RA");
  const std::string sysinfo = Read("C:\\RA\\SYSINFO.BBS");
  ASSERT_EQ(sysinfo.size(), kSysInfoSize);
  EXPECT_GT(DecodeSysInfo(sysinfo).TotalCalls, 0);
  EXPECT_EQ(Read("ACCESS.KAV").size(), 7777u);
  EXPECT_EQ(files_.ReadTextLines("FLAGSTAT.KAV").size(), 32u);
  EXPECT_EQ(Read("KAV-EDIT.USR").size() % kExtraInfoRecordSize, 0u);
}

TEST_F(DemoBoardTest, TemplatesAndFlagDescriptionsCoverTheUsersFlags) {
  const std::vector<NumberedTemplate> named = NamedAccessTemplates(files_);
  EXPECT_GE(named.size(), 5u);
  EXPECT_EQ(named.front().record.Name.text(), "New caller (unvalidated)");
  const FlagLines descriptions = ReadFlagLines(files_);
  EXPECT_FALSE(descriptions[0].empty());
  // Index 23 is bit 7 of the third group, FlagsC: 23 / 8 = 2 and 23 % 8 = 7, the same split as in
  // the loop below.
  EXPECT_TRUE(descriptions[31 - 8].empty()) << "some flags have no description";
  // Every flag a caller (not the sysop) has set is described.
  const std::vector<UserRecord> users = DemoUsers();
  for (size_t u = 1; u < users.size(); ++u) {
    const uint8_t groups[] = {users[u].FlagsA, users[u].FlagsB, users[u].FlagsC, users[u].FlagsD};
    for (int index = 0; index < kFlagCount; ++index) {
      if (groups[index / 8] & (1 << (index % 8))) {
        EXPECT_FALSE(descriptions[static_cast<size_t>(index)].empty())
            << users[u].Name.text() << " " << FlagName(index);
      }
    }
  }
  EXPECT_EQ(LookUpExtraInfo(files_, "KEVIN MURPHY", "", "").number, 1);
}

TEST_F(DemoBoardTest, ConfigurationAndSysInfoGiveEveryItemOfTheirEditorsAValue) {
  const ConfigRecord config = LoadConfig(files_);
  for (const AccessColumn* column : {&config.Validated, &config.Alternate, &config.Lockout}) {
    EXPECT_GT(column->security, 0);
  }
  // One byte for each flag group: 7 sets the lowest three bits, 3 the lowest two, 1 the lowest one
  // and 0 none.
  EXPECT_EQ(config.Alternate.flags, (std::array<uint8_t, 4>{7, 3, 1, 0}));
  EXPECT_EQ(config.LockedUsers[1], "Sysop");
  EXPECT_EQ(config.LockedUsers[5], "") << "free entries show their fill";

  const SysInfoRecord sysinfo = DecodeSysInfo(Read("C:\\RA\\SYSINFO.BBS"));
  const std::string caller = ExitInfoUser(Read("C:\\RA\\EXITINFO.BBS")).Name.text();
  EXPECT_EQ(sysinfo.LastCaller.text(), caller);
  // The board's own bytes behind it: the caller's handle, as a text of 35.
  EXPECT_EQ(sysinfo.Rest[0], caller.size());
  EXPECT_EQ(std::string(sysinfo.Rest.begin() + 1, sysinfo.Rest.begin() + 1 + caller.size()),
            caller);
}

TEST_F(DemoBoardTest, LanguagesNameTheirMenuDirectories) {
  const std::string language = Read("C:\\RA\\LANGUAGE.RA");
  ASSERT_EQ(language.size() % kLanguageRecordSize, 0u);
  const std::vector<LanguageRecord> records = DecodeLanguageFile(language);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].Name.text(), "English");
  EXPECT_EQ(records[1].Name.text(), "Deutsch");
  // One list per language record, in record order. The names must also come from FindFiles in just
  // this order, since whole vectors are compared.
  const std::vector<std::vector<std::string>> expected = {
      {"FILE.MNU", "MAIN.MNU", "MESSAGE.MNU", "SETTINGS.MNU", "SYSOP.MNU"},
      {"DATEIEN.MNU", "MAIN.MNU"}};
  std::set<int> types;
  // Gathered over all menus of both languages, so one line somewhere is enough to set each of
  // them.
  bool auto_exec = false, node_set = false, group_set = false, flag_set = false, day_times = false;
  for (size_t r = 0; r < records.size(); ++r) {
    const std::string menus = records[r].MenuDirectory.text();
    const std::vector<std::string> found = files_.FindFiles(menus + "*.MNU");
    EXPECT_EQ(found, expected[r]);
    for (const std::string& name : found) {
      SCOPED_TRACE(name);
      const std::string bytes = Read(menus + name);
      ASSERT_EQ(bytes.size() % kMenuRecordSize, 0u);
      const MenuFile menu = DecodeMenuFile(bytes);
      EXPECT_FALSE(menu.prompt.Display.empty());
      EXPECT_GE(menu.lines.size(), 5u);
      for (const MenuRecord& line : menu.lines) {
        EXPECT_LE(line.ActionType, 74);
        // A set, so a type used in several menus counts once towards the 70 wanted below.
        types.insert(line.ActionType);
        // A line that goes to another menu names one that exists.
        if (line.ActionType == 1 || line.ActionType == 2 || line.ActionType == 4) {
          EXPECT_TRUE(files_.Exists(menus + line.Data.text() + ".MNU")) << line.Data.text();
        }
        if (line.HotKey.text() == "\x01") {
          auto_exec = true;
          // Its display file is there, as the simulation looks for it.
          const std::string text = records[r].TextDirectory.text() + line.Data.text();
          // Data may be a file name complete in itself, or a bare name to be looked up in the
          // language's text directory with .ANS or .ASC added.
          EXPECT_TRUE(files_.Exists(line.Data.text()) || files_.Exists(text + ".ANS") ||
                      files_.Exists(text + ".ASC"))
              << line.Data.text();
        }
        // Counts only a block that is neither all zero nor has 0xFF in its last byte.
        node_set |= line.Nodes != ByteBlock<32>{} && line.Nodes[31] != 0xFF;
        group_set |= line.Groups[31] != 0xFF;
        flag_set |= line.FlagsOn != ByteBlock<4>{} || line.FlagsOff != ByteBlock<4>{};
        // Times are minutes of the day: 0 to 1439 (23 * 60 + 59) is the whole day, so either end
        // differing means a real limit.
        day_times |= line.StartTime[1] != 0 || line.StopTime[1] != 1439;
      }
    }
  }
  EXPECT_GE(types.size(), 70u) << "nearly every action type has a line to try";
  EXPECT_TRUE(auto_exec && node_set && group_set && flag_set && day_times);
  // The AutoExec screen of the main menu is in the text directory.
  const std::string texts = records[0].TextDirectory.text();
  EXPECT_TRUE(files_.Exists(texts + "MAIN.ANS"));
  EXPECT_TRUE(files_.Exists(texts + "NEWS.ANS"));
  // Escape followed by a bracket opens an ANSI control sequence, so the file holds more than plain
  // text.
  EXPECT_NE(Read(texts + "NEWS.ANS").find("\x1B["), std::string::npos);
  EXPECT_GE(files_.ReadTextLines("C:\\RA\\DOC\\SYSOP.TXT").size(), 200u);
}

TEST_F(DemoBoardTest, LogHasCallsInBlocks) {
  const std::vector<std::string> lines = files_.ReadTextLines("C:\\RA\\RA.LOG");
  EXPECT_GE(lines.size(), 200u);
  EXPECT_EQ(lines.size(), summary_->log_lines);
  std::map<std::string, int> counts;
  int blank = 0;
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), 80u);
    if (line.empty()) ++blank;
    std::string upper;
    // Changes ASCII letters only and ignores the locale, so bytes above 127 stay as they are.
    for (char c : line) upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    for (const char* word : {"ON-LINE AT", "USER OFF-LINE", "LOST CARRIER", "DOS SHELL", "UPLOAD",
                             "DOWNLOAD", "QUESTIONNAIRE", "EMSI SESSION"}) {
      // A line adds at most one per word, however often the word occurs in it.
      if (upper.find(word) != std::string::npos) ++counts[word];
    }
  }
  EXPECT_GE(blank, 20);
  for (const char* word : {"ON-LINE AT", "USER OFF-LINE", "LOST CARRIER", "DOS SHELL", "UPLOAD",
                           "DOWNLOAD", "QUESTIONNAIRE", "EMSI SESSION"}) {
    EXPECT_GT(counts[word], 0) << word;
  }
  // Every call is logged on and then off, except the caller still on line.
  EXPECT_EQ(counts["ON-LINE AT"], counts["USER OFF-LINE"] + counts["LOST CARRIER"] + 1);
}

TEST_F(DemoBoardTest, LogIsLongEnoughToTryTheLogViewerOn) {
  const std::vector<std::string> lines = files_.ReadTextLines("C:\\RA\\RA.LOG");
  EXPECT_GE(lines.size(), 2000u) << "a few thousand lines";
  // The first block (after the two heading lines) is longer than the 17
  // lines of the viewer's first page.
  size_t first_block = 0;
  while (2 + first_block < lines.size() && !lines[2 + first_block].empty()) ++first_block;
  EXPECT_GT(first_block, 17u);
  // Several calls of the same users.
  std::map<std::string, int> log_ons;
  for (const std::string& line : lines) {
    const size_t at = line.find(" on-line at ");
    // The name runs from index 18 to the marker: with the marker at 30 it is the 12 characters
    // from 18 to 29.
    if (at != std::string::npos) ++log_ons[line.substr(18, at - 18)];
  }
  int regulars = 0;
  for (const auto& [name, calls] : log_ons) regulars += calls >= 5 ? 1 : 0;
  EXPECT_GE(regulars, 5);
  const std::vector<std::string> nodelist = files_.ReadTextLines("C:\\RA\\DOC\\NODELIST.TXT");
  EXPECT_GE(nodelist.size(), 2000u) << "a long text file";
}

// Maps each regular file's path relative to root to its bytes, so boards under different roots
// compare equal. Directories themselves are not recorded.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files[fs::relative(entry.path(), root).string()] = bytes.str();
  }
  return files;
}

TEST_F(DemoBoardTest, TwoRunsWriteTheSameBytes) {
  // A sibling of root_, not a folder inside it, or the recursive walk over the first board would
  // pick up the second as well.
  const fs::path again = root_->string() + "_again";
  fs::remove_all(again);
  const DemoBoardSummary second = WriteDemoBoard(again.string());
  EXPECT_EQ(Snapshot(again), Snapshot(*root_));
  EXPECT_EQ(second.files.size(), summary_->files.size());
  // Writing over an existing board changes nothing either.
  WriteDemoBoard(again.string());
  EXPECT_EQ(Snapshot(again), Snapshot(*root_));
  // The suite's clean-up knows only root_, so this directory is removed here.
  fs::remove_all(again);
}

}  // namespace
}  // namespace kav
