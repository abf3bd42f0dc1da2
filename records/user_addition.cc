#include "records/user_addition.h"

#include <memory>
#include <optional>

#include "platform/file_layer.h"
#include "platform/signal_ending.h"
#include "records/user_files.h"

namespace kav {
namespace {

constexpr auto kUserSize = static_cast<int64_t>(kUserRecordSize);

// A lock from `offset` to the furthest byte a file can have.
std::unique_ptr<RangeLock> LockFrom(FileLayer& files, const std::string& name, int64_t offset) {
  return files.TryLockRange(name, offset, static_cast<size_t>(INT64_MAX - offset));
}

// A companion file to extend by one zeroed record, or why not.
struct Companion {
  const char* file_name;
  size_t record_size;
  std::string name;  // users path + file name
  bool extend = false;
  std::unique_ptr<RangeLock> lock;
};

}  // namespace

AddedUser AddUserRecord(FileLayer& files, UsersFile& users, const std::string& users_path,
                        UserRecord& record, NameCase name_case) {
  AddedUser added;
  const std::string users_name = users_path + kUsersFileName;
  const std::string index_name = users_path + kUsersIndexFileName;

  // Locked from where the end was; should the file have shrunk below that
  // meanwhile, locked again from its new end.
  std::unique_ptr<RangeLock> end_lock;
  int64_t size = users.SizeInBytes();
  for (;;) {
    const int64_t locked_from = size;
    end_lock = LockFrom(files, users_name, locked_from);
    if (end_lock == nullptr) {
      added.outcome = AddOutcome::kBusy;
      return added;
    }
    size = users.SizeInBytes();
    if (size >= locked_from) break;
    end_lock.reset();
  }
  if (size % kUserSize != 0) {
    added.outcome = AddOutcome::kPartialRecord;
    return added;
  }
  if (!files.Exists(index_name)) {
    added.outcome = AddOutcome::kIndexMissing;
    return added;
  }
  const int64_t number = size / kUserSize;

  Companion companions[] = {
      {kLastReadFileName, kLastReadRecordSize, users_path + kLastReadFileName, false, nullptr},
      {kUsersXiFileName, kUsersXiRecordSize, users_path + kUsersXiFileName, false, nullptr}};
  for (Companion& companion : companions) {
    const std::optional<int64_t> companion_size = files.SizeOf(companion.name);
    if (!companion_size) continue;
    const int64_t in_step = number * static_cast<int64_t>(companion.record_size);
    if (*companion_size != in_step) {
      added.notices.push_back(std::string(companion.file_name) +
                              " not in step with USERS.BBS: not extended");
      continue;
    }
    companion.extend = true;
    companion.lock = LockFrom(files, companion.name, in_step);
    if (companion.lock == nullptr) {
      added.outcome = AddOutcome::kBusy;
      added.notices.clear();
      return added;
    }
  }
  const std::unique_ptr<RangeLock> index_lock = files.TryLockRange(
      index_name, number * static_cast<int64_t>(kIndexRecordSize), kIndexRecordSize);
  if (index_lock == nullptr) {
    added.outcome = AddOutcome::kBusy;
    added.notices.clear();
    return added;
  }

  if (companions[1].extend) record.XiRecord = static_cast<int32_t>(number);
  // The four files are written together: a signal waits for the last.
  const SignalEndingsWait files_in_step;
  users.Write(number, record);
  for (Companion& companion : companions) {
    if (!companion.extend) continue;
    files.WriteAt(companion.name, number * static_cast<int64_t>(companion.record_size),
                  std::string(companion.record_size, '\0'));
  }
  WriteIndexEntry(files, users_path, number, record, name_case);
  added.number = number;
  return added;
}

}  // namespace kav
