// USERSIDX.BBS beside USERS.BBS: whether it is in step (one 8-byte entry
// per record, each the keys of its record's Name and Handle by one of the
// two upper-casing rules, records/name_case.h), read in
// blocks beside the records, and its rebuild from the records, streamed
// into the whole-file replace. Neither holds more than a block of either
// file, whatever their sizes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "records/board_user_rules.h"
#include "records/name_case.h"
#include "records/user_record.h"

namespace kav::kavuser {

class CommandRun;

// Which rules an index entry fits: the keys of its record's Name and
// Handle upper-cased by each.
struct EntryFit {
  bool ascii = false;
  bool cp437 = false;
};
EntryFit FitOf(std::string_view image, const IndexRecord& entry);

struct IndexState {
  bool missing = false;
  int64_t bytes = 0;          // the index's size
  int64_t records = 0;        // whole records of USERS.BBS
  bool wrong_size = false;    // not one entry per record
  int64_t wrong_entries = 0;  // entries that fit neither rule
  // Which rule the board's own entries show (records/board_user_rules.h).
  IndexEvidence evidence;
  bool InStep() const { return !missing && !wrong_size && wrong_entries == 0; }
};

// The index looked at; `unfit_entry` (when given) gets, in order, each
// entry number that does not fit both rules, with what it fits (an entry
// that fits neither is a wrong one). `record` (when given)
// gets every record's number and image on the way, so that one pass serves
// the caller's own look at the records too.
IndexState LookAtIndex(
    CommandRun& run,
    const std::function<void(int64_t number, const EntryFit& fit)>& unfit_entry = nullptr,
    const std::function<void(int64_t number, std::string_view image)>& record = nullptr);

// USERSIDX.BBS replaced by the entries of the records as they are now by
// the board's rule (one pass over USERS.BBS; the rule is settled before,
// run.rules.Rule()); the number of entries. The log line
// "kavuser: <what>: USERSIDX.BBS rebuilt: N entries" and the same on
// standard output without the program's name.
int64_t RebuildIndex(CommandRun& run, const char* what);

// check --repair-index: the index made anew from USERS.BBS under the lock
// an add takes (on the end of USERS.BBS, here on all of it, so that no save
// of a record starts either) and a lock on the whole index, both held from
// the read to the rename: an add or a rename meanwhile waits, and what one
// did before is read here. An entry that fits `rule`, or the rule the
// board's own entries showed, stays as it is (what the board wrote is
// never turned into the other rule); every other entry gets the keys by
// `rule`. Refused, with nothing written, while another program holds such
// a lock. Returns the number of entries.
int64_t RepairIndex(CommandRun& run, NameCase rule, std::optional<NameCase> entries_rule);

}  // namespace kav::kavuser
