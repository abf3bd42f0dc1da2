#include "records/user_addition.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "platform/ending.h"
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

// A file beside USERS.BBS that gets the new user's record at its number,
// and what is needed to take that write back.
struct Follower {
  Follower(const char* file, size_t size_of_record, std::string dos_name, std::string new_record,
           bool index = false)
      : file_name(file),
        record_size(size_of_record),
        name(std::move(dos_name)),
        record(std::move(new_record)),
        is_index(index) {}

  const char* file_name;
  size_t record_size;
  std::string name;  // users path + file name
  std::string record;
  bool is_index = false;
  std::optional<int64_t> size;  // before the add; nullopt: missing
  bool in_step = false;
  std::unique_ptr<RangeLock> lock;
  // Once written (or tried): the bytes written over, to give them back.
  bool tried = false;
  std::string written_over;

  int64_t OffsetOf(int64_t number) const { return number * static_cast<int64_t>(record_size); }
  // Whether the file reaches the record of `number` (ends there or past it).
  bool Reaches(int64_t number) const { return size && *size >= OffsetOf(number); }
};

// Runs `step` of a taking back; a failure of its own leaves the rest to do
// (the failure that started it is the one reported). False when it failed.
template <typename Step>
bool TryToTakeBack(Step step) {
  try {
    step();
    return true;
  } catch (const ProgramEnding&) {
    return false;
  }
}

// Gives `follower` its old bytes back after the record of `number` was
// tried there; false when that could not be done.
bool TakeBack(FileLayer& files, const Follower& follower, int64_t number) {
  if (!follower.size) return true;  // nothing could be written to it
  const int64_t offset = follower.OffsetOf(number);
  const int64_t end = offset + static_cast<int64_t>(follower.record_size);
  bool back = true;
  if (!follower.written_over.empty()) {
    back = TryToTakeBack([&] { files.WriteAt(follower.name, offset, follower.written_over); });
  }
  if (*follower.size < end) {
    // Cut back when the file ends where the write left it: a record
    // another program appended after it stays.
    back = TryToTakeBack([&] { files.CutBack(follower.name, *follower.size, end); }) && back;
  }
  return back;
}

}  // namespace

std::string NewUsersPbRecord(std::string_view name) {
  // name[36]: the characters and a 0 after them.
  std::string record(kUsersPbRecordSize, '\0');
  const std::string_view kept = name.substr(0, std::min<size_t>(name.size(), 35));
  std::copy(kept.begin(), kept.end(), record.begin());
  return record;
}

namespace {

// The add of the file comment; `appended` becomes true once the new record
// is in USERS.BBS (a failure after that takes the add back).
AddedUser AppendAndFollow(FileLayer& files, UsersFile& users, const std::string& users_path,
                          UserRecord& record, NameCase name_case, int this_year,
                          const BoardKeepsCenturyTexts& board_keeps, bool& appended) {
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
  if (!files.Exists(index_name)) {
    added.outcome = AddOutcome::kIndexMissing;
    return added;
  }
  // The users whole before the add, and the number the record gets unless
  // another program appends first. A size within a record is most often a
  // board's append seen half way (the host grows a file page by page within
  // one write); where the new record lands tells.
  const int64_t whole = size / kUserSize;
  const int64_t expected = (size + kUserSize - 1) / kUserSize;

  FollowNewUserCenturies(
      record, this_year, board_keeps ? board_keeps : [&] { return AnyUserHasCenturyText(users); });

  Follower followers[] = {
      {kLastReadFileName, kLastReadRecordSize, users_path + kLastReadFileName,
       std::string(kLastReadRecordSize, '\0')},
      {kUsersXiFileName, kUsersXiRecordSize, users_path + kUsersXiFileName,
       std::string(kUsersXiRecordSize, '\0')},
      {kUsersPbFileName, kUsersPbRecordSize, users_path + kUsersPbFileName,
       NewUsersPbRecord(record.Name.view())},
      {kUsersIndexFileName, kIndexRecordSize, index_name, std::string(), true},
  };
  Follower& users_xi = followers[1];
  for (Follower& follower : followers) {
    follower.size = files.SizeOf(follower.name);
    follower.in_step = follower.is_index || follower.Reaches(whole);
  }
  // The room first: a file that cannot grow refuses the add here, with
  // nothing written. (Each look opens and closes the file, which gives up
  // this process's locks on it: so before the locks.)
  for (const Follower& follower : followers) {
    if (!follower.in_step) continue;
    files.ReserveRoom(follower.name,
                      std::max(follower.size.value_or(0), follower.OffsetOf(expected + 1)));
  }
  for (Follower& follower : followers) {
    if (!follower.in_step) continue;
    follower.lock = LockFrom(files, follower.name, follower.OffsetOf(expected));
    if (follower.lock == nullptr) {
      added.outcome = AddOutcome::kBusy;
      return added;
    }
  }
  const int32_t callers_xi_record = record.XiRecord;
  if (users_xi.in_step) record.XiRecord = static_cast<int32_t>(expected);
  // USERS.BBS's room is taken by the append itself; a write that failed
  // left nothing.
  // The files are written together: a signal waits for the last (or for
  // the taking back).
  const SignalEndingsWait files_in_step;
  const int64_t landed = users.Append(record);
  appended = true;
  if (landed % kUserSize != 0) {
    // USERS.BBS ended in a partial record: the new one would not be a
    // record where it landed.
    TryToTakeBack([&] { users.TakeBackAppend(landed); });
    record.XiRecord = callers_xi_record;
    added.outcome = AddOutcome::kPartialRecord;
    return added;
  }
  const int64_t number = landed / kUserSize;
  try {
    if (number != expected) {
      // Another program appended without the lock: the files beside
      // USERS.BBS follow the number the record got. The records of the
      // users it appended stay as the host leaves them (zeros) until it
      // writes them.
      for (Follower& follower : followers) {
        follower.size = files.SizeOf(follower.name);
        follower.in_step = follower.in_step && (follower.is_index || follower.size);
      }
      record.XiRecord = users_xi.in_step ? static_cast<int32_t>(number) : callers_xi_record;
      users.Write(number, record);
    }
    for (Follower& follower : followers) {
      if (!follower.in_step) {
        if (follower.size) {
          added.notices.push_back(std::string(follower.file_name) +
                                  " not in step with USERS.BBS: not extended");
        }
        continue;
      }
      const int64_t offset = follower.OffsetOf(number);
      if (follower.size && *follower.size > offset) {
        follower.written_over =
            files.ReadAt(follower.name, offset,
                         static_cast<size_t>(std::min<int64_t>(
                             *follower.size - offset, static_cast<int64_t>(follower.record_size))));
      }
      follower.tried = true;
      if (follower.is_index) {
        WriteIndexEntry(files, users_path, number, record, name_case);
      } else {
        files.WriteAt(follower.name, offset, follower.record);
      }
    }
  } catch (const ProgramEnding& ending) {
    bool back = true;
    for (auto follower = std::rbegin(followers); follower != std::rend(followers); ++follower) {
      if (follower->tried) back = TakeBack(files, *follower, number) && back;
    }
    bool cut = false;
    back = TryToTakeBack([&] { cut = users.TakeBackAppend(landed); }) && cut && back;
    record.XiRecord = callers_xi_record;
    // Taken back whole, the files are as before any failed file operation
    // and the report says all (with the host's reason beside it);
    // otherwise the sysop must know which record to look at.
    if (back) throw;
    throw ending.WithNote(ending.note() + "The add could not be taken back whole: record " +
                          std::to_string(number) +
                          " of USERS.BBS and the files beside it need a look.\n");
  }
  added.number = number;
  return added;
}

}  // namespace

AddedUser AddUserRecord(FileLayer& files, UsersFile& users, const std::string& users_path,
                        UserRecord& record, NameCase name_case, int this_year,
                        const BoardKeepsCenturyTexts& board_keeps) {
  const UserRecord given = record;
  bool appended = false;
  try {
    return AppendAndFollow(files, users, users_path, record, name_case, this_year, board_keeps,
                           appended);
  } catch (const ProgramEnding&) {
    if (!appended) record = given;
    throw;
  }
}

}  // namespace kav
