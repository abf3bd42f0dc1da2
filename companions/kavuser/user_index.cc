/*
 * Checks the index of user names against the user records and writes it anew. Entry n belongs to
 * record n, so the files are paired by position alone. An entry is tested under two rules of
 * letter case: the look at the index only counts and reports, a rebuild makes each entry again
 * under the board's rule, and a repair works under locks and can keep entries that already fit.
 * Both writers ask for the log before they touch the index and log the result once it is in place.
 */
#include "companions/kavuser/user_index.h"

#include <memory>
#include <string>
#include <string_view>

#include "companions/kavuser/command_run.h"
#include "companions/kavuser/record_scan.h"
#include "companions/kavuser/shell_messages.h"
#include "platform/file_block.h"
#include "platform/file_layer.h"
#include "platform/platform.h"
#include "records/user_field_names.h"

namespace kav::kavuser {

// Name and Handle must both match under the same rule; one matching under each rule is no fit. The
// field lookups are static because this runs once a record.
EntryFit FitOf(std::string_view image, const IndexRecord& entry) {
  static const NamedUserField& name_field = *FindNamedUserField("Name");
  static const NamedUserField& handle_field = *FindNamedUserField("Handle");
  const std::string_view name = NamedFieldViewIn(image, name_field);
  const std::string_view handle = NamedFieldViewIn(image, handle_field);
  auto fits = [&](NameCase rule) {
    return entry.NameCrc == NameKey(name, rule) && entry.HandleCrc == NameKey(handle, rule);
  };
  EntryFit fit;
  fit.ascii = fits(NameCase::kAsciiOnly);
  // Where the rules agree on both texts the second pair of keys would be the same, so the first
  // answer stands for both.
  fit.cp437 = RulesDifferFor(name) || RulesDifferFor(handle) ? fits(NameCase::kCp437) : fit.ascii;
  return fit;
}

// Reads only. Either callback may be empty; for one record unfit_entry comes before record, and
// record is called even when there is no index.
IndexState LookAtIndex(CommandRun& run,
                       const std::function<void(int64_t number, const EntryFit& fit)>& unfit_entry,
                       const std::function<void(int64_t number, std::string_view image)>& record) {
  FileLayer& files = run.platform.files;
  IndexState state;
  state.records = run.users.SizeInBytes() / kRecordSize;
  const std::string index_name = run.board.users_path + kUsersIndexFileName;
  std::unique_ptr<RecordFile> index;
  if (!files.Exists(index_name)) {
    state.missing = true;
  } else {
    index = files.OpenForReading(index_name, kIndexRecordSize);
    state.bytes = index->SizeInBytes();
    // Too long is wrong as well as too short: 10 records need exactly 10 entries. Part of a record
    // at the end of the user file is not counted.
    state.wrong_size = state.bytes != state.records * static_cast<int64_t>(kIndexRecordSize);
  }
  const NamedUserField& name_field = *FindNamedUserField("Name");
  const NamedUserField& handle_field = *FindNamedUserField("Handle");
  // The index entries of the records' block, read as each block begins.
  FileBlock entries;
  int64_t first_entry = 0;
  ForEachRecord(*run.scan, [&](int64_t number, std::string_view image) {
    if (index != nullptr) {
      // The pass starts at 0 and goes up by one, so each block's first record comes by here.
      // Record 130 finds its entry at place 2 of the entries read at 128.
      if (number % kRecordsPerBlock == 0) {
        first_entry = number;
        entries.Read(*index, number * static_cast<int64_t>(kIndexRecordSize),
                     static_cast<size_t>(kRecordsPerBlock) * kIndexRecordSize);
      }
      const size_t at = static_cast<size_t>(number - first_entry) * kIndexRecordSize;
      // Records past the end of a short index have no entry to judge; they show in wrong_size, not
      // in wrong_entries.
      if (at + kIndexRecordSize <= entries.size()) {
        const IndexRecord entry = DecodeIndexRecord(entries.view().substr(at));
        state.evidence.Take(NamedFieldViewIn(image, name_field),
                            NamedFieldViewIn(image, handle_field), entry);
        const EntryFit fit = FitOf(image, entry);
        if (!fit.ascii && !fit.cp437) ++state.wrong_entries;
        // Also called for an entry that fits just one rule, which is not counted as wrong; the
        // caller tells the cases apart by fit.
        if (!(fit.ascii && fit.cp437) && unfit_entry) unfit_entry(number, fit);
      }
    }
    if (record) record(number, image);
    return true;
  });
  return state;
}

// Makes all entries from the records and keeps none of the old ones; what names the occasion in
// the log line.
int64_t RebuildIndex(CommandRun& run, const char* what) {
  run.writer.RequireLog();
  const NameCase rule = run.rules.Rule();
  int64_t count = 0;
  run.platform.files.ReplaceStreamed(
      run.board.users_path + kUsersIndexFileName, [&](ReplaceSink& sink) {
        std::string block;
        ForEachRecord(*run.scan, [&](int64_t, std::string_view image) {
          block += EncodeIndexRecord(IndexRecordFor(DecodeUserRecord(image), rule));
          ++count;
          // Written on in pieces of about 64 KB, so memory does not grow with the number of users;
          // the write after the pass takes the rest.
          if (block.size() >= (1 << 16)) {
            sink.Write(block);
            block.clear();
          }
          return true;
        });
        sink.Write(block);
      });
  const std::string done =
      std::string(kUsersIndexFileName) + " rebuilt: " + std::to_string(count) + " entries";
  run.writer.log().LogLine(std::string(kProgram) + ": " + what + ": " + done);
  run.out.Line(done);
  return count;
}

// Without entries_rule each entry is made again under rule. With it, an old entry that fits
// entries_rule stays byte for byte, even where rule would give other keys. The locks last until
// the return.
int64_t RepairIndex(CommandRun& run, NameCase rule, std::optional<NameCase> entries_rule) {
  run.writer.RequireLog();
  FileLayer& files = run.platform.files;
  const std::string users_name = run.board.users_path + kUsersFileName;
  const std::string index_name = run.board.users_path + kUsersIndexFileName;
  const bool have_index = files.Exists(index_name);
  // Never closed meanwhile: a closed descriptor of a file gives up the
  // process's locks on it (the passes read through run.scan, kept open).
  const std::unique_ptr<RangeLock> users_lock =
      files.TryLockRange(users_name, 0, static_cast<size_t>(INT64_MAX));
  // Null has two meanings, no index or a lock not gained, so the test below asks have_index again.
  // The index lock is tried only once the user file is held.
  const std::unique_ptr<RangeLock> index_lock =
      users_lock == nullptr || !have_index
          ? nullptr
          : files.TryLockRange(index_name, 0, static_cast<size_t>(INT64_MAX));
  if (users_lock == nullptr || (have_index && index_lock == nullptr)) {
    Refuse(run.io, std::string("the user files are locked by another program: ") +
                       kUsersIndexFileName + " not rebuilt");
  }
  int64_t count = 0;
  // Serves both ways of writing; old_index is null when there was no index, and then each entry is
  // made new.
  auto produce = [&](LockedSource* old_index, ReplaceSink& sink) {
    // Read again under the locks: users added or renamed since the check.
    count = run.scan->RecordCount();
    std::string old_entries;
    std::string block;
    ForEachRecord(*run.scan, [&](int64_t number, std::string_view image) {
      const int64_t in_block = number % kRecordsPerBlock;
      if (in_block == 0 && old_index != nullptr) {
        old_index->ReadInto(number * static_cast<int64_t>(kIndexRecordSize),
                            static_cast<size_t>(kRecordsPerBlock) * kIndexRecordSize, old_entries);
      }
      const size_t at = static_cast<size_t>(in_block) * kIndexRecordSize;
      std::string entry = EncodeIndexRecord(IndexRecordFor(DecodeUserRecord(image), rule));
      // Users beyond the end of the old index have no entry to keep and get the new one.
      if (old_index != nullptr && at + kIndexRecordSize <= old_entries.size()) {
        const std::string_view old_entry =
            std::string_view(old_entries).substr(at, kIndexRecordSize);
        const EntryFit fit = FitOf(image, DecodeIndexRecord(old_entry));
        const bool board_written =
            entries_rule && (*entries_rule == NameCase::kCp437 ? fit.cp437 : fit.ascii);
        if (board_written) entry = std::string(old_entry);
      }
      block += entry;
      // Handed on at each 128 entries; the write after the pass takes the last, shorter block.
      if (block.size() >= static_cast<size_t>(kRecordsPerBlock) * kIndexRecordSize) {
        sink.Write(block);
        block.clear();
      }
      return true;
    });
    sink.Write(block);
  };
  // An existing index is rewritten under the lock already held on it; a missing one has nothing to
  // lock and is simply put in place.
  if (have_index) {
    files.RewriteUnderLock(
        index_name, std::string(kUsersIndexFileName) + ".kav-tmp-",
        [&](LockedSource& source, ReplaceSink& sink) { produce(&source, sink); });
  } else {
    files.ReplaceStreamed(index_name, [&](ReplaceSink& sink) { produce(nullptr, sink); });
  }
  const std::string done =
      std::string(kUsersIndexFileName) + " rebuilt: " + std::to_string(count) + " entries";
  run.writer.log().LogLine(std::string(kProgram) + ": check: " + done);
  run.out.Line(done);
  return count;
}

}  // namespace kav::kavuser
