#include "records/user_files.h"

#include <algorithm>

#include "platform/file_layer.h"
#include "platform/signal_ending.h"
#include "platform/text.h"
#include "records/board_files.h"
#include "records/board_records.h"
#include "records/record_bytes.h"

namespace kav {
namespace {

std::string UsersName(const std::string& users_path) { return users_path + kUsersFileName; }

// About 64 KB of USERON.BBS at a time.
constexpr size_t kOnlineRecordsPerBlock = 306;

}  // namespace

UsersFile::UsersFile(FileLayer& files, const std::string& users_path)
    : file_(files.OpenRecordFile(UsersName(users_path), kUserRecordSize)) {}

UsersFile::~UsersFile() = default;

int64_t UsersFile::RecordCount() { return file_->RecordCount(); }

int64_t UsersFile::SizeInBytes() { return file_->SizeInBytes(); }

std::string UsersFile::ReadRecords(int64_t first, int64_t count) {
  constexpr auto kSize = static_cast<int64_t>(kUserRecordSize);
  std::string images = file_->ReadBytes(first * kSize, static_cast<size_t>(count * kSize));
  auto whole = static_cast<int64_t>(images.size()) / kSize;
  images.resize(static_cast<size_t>(whole * kSize));
  // A record not there whole fails the way a read of it alone does (and one
  // the board has just finished is taken).
  for (; whole < count; ++whole) images += file_->Read(first + whole);
  return images;
}

UserRecord UsersFile::Load(int64_t number) { return DecodeUserRecord(file_->Read(number)); }

void UsersFile::Write(int64_t number, const UserRecord& record) {
  file_->Write(number, EncodeUserRecord(record));
}

std::unique_ptr<RangeLock> UsersFile::TryLock(int64_t number) { return file_->TryLock(number); }

HeldFile UsersFile::AtItsName() { return file_->AtItsName(); }

HeldFile UsersFile::FollowName() { return file_->FollowName(); }

int64_t UsersFile::Append(const UserRecord& record) {
  return file_->Append(EncodeUserRecord(record));
}

bool UsersFile::TakeBackAppend(int64_t offset) {
  return file_->TakeBackAppend(offset, kUserRecordSize);
}

bool AnyUserHasCenturyText(UsersFile& users) {
  // The four texts stand together in each record, from LastDate's on.
  static const size_t kFirst = UserFieldOffset(&UserRecord::LastDateCentury);
  constexpr size_t kTexts = 4;
  constexpr size_t kTextSize = FixedText<2>::kSize;
  auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  constexpr int64_t kBlock = 64;
  for (int64_t end = users.RecordCount(); end > 0;) {
    const int64_t first = std::max<int64_t>(0, end - kBlock);
    const std::string images = users.ReadRecords(first, end - first);
    for (size_t at = 0; at < images.size(); at += kUserRecordSize) {
      for (size_t text = 0; text < kTexts; ++text) {
        const char* century = images.data() + at + kFirst + text * kTextSize;
        if (century[0] == 2 && is_digit(century[1]) && is_digit(century[2])) return true;
      }
    }
    end = first;
  }
  return false;
}

int64_t CountUserRecords(FileLayer& files, const std::string& users_path) {
  std::optional<int64_t> size = files.SizeOf(UsersName(users_path));
  return size ? *size / static_cast<int64_t>(kUserRecordSize) : 0;
}

std::optional<UserRecord> FindUserNamed(FileLayer& files, const std::string& users_path,
                                        std::string_view name) {
  const std::string users = UsersName(users_path);
  if (!files.Exists(users)) return std::nullopt;
  const std::string wanted = UpperString(name);
  std::optional<UserRecord> found;
  // About 64 KB of whole records at a time; a last partial record is no user.
  constexpr size_t kRecordsPerBlock = 64;
  files.ReadBlocks(users, kRecordsPerBlock * kUserRecordSize, [&](std::string_view block) {
    for (size_t at = 0; !found && at + kUserRecordSize <= block.size(); at += kUserRecordSize) {
      // The Name's length byte and text lead the record.
      const std::string_view image = block.substr(at, kUserRecordSize);
      const size_t length = std::min<size_t>(static_cast<unsigned char>(image[0]), 35);
      if (UpperString(image.substr(1, length)) == wanted) found = DecodeUserRecord(image);
    }
    return !found;
  });
  return found;
}

void WriteIndexEntry(FileLayer& files, const std::string& users_path, int64_t number,
                     const UserRecord& record, NameCase name_case) {
  files.WriteAt(users_path + kUsersIndexFileName, number * static_cast<int64_t>(kIndexRecordSize),
                EncodeIndexRecord(IndexRecordFor(record, name_case)));
}

SaveOutcome SaveUserRecord(FileLayer& files, SaveTarget& target, int64_t number,
                           const UserRecord& record, const UserRecord* expected,
                           UserRecord* on_disk) {
  // Everything this save writes in place is locked before the first byte
  // goes, so that a busy board leaves it all unwritten; the record's lock on
  // the file the board reads.
  constexpr int kReplacedLimit = 100;
  std::unique_ptr<RangeLock> record_lock;
  for (int attempt = 1;; ++attempt) {
    if (target.users.FollowName() == HeldFile::kGone) return SaveOutcome::kUsersGone;
    if (number >= target.users.RecordCount()) return SaveOutcome::kRecordGone;
    record_lock = target.users.TryLock(number);
    if (record_lock == nullptr) return SaveOutcome::kBusy;
    if (target.users.AtItsName() == HeldFile::kStillNamed) break;
    // Replaced (or erased) while the lock was awaited: given up before the
    // descriptor it belongs to is.
    record_lock.reset();
    if (attempt == kReplacedLimit) return SaveOutcome::kBusy;
  }
  if (expected != nullptr) {
    const UserRecord now = target.users.Load(number);
    if (!(now == *expected)) {
      if (on_disk != nullptr) *on_disk = now;
      return SaveOutcome::kChangedOnDisk;
    }
  }
  const std::string index_name = target.users_path + kUsersIndexFileName;
  std::unique_ptr<RangeLock> index_lock;
  if (files.Exists(index_name)) {
    index_lock = files.TryLockRange(index_name, number * static_cast<int64_t>(kIndexRecordSize),
                                    kIndexRecordSize);
    if (index_lock == nullptr) return SaveOutcome::kBusy;
  }
  if (target.door_mode &&
      number == CallerRecordIn(target.exchange_record, target.users.RecordCount())) {
    SetExitInfoUser(target.exchange_record, record);
  }
  // The record, the exchange file and the index are written together: a
  // signal waits for the last (platform/signal_ending.h).
  const SignalEndingsWait files_in_step;
  target.users.Write(number, record);
  if (target.door_mode) {
    // Rewritten on every save: the board reads it back when the door ends.
    files.ReplaceWhole(target.config_path + kExitInfoFile.name, target.exchange_record);
  }
  if (!files.Exists(target.users_path + kUsersIndexFileName)) return SaveOutcome::kIndexMissing;
  WriteIndexEntry(files, target.users_path, number, record, target.name_case);
  return SaveOutcome::kSaved;
}

bool IsOnLine(FileLayer& files, const std::string& main_path, std::string_view name,
              std::string_view user_name, int64_t number, int caller_record) {
  if (caller_record >= 0 && number == caller_record) return false;
  if (SameName(name, user_name)) return false;
  const std::string online = main_path + kUsersOnlineFileName;
  if (!files.Exists(online)) return false;
  bool found = false;
  // In blocks of whole records, up to the first that names the user.
  files.ReadBlocks(online, kOnlineRecordsPerBlock * kOnlineRecordSize, [&](std::string_view block) {
    // Whole records only: the board may be writing the last one.
    for (size_t at = 0; !found && at + kOnlineRecordSize <= block.size(); at += kOnlineRecordSize) {
      const std::string entry = OnlineRecordName(block.substr(at));
      found = !entry.empty() && entry == name;
    }
    return !found;
  });
  return found;
}

}  // namespace kav
