// USERSIDX.BBS beside USERS.BBS: whether it is in step (one 8-byte entry
// per record, each the checksums of its record's Name and Handle), read in
// blocks beside the records, and its rebuild from the records, streamed
// into the whole-file replace. Neither holds more than a block of either
// file, whatever their sizes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace kav::kavuser {

class CommandRun;

struct IndexState {
  bool missing = false;
  int64_t bytes = 0;          // the index's size
  int64_t records = 0;        // whole records of USERS.BBS
  bool wrong_size = false;    // not one entry per record
  int64_t wrong_entries = 0;  // entries that are not their record's checksums
  bool InStep() const { return !missing && !wrong_size && wrong_entries == 0; }
};

// The index looked at; `wrong_entry` (when given) gets each entry number
// whose checksums are not its record's, in order. `record` (when given)
// gets every record's number and image on the way, so that one pass serves
// the caller's own look at the records too.
IndexState LookAtIndex(
    CommandRun& run, const std::function<void(int64_t number)>& wrong_entry = nullptr,
    const std::function<void(int64_t number, std::string_view image)>& record = nullptr);

// USERSIDX.BBS replaced by the entries of the records as they are now (one
// pass over USERS.BBS); the number of entries. The log line
// "kavuser: <what>: USERSIDX.BBS rebuilt: N entries" and the same on
// standard output without the program's name.
int64_t RebuildIndex(CommandRun& run, const char* what);

}  // namespace kav::kavuser
