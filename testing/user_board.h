// A board for the user editor's tests: KAV-EDIT.CFG naming C:\RA\ for the
// board with distinct access columns, and users as the board leaves them
// (random bytes behind every text and in the fields the system does not
// interpret).
#pragma once

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/file_layer.h"
#include "records/record_bytes.h"
#include "records/user_record.h"
#include "testing/config_file.h"
#include "testing/record_images.h"
#include "testing/session.h"

namespace kav::testing {

inline const std::string kUsersFile = "drive_c/RA/USERS.BBS";
inline const std::string kIndexFile = "drive_c/RA/USERSIDX.BBS";

// `locked`: the configuration's locked users (at most six).
inline void WriteEditorConfig(const TestBoard& board, const std::string& sysop = "Sysop Sam",
                              const std::vector<std::string>& locked = {}) {
  ConfigRecord config = TestConfig(sysop);
  config.BbsName = "Test Board";
  config.Validated = {20, {1, 2, 3, 4}};
  config.Alternate = {30, {16, 32, 64, 128}};
  config.Lockout = {1, {0, 0, 0, 255}};
  for (size_t i = 0; i < locked.size() && i < 6; ++i) config.LockedUsers[i] = locked[i];
  WriteConfig(board, config);
}

// A user named `name` with everything else plain: empty texts but the
// location, security 10, no flags.
inline UserRecord TestUser(unsigned seed, const std::string& name) {
  UserRecord r = DecodeUserRecord(RandomImage(kUserRecordSize, seed));
  for (auto* text : {&r.Org, &r.Address1, &r.Address2, &r.Address3}) text->Set("");
  r.Handle.Set("");
  r.ForwardTo.Set("");
  r.Name.Set(name);
  r.Location.Set("Town " + std::to_string(seed));
  r.Comment.Set("");
  r.DataPhone.Set("");
  r.HomePhone.Set("");
  r.LastTime.Set("10:00");
  r.LastDate.Set("01-01-94");
  r.FirstDate.Set("01-01-90");
  r.SubDate.Set("");
  r.Birthdate.Set("01-01-60");
  r.Security = 10;
  r.FlagsA = r.FlagsB = r.FlagsC = r.FlagsD = 0;
  r.Sex = 1;
  r.DateFormat = 1;
  r.Protocol = 'Z';
  return r;
}

// A user as the board leaves one: random bytes behind every text and in
// every field the system does not interpret.
inline UserRecord BoardUser(unsigned seed, const std::string& name) {
  UserRecord r = DecodeUserRecord(RandomImage(kUserRecordSize, seed));
  r.Name.Set(name);
  r.Handle.Set("Jonny");
  r.Location.Set("Oslo");
  r.Org.Set("Acme");
  r.Address1.Set("1 Road");
  r.Address2.Set("");
  r.Address3.Set("Norway");
  r.Comment.Set("Nice");
  r.DataPhone.Set("555-0001");
  r.HomePhone.Set("555");
  r.LastTime.Set("14:30");
  r.LastDate.Set("12-31-93");
  r.FirstDate.Set("01-01-90");
  r.SubDate.Set("");
  r.Birthdate.Set("07-04-60");
  r.ForwardTo.Set("");
  r.Options1 = 0x01;
  r.Options2 = 0x80;
  r.FlagsA = 5;
  r.FlagsB = 0;
  r.FlagsC = 0x80;
  r.FlagsD = 0xFF;
  r.Credit = 250;
  r.Pending = 12;
  r.Msgs = 17;
  r.Security = 100;
  r.Read = 33;
  r.NumberOfCalls = 42;
  r.Uploads = 3;
  r.Downloads = 1234567;
  r.UploadK = 44;
  r.DownloadK = 55;
  r.TodayK = 6;
  r.TimeUsedToday = 12;
  r.ScreenLength = 24;
  r.LastPwdChange = 9;
  r.Group = 2;
  r.Language = 1;
  r.DateFormat = 0;
  r.MsgArea = 11;
  r.FileArea = 22;
  r.Protocol = 'Z';
  r.FileGroup = 8;
  r.LastDobCheck = 4;
  r.Sex = 1;
  r.MsgGroup = 9999;
  return r;
}

// A user of zeros but the name, the security and the protocol.
inline UserRecord PlainUser(const std::string& name, uint16_t security = 10) {
  UserRecord record;
  record.Name.Set(name);
  record.Security = security;
  record.Protocol = 'Z';
  return record;
}

// Every file of drive C: by host path, with its bytes (the system's own
// folder, with the marker and the log, aside).
inline std::map<std::string, std::string> DriveFiles(const TestBoard& board) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(board.Path("drive_c"))) {
    if (entry.is_regular_file())
      files[entry.path().string()] =
          board.Read(fs::relative(entry.path(), board.Path("")).string());
  }
  return files;
}

// EXITINFO.BBS of random bytes naming record `caller` as the caller's own.
inline std::string ExitInfo(int16_t caller, unsigned seed = 7) {
  std::mt19937 engine(seed);
  std::string bytes(kExitInfoSize, '\0');
  for (char& c : bytes) c = static_cast<char>(engine() & 0xFF);
  PutU16(bytes, kExitInfoCallerRecordOffset, static_cast<uint16_t>(caller));
  return bytes;
}

inline std::string EncodeUsers(const std::vector<UserRecord>& users) {
  std::string bytes;
  for (const UserRecord& user : users) bytes += EncodeUserRecord(user);
  return bytes;
}

inline void WriteUsers(const TestBoard& board, const std::vector<UserRecord>& users) {
  board.Write(kUsersFile, EncodeUsers(users));
  board.Write(kIndexFile, std::string(users.size() * kIndexRecordSize, '\0'));
}

inline UserRecord StoredUser(const TestBoard& board, int64_t number) {
  return DecodeUserRecord(
      board.Read(kUsersFile).substr(static_cast<size_t>(number) * kUserRecordSize));
}

}  // namespace kav::testing
