// The user editor's file operations, checked on the bytes of the files.
#include "records/user_files.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/file_layer.h"
#include "records/record_bytes.h"
#include "testing/session.h"

namespace kav {
namespace {

using testing::Session;
using testing::TestBoard;

constexpr char kUsersPath[] = "C:\\RA\\";

// The standard fixes the sequence mt19937 gives for a seed, so equal arguments give equal bytes
// and a test can build an expected image a second time.
std::string RandomBytes(size_t size, unsigned seed) {
  std::mt19937 engine(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(engine() & 0xFF);
  return bytes;
}

// A random record image whose texts have sane length bytes (random bytes
// behind them stay, as the board leaves them).
std::string UserImage(unsigned seed, std::string_view name) {
  // Noise in the fields a test does not set makes a stray change to one of them show up when whole
  // images are compared.
  UserRecord record = DecodeUserRecord(RandomBytes(kUserRecordSize, seed));
  record.Name.Set(name);
  record.Handle.Set("");
  return EncodeUserRecord(record);
}

// Only the two bytes at 1299 are chosen. With the fixed default seed a second Exchange(1) gives
// the image as it was before a save.
std::string Exchange(int16_t caller, unsigned seed = 99) {
  std::string exchange = RandomBytes(kExitInfoSize, seed);
  PutU16(exchange, kExitInfoCallerRecordOffset, static_cast<uint16_t>(caller));
  return exchange;
}

// Each test starts with users 0 to 2 and an index of 24 random bytes. Those bytes are not the
// checksums of the names, so an entry found correct was written by the test itself.
class UserFilesTest : public ::testing::Test {
 protected:
  UserFilesTest() : session_(board_) {
    users_ = UserImage(1, "Anne Able") + UserImage(2, "Bob Baker") + UserImage(3, "Cy Cole");
    board_.Write("drive_c/RA/USERS.BBS", users_);
    index_ = RandomBytes(3 * kIndexRecordSize, 4);
    board_.Write("drive_c/RA/USERSIDX.BBS", index_);
  }
  FileLayer& files() { return session_.files(); }
  // The host file operations from now on, as "op name" pairs.
  std::vector<std::string>& RecordOps() {
    // The hook stays installed and goes on appending, so a test calls this after its own opening
    // and loading; the log then starts at the step being checked.
    files().set_fault_hook([this](FileOp op, const std::string& path) {
      // Indexed by the numeric value of FileOp, so the order must be that of its enumerators; one
      // inserted in the middle would mislabel those after it.
      static const char* kNames[] = {"open",  "create", "read",  "write", "close",
                                     "erase", "rename", "flush", "lock"};
      ops_.push_back(std::string(kNames[static_cast<int>(op)]) + " " +
                     path.substr(path.find_last_of('/') + 1));
      return 0;
    });
    return ops_;
  }

  // Must stay declared before session_: members are initialized in declaration order, and the
  // session is built from the board.
  TestBoard board_;
  Session session_;
  std::string users_;
  std::string index_;
  std::vector<std::string> ops_;
};

TEST_F(UserFilesTest, AWriteChangesOnlyItsRecordInOneWrite) {
  UsersFile users(files(), kUsersPath);
  EXPECT_EQ(users.RecordCount(), 3);
  UserRecord record = users.Load(1);
  EXPECT_EQ(record.Name.text(), "Bob Baker");
  EXPECT_EQ(EncodeUserRecord(record), users_.substr(kUserRecordSize, kUserRecordSize));

  record.Security = 0x1234;
  std::vector<std::string>& ops = RecordOps();
  users.Write(1, record);
  // Opening and loading came before the log began, so a second read or a write split into parts
  // would show here as an extra entry.
  EXPECT_EQ(ops, (std::vector<std::string>{"lock USERS.BBS", "write USERS.BBS"}));

  std::string expected = users_;
  // Security is at 450 of record 1, file offset 1016 + 450 = 1466, low byte first: 0x1234 is
  // stored as 34 12.
  expected[kUserRecordSize + 450] = 0x34;
  expected[kUserRecordSize + 451] = 0x12;
  EXPECT_EQ(board_.Read("drive_c/RA/USERS.BBS"), expected);
}

TEST_F(UserFilesTest, OnlyWholeRecordsAreCounted) {
  // 3 * 1016 + 500 = 3548 bytes: three whole records and a rest that must not round up to a
  // fourth.
  board_.Write("drive_c/RA/USERS.BBS", users_ + std::string(500, 'x'));
  EXPECT_EQ(CountUserRecords(files(), kUsersPath), 3);
  UsersFile users(files(), kUsersPath);
  EXPECT_EQ(users.RecordCount(), 3);
  board_.Write("drive_c/RA/USERS.BBS", std::string(1015, 'x'));
  EXPECT_EQ(CountUserRecords(files(), kUsersPath), 0);
  board_.Remove("drive_c/RA/USERS.BBS");
  EXPECT_EQ(CountUserRecords(files(), kUsersPath), 0);
}

TEST_F(UserFilesTest, RecordsAreReadInOneReadAndAMissingOneEndsTheRun) {
  board_.Write("drive_c/RA/USERS.BBS", users_ + std::string(500, 'x'));
  UsersFile users(files(), kUsersPath);
  EXPECT_EQ(users.SizeInBytes(), static_cast<int64_t>(3 * kUserRecordSize + 500));
  std::vector<std::string>& ops = RecordOps();
  EXPECT_EQ(users.ReadRecords(1, 2), users_.substr(kUserRecordSize));
  EXPECT_EQ(ops, (std::vector<std::string>{"read USERS.BBS"}));
  // The partial record after them is not a record.
  EXPECT_EQ(testing::EndingOf([&] { users.ReadRecords(2, 2); }), 100);
  // Record 5 would start at 5080, beyond the end at 3548. Finding no byte at all ends the run with
  // the same 100 as finding too few.
  EXPECT_EQ(testing::EndingOf([&] { users.ReadRecords(5, 1); }), 100);
}

TEST_F(UserFilesTest, ALengthByteAboveTheCapacityReadsAsTheCapacity) {
  std::string image = UserImage(5, "x");
  // The text must stop at 35 characters so that it does not run into Location, yet the 200 itself
  // has to survive the write below.
  image[0] = static_cast<char>(200);  // Name holds at most 35
  image[36] = 3;                      // Location
  image.replace(37, 3, "Rio");
  board_.Write("drive_c/RA/USERS.BBS", image);
  UsersFile users(files(), kUsersPath);
  UserRecord record = users.Load(0);
  EXPECT_EQ(record.Name.text(), image.substr(1, 35));
  EXPECT_EQ(record.Location.text(), "Rio");
  users.Write(0, record);
  EXPECT_EQ(board_.Read("drive_c/RA/USERS.BBS"), image) << "written back as read";
}

TEST_F(UserFilesTest, IndexEntryHoldsTheChecksumsAtItsPlace) {
  UserRecord record;
  record.Name.Set("abc");
  // Entry 2 starts at 2 * 8 = 16. The name is given in lower case, so the checksum of "ABC" comes
  // out only if it is upper-cased on the way.
  WriteIndexEntry(files(), kUsersPath, 2, record, NameCase::kAsciiOnly);
  std::string expected = index_;
  // "ABC" gives 5C7CFCB7; the empty handle FFFFFFFF; little-endian.
  expected.replace(16, 8, std::string("\xB7\xFC\x7C\x5C\xFF\xFF\xFF\xFF", 8));
  EXPECT_EQ(board_.Read("drive_c/RA/USERSIDX.BBS"), expected);

  record.Name.Set("ABC");
  record.Handle.Set("abc");
  WriteIndexEntry(files(), kUsersPath, 0, record, NameCase::kAsciiOnly);
  EXPECT_EQ(board_.Read("drive_c/RA/USERSIDX.BBS").substr(0, 8),
            std::string("\xB7\xFC\x7C\x5C\xB7\xFC\x7C\x5C", 8));
}

TEST_F(UserFilesTest, DoorSaveWritesUsersThenExitInfoThenTheIndex) {
  // The caller's number equals the record saved below, which is what makes the save copy the user
  // into the exchange record too.
  std::string exchange = Exchange(1);
  board_.Write("drive_c/RA/EXITINFO.BBS", exchange);
  UsersFile users(files(), kUsersPath);
  UserRecord record = users.Load(1);
  record.Name.Set("Bob Baker Jr");
  std::vector<std::string>& ops = RecordOps();
  SaveTarget target{users, kUsersPath, kUsersPath, true, exchange, NameCase::kAsciiOnly};
  EXPECT_EQ(SaveUserRecord(files(), target, 1, record), SaveOutcome::kSaved);

  std::vector<std::string> writes;
  for (const std::string& op : ops) {
    // Opens, reads, locks and flushes are left out, so the test fixes the order of the changes but
    // not the steps between them.
    if (op.rfind("write", 0) == 0 || op.rfind("rename", 0) == 0) writes.push_back(op);
  }
  ASSERT_EQ(writes.size(), 4u);
  EXPECT_EQ(writes[0], "write USERS.BBS");
  // Matched as a prefix because the name written may carry more behind it; the rename that follows
  // puts the new image at the real name.
  EXPECT_EQ(writes[1].rfind("write EXITINFO.BBS", 0), 0u) << writes[1];
  EXPECT_EQ(writes[2], "rename EXITINFO.BBS");
  EXPECT_EQ(writes[3], "write USERSIDX.BBS");

  // The caller's own record went into the exchange record; nothing else moved.
  std::string expected_exchange = board_.Read("drive_c/RA/EXITINFO.BBS");
  EXPECT_EQ(expected_exchange.size(), kExitInfoSize);
  // Three slices cover the image: the bytes before 241, the user record at 241 to 1256, and the
  // rest with the caller's number at 1299.
  EXPECT_EQ(expected_exchange.substr(0, kExitInfoUserOffset),
            Exchange(1).substr(0, kExitInfoUserOffset));
  EXPECT_EQ(expected_exchange.substr(kExitInfoUserOffset, kUserRecordSize),
            EncodeUserRecord(record));
  EXPECT_EQ(expected_exchange.substr(kExitInfoUserOffset + kUserRecordSize),
            Exchange(1).substr(kExitInfoUserOffset + kUserRecordSize));
  EXPECT_EQ(exchange, expected_exchange) << "the exchange record in memory is the file";

  EXPECT_EQ(board_.Read("drive_c/RA/USERS.BBS").substr(kUserRecordSize, kUserRecordSize),
            EncodeUserRecord(record));
  EXPECT_EQ(DecodeIndexRecord(board_.Read("drive_c/RA/USERSIDX.BBS").substr(8, 8)),
            IndexRecordFor(record));
}

TEST_F(UserFilesTest, DoorSaveOfAnotherUserRewritesExitInfoAsRead) {
  // The caller is record 2 but record 0 is saved, so the exchange record must not take the saved
  // user in. The file starts as all "z", so equality with Exchange(2) proves it was rewritten from
  // memory.
  std::string exchange = Exchange(2);
  board_.Write("drive_c/RA/EXITINFO.BBS", std::string(kExitInfoSize, 'z'));
  UsersFile users(files(), kUsersPath);
  UserRecord record = users.Load(0);
  SaveTarget target{users, kUsersPath, kUsersPath, true, exchange, NameCase::kAsciiOnly};
  EXPECT_EQ(SaveUserRecord(files(), target, 0, record), SaveOutcome::kSaved);
  EXPECT_EQ(board_.Read("drive_c/RA/EXITINFO.BBS"), Exchange(2));
}

TEST_F(UserFilesTest, LocalSaveLeavesExitInfoAlone) {
  board_.Write("drive_c/RA/EXITINFO.BBS", "untouched");
  std::string exchange;
  UsersFile users(files(), kUsersPath);
  UserRecord record = users.Load(0);
  std::vector<std::string>& ops = RecordOps();
  SaveTarget target{users, kUsersPath, kUsersPath, false, exchange, NameCase::kAsciiOnly};
  EXPECT_EQ(SaveUserRecord(files(), target, 0, record), SaveOutcome::kSaved);
  EXPECT_EQ(board_.Read("drive_c/RA/EXITINFO.BBS"), "untouched");
  // Unchanged contents would not reveal a mere open or read, so the log is searched for the name
  // as well.
  for (const std::string& op : ops) EXPECT_EQ(op.find("EXITINFO"), std::string::npos) << op;
}

TEST_F(UserFilesTest, MissingIndexIsReportedAfterTheRecordIsWritten) {
  board_.Remove("drive_c/RA/USERSIDX.BBS");
  std::string exchange;
  UsersFile users(files(), kUsersPath);
  UserRecord record = users.Load(2);
  record.Security = 7;
  SaveTarget target{users, kUsersPath, kUsersPath, false, exchange, NameCase::kAsciiOnly};
  // The record is on disk by the time this outcome is returned, so a caller must not read it as
  // "nothing was saved".
  EXPECT_EQ(SaveUserRecord(files(), target, 2, record), SaveOutcome::kIndexMissing);
  EXPECT_EQ(
      DecodeUserRecord(board_.Read("drive_c/RA/USERS.BBS").substr(2 * kUserRecordSize)).Security,
      7);
  EXPECT_FALSE(board_.Has("drive_c/RA/USERSIDX.BBS")) << "never created";
}

TEST_F(UserFilesTest, OnLineTest) {
  auto online_file = [&](const std::vector<std::string>& names, const std::string& tail = "") {
    std::string bytes;
    for (const std::string& name : names) bytes += EncodeOnlineRecord(name);
    board_.Write("drive_c/RA/USERON.BBS", bytes + tail);
  };
  // The defaults describe a user who is neither the caller nor the person at the program, so each
  // exemption is tested by changing one argument.
  auto on_line = [&](std::string_view name, std::string_view user = "SYSOP SAM", int64_t number = 4,
                     int caller = -1) {
    return IsOnLine(files(), kUsersPath, name, user, number, caller);
  };
  EXPECT_FALSE(on_line("John Smith")) << "no USERON.BBS";
  online_file({"", "John Smith", ""});
  EXPECT_TRUE(on_line("John Smith"));
  EXPECT_FALSE(on_line("JOHN SMITH")) << "case counts";
  EXPECT_FALSE(on_line("John Smit"));
  EXPECT_FALSE(on_line("")) << "a free node names nobody";
  EXPECT_FALSE(on_line("John Smith", "john smith")) << "the person using the program";
  EXPECT_FALSE(on_line("John Smith", "SYSOP SAM", 4, 4)) << "the caller's own record";
  EXPECT_TRUE(on_line("John Smith", "SYSOP SAM", 4, 3));
  // The 100 bytes include the whole 36-byte name, so only the entry's being shorter than 214 bytes
  // can keep it from matching.
  online_file({}, EncodeOnlineRecord("John Smith").substr(0, 100));
  EXPECT_FALSE(on_line("John Smith")) << "a short last entry is not read";
  online_file({});
  EXPECT_FALSE(on_line("John Smith")) << "empty file";
}

TEST_F(UserFilesTest, TheBoardKeepsCenturyTextsWhenAnyRecordHoldsOne) {
  // 200 records without any (more than one block of them); one record gets
  // the three bytes of one text.
  std::string blank = UserImage(5, "Someone");
  // Each offset is a length byte with two characters behind it. Zeroing all three removes whatever
  // the random image held there, so only the bytes a case puts in decide the result.
  for (size_t at : {985u, 988u, 991u, 994u}) blank.replace(at, 3, std::string(3, '\0'));
  struct Case {
    const char* what;
    int record;  // -1: none
    size_t at;
    std::string text;
    bool kept;
    size_t reads;  // blocks read from the end back
  };
  // Four reads for 200 records mean blocks of 50 to 66 records: record 199 is found in the first
  // block, record 0 only in the fourth. The literals are split after the escape because a
  // hexadecimal escape swallows the hex digits that follow it.
  const Case cases[] = {
      {"none", -1, 0, "", false, 4},
      {"the newest record's last call", 199, 985,
       "\x02"
       "20",
       true, 1},
      {"the first record's subscription", 0, 994,
       "\x02"
       "19",
       true, 4},
      {"not digits", 100, 988,
       "\x02"
       "x9",
       false, 4},
      {"a length byte of 1", 100, 991,
       "\x01"
       "19",
       false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string all;
    for (int i = 0; i < 200; ++i) all += blank;
    if (c.record >= 0) all.replace(c.record * kUserRecordSize + c.at, 3, c.text);
    board_.Write("drive_c/RA/USERS.BBS", all);
    UsersFile users(files(), kUsersPath);
    std::vector<std::string>& ops = RecordOps();
    // The log is one vector for all passes, and a hook left from the pass before has already noted
    // this pass's open, so it is emptied just before the call.
    ops.clear();
    EXPECT_EQ(AnyUserHasCenturyText(users), c.kept);
    EXPECT_EQ(ops, std::vector<std::string>(c.reads, "read USERS.BBS"));
  }
}

}  // namespace
}  // namespace kav
