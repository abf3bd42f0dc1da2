// The one way every board and system file is read and written.
//
// Names come in as the board and the configuration spell them: DOS names in
// CP437, "\" or "/" between the parts, an optional drive letter. A bare name
// is in the working directory. Each part is matched against the host's
// directory without regard to case (the host's UTF-8 names compared in their
// CP437 form); a part that matches nothing keeps the spelling given, which is
// the name a new file gets, but in lower case when its folder keeps its
// names in lower case (a Linux board's, which looks for no other spelling;
// the rule is ResolveDosName's). A drive letter maps to the host folder named by
// KAVEDIT_DRIVE_<letter>; a drive without a mapping does not exist. A rooted
// name without a drive ("\RA\USERS.BBS") is rooted at the host's "/".
//
// Failures never return: an operation that fails ends the run with the
// run-time error report (FailRuntime): the host's errno where the host
// refused, 100 for a read past the end or a short record, 101 for a write
// that did not complete. The report names the operation and the file as
// given, e.g. "Runtime error 2 at open C:\RA\USERS.BBS".
//
// A whole file is replaced by writing a temporary file beside it, flushing
// it to disk, renaming it over the old one and flushing the folder, so a
// reader never sees half a file and a crash at any point leaves the old
// file or the new one. The temporary file is always created new, under a
// name no file has (the process id, then a count after it when a file of
// that name is there): nothing already at a temporary name, a stray file or
// a link, is ever opened, written, renamed or removed, and no temporary
// file stays behind. It takes the old file's owner, group (where the
// process may give them) and permission bits before the rename; a new file
// gets the umask's. A file without any write permission bit is not
// replaced, whoever runs the program (DOS cannot erase a read-only file):
// run-time error 5 (kErrorAccessDenied) at the replace's first step, the
// file unchanged. Only a regular file is replaced: a symbolic link at the
// name is not followed (whatever it points at, the link is no file of the
// board's), and a FIFO, a device, a folder or a socket there is neither
// written nor replaced: error 5 at the first step, nothing changed. (A
// program's output named by its user is another matter: WriteOutputFile.)
// Record writes go in place (the board may have the file open); a file
// without any write permission bit is refused them too (error 5, whoever
// runs the program; the file is still read). Append, the activity log's
// way in, follows no link either.
//
// Two entries of a folder whose names differ only in case ("USERS.BBS"
// beside "Users.Bbs") are one file to DOS and two to the host: a write
// through a name with a part that names such twins would go into one of
// them unseen, so every operation that writes (WriteAt, WriteAtIfUnchanged,
// TryLockRange, the replaces, WriteOutputFile, Append, a RecordFile's
// Write and TryLock) refuses it with error 5 before any step; reading is
// left alone, and so are the markers (CreateIfMissing, Erase), which never
// write a byte. CaseTwinsOf names the two files (the run-time error note
// does, and kavuser's check).
//
// Sharing with a running board: every record write (RecordFile::Write,
// WriteAt) holds a POSIX record lock (fcntl, F_WRLCK) on exactly the bytes
// it writes, for the time of the write. When another process holds a
// conflicting lock the write tries again every kLockRetryMs, through the
// clock given with set_clock (none: no waiting), for up to kLockWaitMs;
// then it writes nothing and fails with the refusal (EAGAIN, "Runtime error
// 11 at write ..."). A caller that must not end the run takes the locks
// first with TryLock/TryLockRange and tells the sysop itself. POSIX locks
// belong to the process and the file: the process's own locks never
// conflict with each other, and closing any descriptor of a file gives up
// all of them, so a lock is taken again by each write.
//
// Tests make any operation fail through the fault hook.
//
// Host operations and the hook: each operation below asks the hook once per
// step it takes on the host, with the host path of the file named (for a
// whole-file replace the target's path, not that of its temporary file):
// ReadAll/ReadAt/ReadTextLines/ForEachTextLine/ReadBlocks kOpen, kRead,
// kClose (kRead once, however many blocks); WriteAt kOpen, kLock,
// kWrite, kClose; WriteAtIfUnchanged kOpen, kLock, kRead, kWrite (when it
// writes), kClose; Append kOpen, kWrite, kClose; ReplaceWhole and
// ReplaceStreamed kCreate, kWrite (once, however many blocks), kFlush,
// kClose, kRename, then kFlush once more with the folder's host path;
// RewriteUnderLock kOpen, kLock (once per try), kRead, then the steps of
// ReplaceStreamed; WriteOutputFile into a FIFO or a device kOpen, kWrite
// (once), kClose, else the steps of ReplaceStreamed; CreateIfMissing
// kCreate, kClose (kCreate alone when a file is there); Erase kErase; OpenRecordFile kOpen (once
// more when it falls back to reading only); OpenForReading kOpen; RecordFile
// Read/ReadBytes/ReadBytesInto/ReadBytesTo kRead, Write kLock, kWrite, Append
// and TakeBackAppend kWrite; TryLockRange kOpen, kLock; TryLock kLock;
// AppendRecord kOpen, kLock, kWrite, kClose; ReserveRoom and CutBack kOpen,
// kWrite ("write" in their reports), kClose; FollowName kOpen when it opens
// the file at the name (AtItsName asks nothing). WriteAt,
// WriteAtIfUnchanged, TryLockRange and AppendRecord ask kOpen and kLock again
// for each time the file they locked was no longer the one at its name.
// kLock is asked once per try: EAGAIN or EACCES from the hook stands for
// another process's lock. Lookups (Resolve, Exists, SizeOf, FindFiles) and
// size queries (RecordCount, SizeInBytes) do not ask. The reports name the
// step: "open", "create", "read", "write" (also the flush and the lock),
// "close", "rename", "erase"; a name on an
// unmapped drive fails its first step with error 2.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_path.h"

namespace kav {

class Clock;
class Environment;

enum class FileOp { kOpen, kCreate, kRead, kWrite, kClose, kErase, kRename, kFlush, kLock };

// How long a record write waits for another process's lock, and how often
// it looks again.
inline constexpr int kLockWaitMs = 3000;
inline constexpr int kLockRetryMs = 50;

// A write lock on a range of a file, given up when destroyed.
class RangeLock {
 public:
  virtual ~RangeLock() = default;
};

// The permissions of a file a whole-file replace makes new.
enum class NewFile { kUmask, kOwnerOnly };

// Where a whole-file replace's new bytes go, in order.
class ReplaceSink {
 public:
  virtual ~ReplaceSink() = default;
  virtual void Write(std::string_view bytes) = 0;
};

// The old file of a RewriteUnderLock, read under its lock.
class LockedSource {
 public:
  virtual ~LockedSource() = default;
  virtual int64_t SizeInBytes() = 0;
  // Bytes from `offset` into `buffer`, at most `size`; fewer at the end.
  virtual void ReadInto(int64_t offset, size_t size, std::string& buffer) = 0;
};

// What stands at the name a held file was opened by (RecordFile::AtItsName).
enum class HeldFile {
  kStillNamed,  // the name names the file held (the same device and inode)
  kReplaced,    // another file stands at the name: a copy renamed over it (a
                // packer's, a restore's, another node's rebuild)
  kGone,        // nothing, or no ordinary file, stands at the name
};

// Returns 0 to let the operation run, or an errno to make it fail.
using FileFaultHook = std::function<int(FileOp op, const std::string& host_path)>;

// A file kept open for record reads and writes (USERS.BBS while the user
// editor runs, the file a viewer pages through).
class RecordFile {
 public:
  virtual ~RecordFile() = default;
  // Whole records in the file (its size divided by the record size).
  virtual int64_t RecordCount() = 0;
  // Record `index`; a short or missing record is run-time error 100.
  virtual std::string Read(int64_t index) = 0;
  // Writes one record in place (one seek, one write) under a lock on its
  // bytes; `record` is one record's bytes. A file the host let open only for
  // reading fails here with the host's refusal.
  virtual void Write(int64_t index, std::string_view record) = 0;
  // A write lock on record `index`, after waiting as a write does; nullptr
  // when another process still holds a lock on it. A later Write of the
  // record by this process takes the lock over and gives it up.
  virtual std::unique_ptr<RangeLock> TryLock(int64_t index) = 0;
  // Bytes from `offset`, at most `size`; fewer at the end of the file.
  virtual std::string ReadBytes(int64_t offset, size_t size) = 0;
  // The same into `buffer` (resized to the bytes read), so that a reader
  // going through a file block by block keeps one buffer for all of them.
  virtual void ReadBytesInto(int64_t offset, size_t size, std::string& buffer) {
    buffer = ReadBytes(offset, size);
  }
  // The same into `size` bytes at `destination`, which the caller owns and
  // may align as it likes; returns how many bytes were read.
  virtual size_t ReadBytesTo(int64_t offset, size_t size, char* destination) {
    const std::string bytes = ReadBytes(offset, size);
    std::copy(bytes.begin(), bytes.end(), destination);
    return bytes.size();
  }
  virtual int64_t SizeInBytes() = 0;

  // Whether the name the file was opened by still names the file held. A
  // file held across keys is looked at before each write: a file renamed
  // over it or erased keeps the descriptor's file alive, and a write into
  // that would reach nobody.
  virtual HeldFile AtItsName() { return HeldFile::kStillNamed; }
  // Makes the file held the one at its name. kReplaced: the file now at the
  // name was opened, as the first one was (for reading and writing, or for
  // reading only), and is held in its place; its records may differ from
  // those read before. kGone: the old file stays held, nothing is opened.
  // Every lock taken through TryLock must be given up first: they go with
  // the old descriptor.
  virtual HeldFile FollowName() { return AtItsName(); }
  // Appends `bytes` with one write at the file's end, wherever that is now
  // (another process may have appended since the size was taken), as a
  // board appends a record; returns the offset where they landed. The room
  // is taken first, as FileLayer::ReserveRoom takes it; a short write is
  // taken back (TakeBackAppend) and fails as a write does.
  virtual int64_t Append(std::string_view bytes) = 0;
  // Cuts the file back to `offset` when it ends at `offset` + `size` (the
  // bytes an Append left there last); bytes another process appended after
  // them keep them where they are. True when cut.
  virtual bool TakeBackAppend(int64_t offset, size_t size) = 0;
};

class FileLayer {
 public:
  FileLayer(std::string working_directory, const Environment& environment);
  ~FileLayer();

  // The host path a DOS name stands for, or nullopt when its drive is not mapped.
  std::optional<std::string> Resolve(std::string_view dos_name) const;
  // The first pair of host entries the name stands for alike (see the file
  // comment), or nullopt when each part names one entry at most.
  std::optional<CaseTwins> CaseTwinsOf(std::string_view dos_name) const;

  // True for an ordinary file (not a directory). An empty name, or one with
  // "*" or "?", never exists.
  bool Exists(std::string_view dos_name) const;
  // The file's size in bytes, or nullopt when it does not exist.
  std::optional<int64_t> SizeOf(std::string_view dos_name) const;

  std::string ReadAll(std::string_view dos_name);
  // `size` bytes at `offset`; fewer is run-time error 100.
  std::string ReadAt(std::string_view dos_name, int64_t offset, size_t size);
  // DOS text: lines ended by CR LF (a lone LF or CR also ends one), each cut
  // to `max_line` characters, Ctrl-Z ends the text; at most `max_lines`
  // lines (0: all). A last line without a line end counts. Reading stops
  // after the last line wanted; see ForEachTextLine for what is held. A
  // file from outside read with max_lines 0 should go through
  // ForEachTextLine instead, which holds no more than the line at hand.
  std::vector<std::string> ReadTextLines(std::string_view dos_name, size_t max_lines = 0,
                                         size_t max_line = 255);
  // The lines of DOS text (the rules of ReadTextLines), each handed to
  // `take` as it is read, until `take` returns false or the text ends. The
  // file is read in blocks of 64 KB: what is held at any time is one block
  // and the line at hand, cut to `max_line` (the rest of a longer line is
  // skipped, not kept), whatever the file's size.
  void ForEachTextLine(std::string_view dos_name, size_t max_line,
                       const std::function<bool(const std::string& line)>& take);
  // The file from its start in blocks of `block_size` bytes (the last one
  // may be shorter; an empty file has none), each handed to `take` until it
  // returns false or the file ends. One block is held at a time.
  void ReadBlocks(std::string_view dos_name, size_t block_size,
                  const std::function<bool(std::string_view block)>& take);

  // The in-place writes by name (WriteAt, WriteAtIfUnchanged,
  // TryLockRange) open the file, take the lock, and then look whether the
  // name still names the file locked: a file another process renamed over it
  // while the lock was awaited (a menu rebuild on another node) is opened and
  // locked again, so the bytes go into, and are compared with, the file the
  // board reads.
  //
  // Writes `bytes` at `offset` of an existing file, in place, under a lock
  // on those bytes.
  void WriteAt(std::string_view dos_name, int64_t offset, std::string_view bytes);
  // The same only while the bytes there are still `expected` (the bytes up
  // to the end of the file, when it ends within them): read and compared
  // under the lock, so nothing can change them between the look and the
  // write. Otherwise nothing is written; true when written. `found` gets
  // the bytes that were there.
  bool WriteAtIfUnchanged(std::string_view dos_name, int64_t offset, std::string_view expected,
                          std::string_view bytes, std::string* found);
  // A write lock on `size` bytes at `offset` of an existing file, after
  // waiting as a write does; nullptr when another process still holds a
  // lock on them. Held through a descriptor of its own until destroyed (or
  // until this process closes another descriptor of the file, as WriteAt
  // does after writing).
  std::unique_ptr<RangeLock> TryLockRange(std::string_view dos_name, int64_t offset, size_t size);
  // Replaces the whole file (creating it when missing) through a temporary
  // file beside it ("<name>.kav-tmp-<pid>", see the file comment), flushed
  // to disk before the rename; an existing file keeps the spelling of its
  // name, its owner, group and permissions. On a failure the old file is
  // untouched and the temporary file is gone.
  void ReplaceWhole(std::string_view dos_name, std::string_view bytes);
  // The same with the new bytes handed over piece by piece: `produce` writes
  // them in order to the sink (which holds at most 64 KB before it writes
  // them out), so a file of any size is replaced in little memory.
  // `produce` may read the old file meanwhile. A file that is new gets the
  // umask's permissions, or with NewFile::kOwnerOnly read and write for its
  // owner alone (a file that holds secrets); an existing file keeps its own.
  void ReplaceStreamed(std::string_view dos_name, const std::function<void(ReplaceSink&)>& produce,
                       NewFile new_file = NewFile::kUmask);
  // Rewrites an existing file from its own bytes while no other process
  // writes it: opens it for reading and writing, takes a write lock on the
  // whole file (waiting for another process's lock as a record write does;
  // when the wait runs out, run-time error 11 at write with nothing
  // written), and holds it while `produce` reads the old bytes from the
  // source and writes the new ones to the sink, through the temporary file
  // "<temporary_stem><pid>" in the file's folder, up to the rename. A file
  // replaced by another process while the lock was awaited is opened and
  // locked again. A read-only file is refused (error 5 at open) before
  // anything is opened.
  void RewriteUnderLock(std::string_view dos_name, std::string_view temporary_stem,
                        const std::function<void(LockedSource&, ReplaceSink&)>& produce);
  // Writes `record` after the last whole record of size `record_size` of an
  // existing file (over a shorter tail), under a lock from there to the end
  // of the file and beyond, taken as WriteAt takes one: the end is measured
  // once the lock is held, in the file the name then names. Returns the
  // record number written.
  int64_t AppendRecord(std::string_view dos_name, size_t record_size, std::string_view record);
  // Makes sure an existing file can grow to `end` bytes before anything is
  // written: refused (EFBIG, run-time error 27 at write) when the process's
  // file-size limit is below `end`, and the disk's room for the bytes past
  // the file's end is taken (kept for the file, its size unchanged), so a
  // full disk refuses here (ENOSPC) rather than in the middle of a write.
  // A file system that cannot take room ahead leaves it to the write.
  // Nothing of the file changes. Steps: kOpen, kWrite, kClose.
  void ReserveRoom(std::string_view dos_name, int64_t end);
  // Cuts an existing file back to `size` bytes when it is `expected_size`
  // long now (the taking back of a write that extended it to there, with
  // nothing after it); true when cut. Steps: kOpen, kWrite, kClose.
  bool CutBack(std::string_view dos_name, int64_t size, int64_t expected_size);
  // Writes a program's output into the file its user named (kavuser's
  // export --output): a FIFO or a character device at the name, or the one
  // a symbolic link there names (/dev/stdout, /dev/null), is opened as it is
  // (never created, truncated or replaced) and the bytes are written into
  // it as `produce` hands them over; a regular file or nothing at the name
  // is replaced as ReplaceStreamed replaces. A link that names a regular
  // file is refused (error 5 at create, nothing written: the link's owner
  // may not be the file's), as is anything else (a folder, a socket, a
  // block device). A new file keeps the spelling its user gave, in any
  // folder.
  void WriteOutputFile(std::string_view dos_name, const std::function<void(ReplaceSink&)>& produce,
                       NewFile new_file = NewFile::kUmask);
  // Appends to an existing file; a missing file is run-time error 2, a link
  // at the name (not followed) or a file without any write bit error 5.
  void Append(std::string_view dos_name, std::string_view bytes);
  // Creates an empty file when nothing is at the name (a marker file);
  // whatever is there already, a file or a link, is left as it is.
  void CreateIfMissing(std::string_view dos_name);
  void Erase(std::string_view dos_name);
  // Erases the file when Exists() says it is there; true when it was.
  bool EraseIfExists(std::string_view dos_name);

  // Names (CP437, as stored on the host) of the ordinary files in the
  // pattern's directory whose names match its last part ("*" and "?", case
  // ignored, "X.*" also takes X; see MatchDosPattern), sorted without regard
  // to case. Host names without a CP437 form are left out.
  std::vector<std::string> FindFiles(std::string_view dos_pattern) const;

  // Opens for reading and writing, or for reading only when the host will
  // not let the file be written (each Write then fails with that refusal).
  // The file stays open until the RecordFile is destroyed.
  std::unique_ptr<RecordFile> OpenRecordFile(std::string_view dos_name, size_t record_size);
  // Opens for reading only, whatever the host would allow (a file shown to
  // the caller is never opened for writing); each Write and TryLock fails
  // with EBADF. The file stays open until the RecordFile is destroyed.
  std::unique_ptr<RecordFile> OpenForReading(std::string_view dos_name, size_t record_size);

  void set_fault_hook(FileFaultHook hook) { fault_hook_ = std::move(hook); }
  // The clock the lock waits go through (the platform's); nullptr: none.
  void set_clock(Clock* clock) { clock_ = clock; }
  const std::string& working_directory() const { return working_directory_; }

 private:
  friend class HostRecordFile;
  int Fault(FileOp op, const std::string& host_path) const;
  std::string ResolveOrFail(std::string_view dos_name, const char* operation) const;
  // A descriptor (O_CLOEXEC), or -1 with the errno (hook's or host's) in
  // *error; a directory is refused with EISDIR.
  int OpenHost(const std::string& host_path, int flags, int* error) const;
  int OpenOrFail(std::string_view dos_name, const std::string& host_path, int flags) const;
  void CloseOrFail(int fd, std::string_view dos_name, const std::string& host_path) const;
  // Refuses to replace anything but a regular file with a write
  // permission bit (a link, a FIFO, a device, a read-only file).
  void RefuseToReplace(std::string_view dos_name, const std::string& host,
                       const char* operation) const;
  // ResolveOrFail for an operation that writes: names with case twins are
  // refused.
  std::string ResolveForWriting(std::string_view dos_name, const char* operation,
                                NewNameCase new_name_case = NewNameCase::kFolders) const;
  // ReplaceStreamed of the file at `host`, which `dos_name` resolved to.
  void ReplaceStreamedAt(std::string_view dos_name, const std::string& host,
                         const std::function<void(ReplaceSink&)>& produce, NewFile new_file);
  // Opens an existing file to write it in place: a file without any write
  // permission bit is refused (error 5 at open) whoever runs the program,
  // and with O_NOFOLLOW in `flags` a link too.
  int OpenInPlaceOrFail(std::string_view dos_name, const std::string& host_path, int flags) const;
  // Writes the produced bytes to a new file named `temp_prefix` + the
  // process id (+ a count), flushes it and renames it over `host`.
  void ReplaceVia(std::string_view dos_name, const std::string& host,
                  const std::string& temp_prefix, const std::function<void(ReplaceSink&)>& produce,
                  NewFile new_file = NewFile::kUmask);
  // Takes a write lock on the bytes, waiting for another process's lock as
  // the file comment says; 0, or the refusal (EAGAIN when the wait ran out).
  int LockBytes(int fd, const std::string& host_path, int64_t offset, size_t size) const;
  // The same on the whole file, however it grows.
  int LockWholeFile(int fd, const std::string& host_path) const;
  // A descriptor of `host` opened with `flags` and locked on `size` bytes at
  // `offset` (none for 0), or on the whole file however it grows, which the
  // name still names once the lock is held; -1 with the lock's refusal in
  // *error.
  enum class LockSpan { kBytes, kToTheEnd };
  int OpenLockedAsNamed(std::string_view dos_name, const std::string& host, int flags,
                        int64_t offset, size_t size, LockSpan span, int* error) const;
  // `length` 0: to the end of the file and beyond.
  int WaitForLock(int fd, const std::string& host_path, int64_t offset, off_t length) const;

  std::string working_directory_;
  const Environment& environment_;
  FileFaultHook fault_hook_;
  Clock* clock_ = nullptr;
};

// Joins lines into DOS text, each ended by CR LF.
std::string JoinDosLines(const std::vector<std::string>& lines);

// The lines of DOS text by the rules of ReadTextLines.
std::vector<std::string> SplitDosLines(std::string_view text, size_t max_lines = 0,
                                       size_t max_line = 255);

}  // namespace kav
