#include "platform/file_layer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/clock.h"
#include "platform/dos_path.h"
#include "platform/ending.h"
#include "platform/signal_ending.h"

namespace kav {
namespace {

std::string What(const char* operation, std::string_view dos_name) {
  return std::string(operation) + " " + std::string(dos_name);
}

bool HasWildcard(std::string_view dos_name) {
  return dos_name.find_first_of("*?") != std::string_view::npos;
}

std::vector<std::string> ListHostDirectory(const std::string& host_dir) {
  std::vector<std::string> names;
  DIR* dir = opendir(host_dir.c_str());
  if (dir == nullptr) return names;
  while (dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
  closedir(dir);
  return names;
}

bool IsOrdinaryFile(const std::string& host_path, struct stat* info) {
  return stat(host_path.c_str(), info) == 0 && S_ISREG(info->st_mode);
}

// A regular file, not followed through a link.
bool IsRegularFileItself(const std::string& host_path, struct stat* info) {
  return lstat(host_path.c_str(), info) == 0 && S_ISREG(info->st_mode);
}

bool HasNoWriteBit(const struct stat& info) {
  return S_ISREG(info.st_mode) && (info.st_mode & 0222) == 0;
}

bool IsAccessRefusal(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY;
}

// Closes the descriptor on every way out; Release() hands it over for an
// explicit, reported close.
class FdGuard {
 public:
  explicit FdGuard(int fd) : fd_(fd) {}
  FdGuard(const FdGuard&) = delete;
  FdGuard& operator=(const FdGuard&) = delete;
  ~FdGuard() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// One write call (retried only when a signal broke in before any byte went):
// a short write is the DOS "write incomplete" error, as a full disk was.
void WriteOnce(int fd, std::string_view bytes, int64_t offset, const std::string& what) {
  if (bytes.empty()) return;
  ssize_t written;
  do {
    written = offset < 0 ? write(fd, bytes.data(), bytes.size())
                         : pwrite(fd, bytes.data(), bytes.size(), offset);
  } while (written < 0 && errno == EINTR);
  if (written < 0) FailRuntime(errno, what);
  if (static_cast<size_t>(written) != bytes.size()) FailRuntime(kErrorWriteFailed, what);
}

// Fills `buffer` (its whole size) from `offset` (or the current position
// when offset < 0), stopping early only at the end of the file; returns the
// bytes read.
size_t ReadInto(int fd, int64_t offset, char* buffer, size_t size, const std::string& what) {
  size_t got = 0;
  // Each block a long pass reads is a safe point for a signal's ending. (A
  // write is not: a sink may be flushed by a destructor.)
  EndIfSignalled();
  while (got < size) {
    ssize_t n = offset < 0
                    ? read(fd, buffer + got, size - got)
                    : pread(fd, buffer + got, size - got, offset + static_cast<int64_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) FailRuntime(errno, what);
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return got;
}

size_t ReadInto(int fd, int64_t offset, std::string& buffer, const std::string& what) {
  return ReadInto(fd, offset, buffer.data(), buffer.size(), what);
}

// Reads up to `size` bytes from `offset` (or the current position when
// offset < 0), stopping early only at the end of the file.
std::string ReadUpTo(int fd, int64_t offset, size_t size, const std::string& what) {
  std::string bytes(size, '\0');
  bytes.resize(ReadInto(fd, offset, bytes, what));
  return bytes;
}

bool IsLockConflict(int error) { return error == EAGAIN || error == EACCES; }

// Room for the file at `fd` (now `size` bytes) to grow to `end`: 0, or why
// not. The process's file-size limit is looked at first, so that a write
// past it is refused before it starts (it would otherwise stop short, or
// raise SIGXFSZ); then the disk's blocks are taken, the size kept.
int TakeRoom(int fd, int64_t size, int64_t end) {
  if (end <= size) return 0;
  struct rlimit limit;
  if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      static_cast<uint64_t>(end) > static_cast<uint64_t>(limit.rlim_cur)) {
    return EFBIG;
  }
  int result;
  do {
    result = fallocate(fd, FALLOC_FL_KEEP_SIZE, size, end - size);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return 0;
  // A file system that cannot take room ahead leaves it to the write.
  if (errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL) return 0;
  return errno;
}

// Cuts the file at `fd` back to `size` when it is `expected_size` long now.
// 0, or the host's refusal.
int CutWhenSized(int fd, int64_t size, int64_t expected_size, bool* cut) {
  *cut = false;
  struct stat info;
  if (fstat(fd, &info) != 0) return errno;
  if (static_cast<int64_t>(info.st_size) != expected_size) return 0;
  int result;
  do {
    result = ftruncate(fd, static_cast<off_t>(size));
  } while (result != 0 && errno == EINTR);
  if (result != 0) return errno;
  *cut = true;
  return 0;
}

// The lock on a range, given up by unlocking just that range (the
// descriptor stays the record file's), or by closing its own descriptor.
class HostRangeLock : public RangeLock {
 public:
  HostRangeLock(int fd, int64_t offset, size_t size, bool owns_fd)
      : fd_(fd), offset_(offset), size_(size), owns_fd_(owns_fd) {}
  ~HostRangeLock() override {
    if (owns_fd_) {
      close(fd_);
      return;
    }
    struct flock unlock {};
    unlock.l_type = F_UNLCK;
    unlock.l_whence = SEEK_SET;
    unlock.l_start = offset_;
    unlock.l_len = static_cast<off_t>(size_);
    fcntl(fd_, F_SETLK, &unlock);
  }

 private:
  int fd_;
  int64_t offset_;
  size_t size_;
  bool owns_fd_;
};

void UnlockBytes(int fd, int64_t offset, size_t size) {
  if (size != 0) HostRangeLock(fd, offset, size, false);
}

// A new file at `prefix` + the process id, or + "-<n>" after it when a
// file (or a link) has that name: never one that is there. The descriptor,
// or -1 with errno set.
int CreateUnusedFile(const std::string& prefix, std::string* path) {
  constexpr int kNamesTried = 1000;
  const std::string first = prefix + std::to_string(getpid());
  for (int n = 0; n < kNamesTried; ++n) {
    *path = n == 0 ? first : first + "-" + std::to_string(n);
    int fd;
    do {
      fd = open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// The replaced file's owner and group, where this process may give them
// (root may; others may give a group they belong to), then its permission
// bits (after the owner: a change of owner clears the set-id bits).
void TakeOverOwnerAndMode(int fd, const struct stat& old_info, const std::string& what) {
  auto may_not = [](int error) { return error == EPERM || error == EINVAL; };
  if (fchown(fd, old_info.st_uid, old_info.st_gid) != 0) {
    if (!may_not(errno)) FailRuntime(errno, what);
    if (fchown(fd, static_cast<uid_t>(-1), old_info.st_gid) != 0 && !may_not(errno)) {
      FailRuntime(errno, what);
    }
  }
  if (fchmod(fd, old_info.st_mode & 07777) != 0) FailRuntime(errno, what);
}

// The new bytes of a replace, gathered into blocks of 64 KB, each written
// with one call.
class BufferedSink : public ReplaceSink {
 public:
  BufferedSink(int fd, const std::string& what) : fd_(fd), what_(what) { buffer_.reserve(kBlock); }
  void Write(std::string_view bytes) override {
    if (buffer_.size() + bytes.size() > kBlock) Flush();
    if (bytes.size() >= kBlock) {
      WriteOnce(fd_, bytes, -1, what_);
      return;
    }
    buffer_.append(bytes);
  }
  void Flush() {
    WriteOnce(fd_, buffer_, -1, what_);
    buffer_.clear();
  }

 private:
  static constexpr size_t kBlock = 65536;
  int fd_;
  const std::string& what_;
  std::string buffer_;
};

// The bytes of a WriteOutputFile into a FIFO or a device, in blocks of 64
// KB, each written whole (a pipe or a terminal may take a block in parts).
class StreamSink : public ReplaceSink {
 public:
  StreamSink(int fd, const std::string& what) : fd_(fd), what_(what) { buffer_.reserve(kBlock); }
  void Write(std::string_view bytes) override {
    if (buffer_.size() + bytes.size() > kBlock) Flush();
    if (bytes.size() >= kBlock) return WriteAll(bytes);
    buffer_.append(bytes);
  }
  void Flush() {
    WriteAll(buffer_);
    buffer_.clear();
  }

 private:
  void WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t written = write(fd_, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) FailRuntime(errno, what_);
      if (written == 0) FailRuntime(kErrorWriteFailed, what_);
      bytes.remove_prefix(static_cast<size_t>(written));
    }
  }

  static constexpr size_t kBlock = 65536;
  int fd_;
  const std::string& what_;
  std::string buffer_;
};

// The block the text readers read at a time.
constexpr size_t kTextBlockSize = 65536;

// DOS text cut into lines as it comes, block by block: CR LF, a lone CR or
// a lone LF ends a line (a CR LF split between two blocks is still one line
// end), Ctrl-Z ends the text, a last line without a line end counts. A line
// holds at most `max_line` characters; the rest is passed over unkept.
class DosLineSplitter {
 public:
  using Take = std::function<bool(const std::string& line)>;
  DosLineSplitter(size_t max_line, const Take& take) : max_line_(max_line), take_(take) {}

  // False once the text has ended or `take` asked for no more lines.
  bool Feed(std::string_view bytes) {
    size_t i = 0;
    while (!done_ && i < bytes.size()) {
      const char c = bytes[i];
      if (after_cr_) {
        after_cr_ = false;
        if (c == '\n') {
          ++i;
          continue;
        }
      }
      if (c == '\x1a') {
        Finish();
        done_ = true;
        break;
      }
      if (c == '\r' || c == '\n') {
        after_cr_ = c == '\r';
        Emit();
        ++i;
        continue;
      }
      // A run of characters up to the next line end or Ctrl-Z.
      const size_t end = NextBreak(bytes, i);
      const size_t room = max_line_ - std::min(max_line_, line_.size());
      line_.append(bytes.substr(i, std::min(room, end - i)));
      pending_ = true;
      i = end;
    }
    return !done_;
  }

  // The end of the bytes.
  void Finish() {
    if (pending_ && !done_) Emit();
    pending_ = false;
  }

 private:
  // Where the next CR, LF or Ctrl-Z stands (the size when none does); a
  // line of a gigabyte is passed over at the speed of memchr.
  static size_t NextBreak(std::string_view bytes, size_t from) {
    size_t end = bytes.size();
    for (char c : {'\r', '\n', '\x1a'}) {
      const void* found = std::memchr(bytes.data() + from, c, end - from);
      if (found != nullptr)
        end = static_cast<size_t>(static_cast<const char*>(found) - bytes.data());
    }
    return end;
  }

  void Emit() {
    pending_ = false;
    if (!take_(line_)) done_ = true;
    line_.clear();
  }

  size_t max_line_;
  const Take& take_;
  std::string line_;
  bool pending_ = false;  // characters after the last line end
  bool after_cr_ = false;
  bool done_ = false;
};

}  // namespace

// A record file on the host: one descriptor for the file's life, opened for
// reading and writing when the host allows, else for reading with the
// refusal kept for the first write.
class HostRecordFile : public RecordFile {
 public:
  HostRecordFile(const FileLayer& layer, int fd, std::string host_path, std::string dos_name,
                 size_t record_size, int write_refusal, bool reading_only)
      : layer_(layer),
        fd_(fd),
        host_path_(std::move(host_path)),
        dos_name_(std::move(dos_name)),
        record_size_(record_size),
        write_refusal_(write_refusal),
        reading_only_(reading_only) {
    TakeIdentity();
  }
  ~HostRecordFile() override { close(fd_); }

  HeldFile AtItsName() override {
    std::optional<std::string> host = layer_.Resolve(dos_name_);
    struct stat named;
    if (!host || !IsOrdinaryFile(*host, &named)) return HeldFile::kGone;
    return named.st_dev == device_ && named.st_ino == inode_ ? HeldFile::kStillNamed
                                                             : HeldFile::kReplaced;
  }

  HeldFile FollowName() override {
    const HeldFile held = AtItsName();
    if (held != HeldFile::kReplaced) return held;
    std::string host = *layer_.Resolve(dos_name_);
    int refusal = 0;
    int fd = -1;
    if (!reading_only_) fd = layer_.OpenHost(host, O_RDWR, &refusal);
    if (fd < 0 && (reading_only_ || IsAccessRefusal(refusal))) {
      fd = layer_.OpenOrFail(dos_name_, host, O_RDONLY);
      if (!reading_only_) write_refusal_ = refusal;
    } else if (fd < 0) {
      FailRuntime(refusal, What("open", dos_name_));
    } else {
      write_refusal_ = 0;
    }
    close(fd_);
    fd_ = fd;
    host_path_ = std::move(host);
    TakeIdentity();
    return HeldFile::kReplaced;
  }

  int64_t RecordCount() override {
    if (record_size_ == 0) return 0;
    return SizeInBytes() / static_cast<int64_t>(record_size_);
  }

  std::string Read(int64_t index) override {
    std::string what = What("read", dos_name_);
    if (int error = layer_.Fault(FileOp::kRead, host_path_)) FailRuntime(error, what);
    if (index < 0 ||
        (record_size_ != 0 && index > INT64_MAX / static_cast<int64_t>(record_size_))) {
      FailRuntime(kErrorReadPastEnd, what);
    }
    std::string record =
        ReadUpTo(fd_, index * static_cast<int64_t>(record_size_), record_size_, what);
    if (record.size() != record_size_) FailRuntime(kErrorReadPastEnd, what);
    return record;
  }

  void Write(int64_t index, std::string_view record) override {
    std::string what = What("write", dos_name_);
    if (write_refusal_ != 0) FailRuntime(write_refusal_, what);
    if (index < 0 ||
        (record_size_ != 0 && index > INT64_MAX / static_cast<int64_t>(record_size_))) {
      FailRuntime(EINVAL, what);
    }
    const int64_t offset = index * static_cast<int64_t>(record_size_);
    if (int error = layer_.LockBytes(fd_, host_path_, offset, record.size())) {
      FailRuntime(error, what);
    }
    struct Unlock {
      int fd;
      int64_t offset;
      size_t size;
      ~Unlock() { UnlockBytes(fd, offset, size); }
    } unlock{fd_, offset, record.size()};
    if (int error = layer_.Fault(FileOp::kWrite, host_path_)) FailRuntime(error, what);
    WriteOnce(fd_, record, offset, what);
  }

  std::unique_ptr<RangeLock> TryLock(int64_t index) override {
    if (index < 0 ||
        (record_size_ != 0 && index > INT64_MAX / static_cast<int64_t>(record_size_))) {
      FailRuntime(EINVAL, What("write", dos_name_));
    }
    const int64_t offset = index * static_cast<int64_t>(record_size_);
    if (write_refusal_ != 0) FailRuntime(write_refusal_, What("write", dos_name_));
    const int error = layer_.LockBytes(fd_, host_path_, offset, record_size_);
    if (IsLockConflict(error)) return nullptr;
    if (error != 0) FailRuntime(error, What("write", dos_name_));
    return std::make_unique<HostRangeLock>(fd_, offset, record_size_, false);
  }

  std::string ReadBytes(int64_t offset, size_t size) override {
    std::string bytes;
    ReadBytesInto(offset, size, bytes);
    return bytes;
  }

  void ReadBytesInto(int64_t offset, size_t size, std::string& buffer) override {
    std::string what = What("read", dos_name_);
    if (int error = layer_.Fault(FileOp::kRead, host_path_)) FailRuntime(error, what);
    if (offset < 0) FailRuntime(EINVAL, what);
    // A caller may ask for "the rest"; the buffer need not be bigger than the file.
    int64_t left = std::max<int64_t>(0, SizeInBytes() - offset);
    buffer.resize(std::min<size_t>(size, static_cast<size_t>(left)));
    buffer.resize(ReadInto(fd_, offset, buffer, what));
  }

  size_t ReadBytesTo(int64_t offset, size_t size, char* destination) override {
    std::string what = What("read", dos_name_);
    if (int error = layer_.Fault(FileOp::kRead, host_path_)) FailRuntime(error, what);
    if (offset < 0) FailRuntime(EINVAL, what);
    return ReadInto(fd_, offset, destination, size, what);
  }

  int64_t SizeInBytes() override {
    struct stat info;
    if (fstat(fd_, &info) != 0) FailRuntime(errno, What("read", dos_name_));
    return static_cast<int64_t>(info.st_size);
  }

  int64_t Append(std::string_view bytes) override {
    const std::string what = What("write", dos_name_);
    if (write_refusal_ != 0) FailRuntime(write_refusal_, what);
    if (int error = layer_.Fault(FileOp::kWrite, host_path_)) FailRuntime(error, what);
    const int64_t size = SizeInBytes();
    if (bytes.empty()) return size;
    if (int error = TakeRoom(fd_, size, size + static_cast<int64_t>(bytes.size()))) {
      FailRuntime(error, what);
    }
    // The descriptor appends for this one write: the host puts the bytes
    // at the end as it is at the moment of the write.
    const int flags = fcntl(fd_, F_GETFL);
    if (flags < 0 || fcntl(fd_, F_SETFL, flags | O_APPEND) != 0) FailRuntime(errno, what);
    ssize_t written;
    do {
      written = write(fd_, bytes.data(), bytes.size());
    } while (written < 0 && errno == EINTR);
    const int write_error = errno;
    // After an appending write the descriptor's position is the end of the
    // bytes it wrote.
    const off_t end = written > 0 ? lseek(fd_, 0, SEEK_CUR) : 0;
    const int seek_error = errno;
    fcntl(fd_, F_SETFL, flags);
    if (written < 0) FailRuntime(write_error, what);
    if (end < 0) FailRuntime(seek_error, what);
    const int64_t landed = static_cast<int64_t>(end) - written;
    if (static_cast<size_t>(written) != bytes.size()) {
      bool cut = false;
      if (written > 0) CutWhenSized(fd_, landed, static_cast<int64_t>(end), &cut);
      FailRuntime(kErrorWriteFailed, what);
    }
    return landed;
  }

  bool TakeBackAppend(int64_t offset, size_t size) override {
    const std::string what = What("write", dos_name_);
    if (write_refusal_ != 0) FailRuntime(write_refusal_, what);
    if (int error = layer_.Fault(FileOp::kWrite, host_path_)) FailRuntime(error, what);
    bool cut = false;
    if (int error = CutWhenSized(fd_, offset, offset + static_cast<int64_t>(size), &cut)) {
      FailRuntime(error, what);
    }
    return cut;
  }

 private:
  // The device and inode of the file held, for AtItsName.
  void TakeIdentity() {
    struct stat info;
    if (fstat(fd_, &info) != 0) FailRuntime(errno, What("open", dos_name_));
    device_ = info.st_dev;
    inode_ = info.st_ino;
  }

  const FileLayer& layer_;
  int fd_;
  std::string host_path_;
  std::string dos_name_;
  size_t record_size_;
  int write_refusal_;
  bool reading_only_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

FileLayer::FileLayer(std::string working_directory, const Environment& environment)
    : working_directory_(std::move(working_directory)), environment_(environment) {}

FileLayer::~FileLayer() = default;

int FileLayer::Fault(FileOp op, const std::string& host_path) const {
  // Every host step but a close (which must happen whatever comes) is a
  // safe point for a signal's ending (platform/signal_ending.h).
  if (op != FileOp::kClose) EndIfSignalled();
  return fault_hook_ ? fault_hook_(op, host_path) : 0;
}

std::optional<std::string> FileLayer::Resolve(std::string_view dos_name) const {
  return ResolveDosName(dos_name, working_directory_, environment_, ListHostDirectory);
}

std::optional<CaseTwins> FileLayer::CaseTwinsOf(std::string_view dos_name) const {
  std::optional<CaseTwins> twins;
  ResolveDosName(dos_name, working_directory_, environment_, ListHostDirectory, &twins);
  return twins;
}

std::string FileLayer::ResolveForWriting(std::string_view dos_name, const char* operation,
                                         NewNameCase new_name_case) const {
  std::optional<CaseTwins> twins;
  std::optional<std::string> host = ResolveDosName(dos_name, working_directory_, environment_,
                                                   ListHostDirectory, &twins, new_name_case);
  if (!host) FailRuntime(ENOENT, What(operation, dos_name));
  if (twins) FailRuntime(kErrorAccessDenied, What(operation, dos_name));
  return *host;
}

int FileLayer::OpenInPlaceOrFail(std::string_view dos_name, const std::string& host_path,
                                 int flags) const {
  const std::string what = What("open", dos_name);
  int error = 0;
  const int fd = OpenHost(host_path, flags, &error);
  struct stat info;
  if (fd < 0) {
    // The host's refusal of a read-only file is the refusal root gets too.
    const bool read_only =
        IsAccessRefusal(error) && stat(host_path.c_str(), &info) == 0 && HasNoWriteBit(info);
    const bool link = error == ELOOP && (flags & O_NOFOLLOW) != 0;
    FailRuntime(read_only || link ? kErrorAccessDenied : error, what);
  }
  const int looked = fstat(fd, &info) == 0 ? 0 : errno;
  if (looked != 0 || HasNoWriteBit(info)) {
    close(fd);
    FailRuntime(looked != 0 ? looked : kErrorAccessDenied, what);
  }
  return fd;
}

std::string FileLayer::ResolveOrFail(std::string_view dos_name, const char* operation) const {
  std::optional<std::string> host = Resolve(dos_name);
  // An unmapped drive is as absent as a missing directory.
  if (!host) FailRuntime(ENOENT, What(operation, dos_name));
  return *host;
}

int FileLayer::OpenHost(const std::string& host_path, int flags, int* error) const {
  *error = Fault((flags & O_CREAT) != 0 ? FileOp::kCreate : FileOp::kOpen, host_path);
  if (*error != 0) return -1;
  int fd;
  do {
    fd = open(host_path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    *error = errno;
    return -1;
  }
  // Only a read-only open gets this far with a directory; it is no file.
  struct stat info;
  if (fstat(fd, &info) != 0) {
    *error = errno;
  } else if (S_ISDIR(info.st_mode)) {
    *error = EISDIR;
  }
  if (*error != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

int FileLayer::OpenOrFail(std::string_view dos_name, const std::string& host_path,
                          int flags) const {
  int error = 0;
  int fd = OpenHost(host_path, flags, &error);
  if (fd < 0) FailRuntime(error, What((flags & O_CREAT) != 0 ? "create" : "open", dos_name));
  return fd;
}

void FileLayer::CloseOrFail(int fd, std::string_view dos_name, const std::string& host_path) const {
  std::string what = What("close", dos_name);
  if (int error = Fault(FileOp::kClose, host_path)) {
    close(fd);
    FailRuntime(error, what);
  }
  // Linux releases the descriptor even when close reports an error, so
  // there is nothing to retry.
  if (close(fd) != 0 && errno != EINTR) FailRuntime(errno, what);
}

int FileLayer::LockBytes(int fd, const std::string& host_path, int64_t offset, size_t size) const {
  // A length of 0 would lock to the end of the file and beyond.
  if (size == 0) return 0;
  return WaitForLock(fd, host_path, offset, static_cast<off_t>(size));
}

int FileLayer::LockWholeFile(int fd, const std::string& host_path) const {
  return WaitForLock(fd, host_path, 0, 0);
}

int FileLayer::WaitForLock(int fd, const std::string& host_path, int64_t offset,
                           off_t length) const {
  const int64_t deadline = clock_ != nullptr ? clock_->MonotonicMs() + kLockWaitMs : 0;
  for (;;) {
    int error = Fault(FileOp::kLock, host_path);
    if (error == 0) {
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      lock.l_start = offset;
      lock.l_len = length;
      if (fcntl(fd, F_SETLK, &lock) == 0) return 0;
      error = errno;
      if (error == EINTR) continue;
      // A file system that keeps no locks (or a descriptor that cannot
      // hold a write lock) shares the file as the board itself does:
      // without them.
      if (!IsLockConflict(error)) return 0;
    } else if (!IsLockConflict(error)) {
      return error;
    }
    if (clock_ == nullptr || clock_->MonotonicMs() >= deadline) return EAGAIN;
    clock_->Sleep(kLockRetryMs);
  }
}

bool FileLayer::Exists(std::string_view dos_name) const { return SizeOf(dos_name).has_value(); }

std::optional<int64_t> FileLayer::SizeOf(std::string_view dos_name) const {
  if (dos_name.empty() || HasWildcard(dos_name)) return std::nullopt;
  std::optional<std::string> host = Resolve(dos_name);
  struct stat info;
  if (!host || !IsOrdinaryFile(*host, &info)) return std::nullopt;
  return static_cast<int64_t>(info.st_size);
}

std::string FileLayer::ReadAll(std::string_view dos_name) {
  std::string host = ResolveOrFail(dos_name, "open");
  FdGuard fd(OpenOrFail(dos_name, host, O_RDONLY));
  std::string what = What("read", dos_name);
  if (int error = Fault(FileOp::kRead, host)) FailRuntime(error, what);
  std::string bytes;
  for (;;) {
    std::string chunk = ReadUpTo(fd.get(), -1, 65536, what);
    if (chunk.empty()) break;
    bytes += chunk;
  }
  CloseOrFail(fd.Release(), dos_name, host);
  return bytes;
}

std::string FileLayer::ReadAt(std::string_view dos_name, int64_t offset, size_t size) {
  std::string host = ResolveOrFail(dos_name, "open");
  FdGuard fd(OpenOrFail(dos_name, host, O_RDONLY));
  std::string what = What("read", dos_name);
  if (int error = Fault(FileOp::kRead, host)) FailRuntime(error, what);
  if (offset < 0) FailRuntime(kErrorReadPastEnd, what);
  std::string bytes = ReadUpTo(fd.get(), offset, size, what);
  if (bytes.size() != size) FailRuntime(kErrorReadPastEnd, what);
  CloseOrFail(fd.Release(), dos_name, host);
  return bytes;
}

std::vector<std::string> FileLayer::ReadTextLines(std::string_view dos_name, size_t max_lines,
                                                  size_t max_line) {
  std::vector<std::string> lines;
  ForEachTextLine(dos_name, max_line, [&](const std::string& line) {
    lines.push_back(line);
    return max_lines == 0 || lines.size() < max_lines;
  });
  return lines;
}

void FileLayer::ForEachTextLine(std::string_view dos_name, size_t max_line,
                                const std::function<bool(const std::string& line)>& take) {
  DosLineSplitter splitter(max_line, take);
  bool more = true;
  ReadBlocks(dos_name, kTextBlockSize, [&](std::string_view block) {
    more = splitter.Feed(block);
    return more;
  });
  if (more) splitter.Finish();
}

void FileLayer::ReadBlocks(std::string_view dos_name, size_t block_size,
                           const std::function<bool(std::string_view block)>& take) {
  std::string host = ResolveOrFail(dos_name, "open");
  FdGuard fd(OpenOrFail(dos_name, host, O_RDONLY));
  std::string what = What("read", dos_name);
  if (int error = Fault(FileOp::kRead, host)) FailRuntime(error, what);
  std::string buffer(std::max<size_t>(block_size, 1), '\0');
  for (;;) {
    const size_t got = ReadInto(fd.get(), -1, buffer, what);
    if (got == 0 || !take(std::string_view(buffer).substr(0, got))) break;
    if (got < buffer.size()) break;  // the end of the file
  }
  CloseOrFail(fd.Release(), dos_name, host);
}

int FileLayer::OpenLockedAsNamed(std::string_view dos_name, const std::string& host, int flags,
                                 int64_t offset, size_t size, LockSpan span, int* error) const {
  // A rename over the file while the lock was awaited leaves the lock on a
  // file nobody reads any more; a bounded number of such renames in a row.
  constexpr int kReopenLimit = 100;
  for (int attempt = 1;; ++attempt) {
    FdGuard fd(OpenInPlaceOrFail(dos_name, host, flags));
    *error = span == LockSpan::kToTheEnd ? LockWholeFile(fd.get(), host)
                                         : LockBytes(fd.get(), host, offset, size);
    if (*error != 0) return -1;
    struct stat locked, named;
    if (fstat(fd.get(), &locked) != 0) FailRuntime(errno, What("open", dos_name));
    // Gone meanwhile: the open at the next try says so, as at the first.
    const bool still_named = stat(host.c_str(), &named) == 0 && named.st_dev == locked.st_dev &&
                             named.st_ino == locked.st_ino;
    if (still_named) return fd.Release();
    if (attempt == kReopenLimit) {
      *error = EAGAIN;
      return -1;
    }
  }
}

void FileLayer::WriteAt(std::string_view dos_name, int64_t offset, std::string_view bytes) {
  std::string host = ResolveForWriting(dos_name, "open");
  std::string what = What("write", dos_name);
  if (offset < 0) FailRuntime(EINVAL, what);
  int lock_error = 0;
  FdGuard fd(OpenLockedAsNamed(dos_name, host, O_WRONLY, offset, bytes.size(), LockSpan::kBytes,
                               &lock_error));
  if (fd.get() < 0) FailRuntime(lock_error, what);
  if (int error = Fault(FileOp::kWrite, host)) FailRuntime(error, what);
  WriteOnce(fd.get(), bytes, offset, what);
  // Closing the descriptor gives the lock up.
  CloseOrFail(fd.Release(), dos_name, host);
}

bool FileLayer::WriteAtIfUnchanged(std::string_view dos_name, int64_t offset,
                                   std::string_view expected, std::string_view bytes,
                                   std::string* found) {
  std::string host = ResolveForWriting(dos_name, "open");
  std::string what = What("write", dos_name);
  if (offset < 0) FailRuntime(EINVAL, what);
  const size_t locked = std::max(expected.size(), bytes.size());
  int lock_error = 0;
  FdGuard fd(
      OpenLockedAsNamed(dos_name, host, O_RDWR, offset, locked, LockSpan::kBytes, &lock_error));
  if (fd.get() < 0) FailRuntime(lock_error, what);
  const std::string what_read = What("read", dos_name);
  if (int error = Fault(FileOp::kRead, host)) FailRuntime(error, what_read);
  *found = ReadUpTo(fd.get(), offset, expected.size(), what_read);
  const bool unchanged = *found == expected;
  if (unchanged) {
    if (int error = Fault(FileOp::kWrite, host)) FailRuntime(error, what);
    WriteOnce(fd.get(), bytes, offset, what);
  }
  CloseOrFail(fd.Release(), dos_name, host);
  return unchanged;
}

std::unique_ptr<RangeLock> FileLayer::TryLockRange(std::string_view dos_name, int64_t offset,
                                                   size_t size) {
  std::string host = ResolveForWriting(dos_name, "open");
  std::string what = What("write", dos_name);
  if (offset < 0) FailRuntime(EINVAL, what);
  int error = 0;
  FdGuard fd(OpenLockedAsNamed(dos_name, host, O_WRONLY, offset, size, LockSpan::kBytes, &error));
  if (IsLockConflict(error)) return nullptr;
  if (error != 0) FailRuntime(error, what);
  return std::make_unique<HostRangeLock>(fd.Release(), offset, size, true);
}

int64_t FileLayer::AppendRecord(std::string_view dos_name, size_t record_size,
                                std::string_view record) {
  std::string host = ResolveForWriting(dos_name, "open");
  std::string what = What("write", dos_name);
  if (record_size == 0) FailRuntime(EINVAL, what);
  int lock_error = 0;
  FdGuard fd(OpenLockedAsNamed(dos_name, host, O_WRONLY, 0, 0, LockSpan::kToTheEnd, &lock_error));
  if (fd.get() < 0) FailRuntime(lock_error, what);
  struct stat info;
  if (fstat(fd.get(), &info) != 0) FailRuntime(errno, what);
  const auto size = static_cast<int64_t>(record_size);
  const int64_t number = static_cast<int64_t>(info.st_size) / size;
  if (int error = Fault(FileOp::kWrite, host)) FailRuntime(error, what);
  WriteOnce(fd.get(), record, number * size, what);
  // Closing the descriptor gives the lock up.
  CloseOrFail(fd.Release(), dos_name, host);
  return number;
}

void FileLayer::ReplaceWhole(std::string_view dos_name, std::string_view bytes) {
  ReplaceStreamed(dos_name, [&](ReplaceSink& sink) { sink.Write(bytes); });
}

void FileLayer::ReplaceStreamed(std::string_view dos_name,
                                const std::function<void(ReplaceSink&)>& produce,
                                NewFile new_file) {
  ReplaceStreamedAt(dos_name, ResolveForWriting(dos_name, "create"), produce, new_file);
}

void FileLayer::ReplaceStreamedAt(std::string_view dos_name, const std::string& host,
                                  const std::function<void(ReplaceSink&)>& produce,
                                  NewFile new_file) {
  RefuseToReplace(dos_name, host, "create");
  ReplaceVia(dos_name, host, host + ".kav-tmp-", produce, new_file);
}

void FileLayer::RewriteUnderLock(std::string_view dos_name, std::string_view temporary_stem,
                                 const std::function<void(LockedSource&, ReplaceSink&)>& produce) {
  std::string host = ResolveForWriting(dos_name, "open");
  RefuseToReplace(dos_name, host, "open");
  // Another rebuild may rename its new file over this one while the lock
  // is awaited; the lock of the file it replaced keeps nobody out.
  constexpr int kReopenLimit = 100;
  for (int attempt = 1;; ++attempt) {
    FdGuard fd(OpenOrFail(dos_name, host, O_RDWR));
    if (int error = LockWholeFile(fd.get(), host)) FailRuntime(error, What("write", dos_name));
    struct stat locked, named;
    if (fstat(fd.get(), &locked) != 0) FailRuntime(errno, What("open", dos_name));
    const bool still_named = stat(host.c_str(), &named) == 0 && named.st_dev == locked.st_dev &&
                             named.st_ino == locked.st_ino;
    if (!still_named && attempt < kReopenLimit) continue;
    if (!still_named) FailRuntime(EAGAIN, What("write", dos_name));

    const std::string what_read = What("read", dos_name);
    if (int error = Fault(FileOp::kRead, host)) FailRuntime(error, what_read);
    struct Source : LockedSource {
      int fd;
      const std::string& what;
      Source(int source_fd, const std::string& read_what) : fd(source_fd), what(read_what) {}
      int64_t SizeInBytes() override {
        struct stat info;
        if (fstat(fd, &info) != 0) FailRuntime(errno, what);
        return static_cast<int64_t>(info.st_size);
      }
      void ReadInto(int64_t offset, size_t size, std::string& buffer) override {
        if (offset < 0) FailRuntime(EINVAL, what);
        buffer.resize(size);
        buffer.resize(kav::ReadInto(fd, offset, buffer, what));
      }
    } source(fd.get(), what_read);
    const size_t slash = host.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : host.substr(0, slash + 1);
    ReplaceVia(dos_name, host, folder + std::string(temporary_stem),
               [&](ReplaceSink& sink) { produce(source, sink); });
    // The lock goes with the descriptor, after the rename.
    return;
  }
}

void FileLayer::RefuseToReplace(std::string_view dos_name, const std::string& host,
                                const char* operation) const {
  struct stat info;
  if (lstat(host.c_str(), &info) != 0) return;  // nothing there (or no folder: the create says)
  if (!S_ISREG(info.st_mode) || HasNoWriteBit(info)) {
    FailRuntime(kErrorAccessDenied, What(operation, dos_name));
  }
}

void FileLayer::WriteOutputFile(std::string_view dos_name,
                                const std::function<void(ReplaceSink&)>& produce,
                                NewFile new_file) {
  // The name its user gave is the name the file gets, whatever the folder's
  // other names look like.
  std::string host = ResolveForWriting(dos_name, "create", NewNameCase::kAsGiven);
  const std::string what_create = What("create", dos_name);
  struct stat at_name, named;
  const bool something = lstat(host.c_str(), &at_name) == 0;
  auto is_stream = [](const struct stat& info) {
    return S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode);
  };
  const bool link = something && S_ISLNK(at_name.st_mode);
  if (!something || S_ISREG(at_name.st_mode)) {
    return ReplaceStreamedAt(dos_name, host, produce, new_file);
  }
  if (!is_stream(at_name) && !(link && stat(host.c_str(), &named) == 0 && is_stream(named))) {
    FailRuntime(kErrorAccessDenied, what_create);
  }
  int error = 0;
  FdGuard fd(OpenHost(host, O_WRONLY | O_NOCTTY | (link ? 0 : O_NOFOLLOW), &error));
  if (fd.get() < 0) FailRuntime(error, What("open", dos_name));
  // What was opened is what was looked at, not a file put there meanwhile
  // (opened without O_TRUNC, such a file is left as it was).
  struct stat opened;
  if (fstat(fd.get(), &opened) != 0 || !is_stream(opened)) {
    FailRuntime(kErrorAccessDenied, what_create);
  }
  const std::string what_write = What("write", dos_name);
  if (int fault = Fault(FileOp::kWrite, host)) FailRuntime(fault, what_write);
  StreamSink sink(fd.get(), what_write);
  produce(sink);
  sink.Flush();
  CloseOrFail(fd.Release(), dos_name, host);
}

void FileLayer::ReplaceVia(std::string_view dos_name, const std::string& host,
                           const std::string& temp_prefix,
                           const std::function<void(ReplaceSink&)>& produce, NewFile new_file) {
  std::string what_create = What("create", dos_name);
  if (int error = Fault(FileOp::kCreate, host)) FailRuntime(error, what_create);
  std::string temp;
  FdGuard fd(CreateUnusedFile(temp_prefix, &temp));
  if (fd.get() < 0) FailRuntime(errno, what_create);
  // Whatever stops the replace, the old file stays and the temporary goes.
  struct TempRemover {
    const std::string& path;
    bool armed = true;
    ~TempRemover() {
      if (armed) unlink(path.c_str());
    }
  } remover{temp};
  // Should a signal end the run at once, the temporary goes too.
  struct ForgottenOnSignal {
    int ticket;
    ~ForgottenOnSignal() { ForgetErasedOnSignalEnding(ticket); }
  } erased_on_signal{EraseOnSignalEnding(temp)};

  std::string what_write = What("write", dos_name);
  struct stat old_info;
  if (IsRegularFileItself(host, &old_info)) {
    TakeOverOwnerAndMode(fd.get(), old_info, what_write);
  } else if (new_file == NewFile::kOwnerOnly && fchmod(fd.get(), 0600) != 0) {
    FailRuntime(errno, what_write);
  }

  if (int error = Fault(FileOp::kWrite, host)) FailRuntime(error, what_write);
  BufferedSink sink(fd.get(), what_write);
  produce(sink);
  sink.Flush();
  // Flushed before the rename, so that a crash leaves the old or the new
  // file, never an empty one under the old name.
  if (int error = Fault(FileOp::kFlush, host)) FailRuntime(error, what_write);
  if (fsync(fd.get()) != 0) FailRuntime(errno, what_write);
  CloseOrFail(fd.Release(), dos_name, host);

  std::string what_rename = What("rename", dos_name);
  if (int error = Fault(FileOp::kRename, host)) FailRuntime(error, what_rename);
  if (rename(temp.c_str(), host.c_str()) != 0) FailRuntime(errno, what_rename);
  remover.armed = false;

  // Makes the rename itself durable. The new file is in place by now; a
  // folder that cannot be flushed is still reported, since a crash could
  // then bring the old file back.
  size_t slash = host.rfind('/');
  std::string directory = slash == std::string::npos ? "." : host.substr(0, slash + 1);
  if (int error = Fault(FileOp::kFlush, directory)) FailRuntime(error, what_write);
  int dir_fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    // Some file systems cannot flush a folder at all (EINVAL); that is no fault.
    const int flushed = fsync(dir_fd);
    const int error = errno;
    close(dir_fd);
    if (flushed != 0 && error != EINVAL && error != EROFS) FailRuntime(error, what_write);
  }
}

void FileLayer::ReserveRoom(std::string_view dos_name, int64_t end) {
  std::string host = ResolveForWriting(dos_name, "open");
  FdGuard fd(OpenInPlaceOrFail(dos_name, host, O_WRONLY));
  std::string what = What("write", dos_name);
  if (int error = Fault(FileOp::kWrite, host)) FailRuntime(error, what);
  struct stat info;
  if (fstat(fd.get(), &info) != 0) FailRuntime(errno, what);
  if (int error = TakeRoom(fd.get(), static_cast<int64_t>(info.st_size), end)) {
    FailRuntime(error, what);
  }
  CloseOrFail(fd.Release(), dos_name, host);
}

bool FileLayer::CutBack(std::string_view dos_name, int64_t size, int64_t expected_size) {
  std::string host = ResolveForWriting(dos_name, "open");
  FdGuard fd(OpenInPlaceOrFail(dos_name, host, O_WRONLY));
  std::string what = What("write", dos_name);
  if (int error = Fault(FileOp::kWrite, host)) FailRuntime(error, what);
  bool cut = false;
  if (size < expected_size) {
    if (int error = CutWhenSized(fd.get(), size, expected_size, &cut)) FailRuntime(error, what);
  }
  CloseOrFail(fd.Release(), dos_name, host);
  return cut;
}

void FileLayer::Append(std::string_view dos_name, std::string_view bytes) {
  std::string host = ResolveForWriting(dos_name, "open");
  FdGuard fd(OpenInPlaceOrFail(dos_name, host, O_WRONLY | O_APPEND | O_NOFOLLOW));
  std::string what = What("write", dos_name);
  if (int error = Fault(FileOp::kWrite, host)) FailRuntime(error, what);
  WriteOnce(fd.get(), bytes, -1, what);
  CloseOrFail(fd.Release(), dos_name, host);
}

void FileLayer::CreateIfMissing(std::string_view dos_name) {
  std::string host = ResolveOrFail(dos_name, "create");
  int error = 0;
  const int fd = OpenHost(host, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, &error);
  // A marker that is there already, or a link at its name, stays as it is.
  if (fd < 0 && error == EEXIST) return;
  if (fd < 0) FailRuntime(error, What("create", dos_name));
  CloseOrFail(fd, dos_name, host);
}

void FileLayer::Erase(std::string_view dos_name) {
  std::string host = ResolveOrFail(dos_name, "erase");
  std::string what = What("erase", dos_name);
  if (int error = Fault(FileOp::kErase, host)) FailRuntime(error, what);
  if (unlink(host.c_str()) != 0) FailRuntime(errno, what);
}

bool FileLayer::EraseIfExists(std::string_view dos_name) {
  if (!Exists(dos_name)) return false;
  Erase(dos_name);
  return true;
}

std::vector<std::string> FileLayer::FindFiles(std::string_view dos_pattern) const {
  size_t start = (dos_pattern.size() >= 2 && dos_pattern[1] == ':') ? 2 : 0;
  size_t separator = dos_pattern.find_last_of("\\/");
  size_t split = (separator == std::string_view::npos || separator < start) ? start : separator + 1;
  std::string_view pattern = dos_pattern.substr(split);
  std::vector<std::string> found;
  if (pattern.empty()) return found;
  std::optional<std::string> directory = Resolve(dos_pattern.substr(0, split));
  if (!directory) return found;
  for (const std::string& entry : ListHostDirectory(*directory)) {
    if (entry == "." || entry == "..") continue;
    std::optional<std::string> dos = DosFormOfHostName(entry);
    struct stat info;
    if (!dos || !MatchDosPattern(pattern, *dos)) continue;
    if (!IsOrdinaryFile(JoinHostPath(*directory, entry), &info)) continue;
    found.push_back(std::move(*dos));
  }
  std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
    auto upper = [](unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; };
    bool less = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                             [&](char x, char y) { return upper(x) < upper(y); });
    if (less) return true;
    if (!DosNamesEqual(a, b)) return false;
    return a < b;
  });
  return found;
}

std::unique_ptr<RecordFile> FileLayer::OpenRecordFile(std::string_view dos_name,
                                                      size_t record_size) {
  std::optional<CaseTwins> twins;
  const std::optional<std::string> resolved =
      ResolveDosName(dos_name, working_directory_, environment_, ListHostDirectory, &twins);
  if (!resolved) FailRuntime(ENOENT, What("open", dos_name));
  std::string host = *resolved;
  int write_refusal = 0;
  int fd = OpenHost(host, O_RDWR, &write_refusal);
  // Read-only access is enough to look at the records; the refusal is
  // reported only when a record is written.
  if (fd < 0 && IsAccessRefusal(write_refusal)) {
    fd = OpenOrFail(dos_name, host, O_RDONLY);
  } else if (fd < 0) {
    FailRuntime(write_refusal, What("open", dos_name));
  } else {
    write_refusal = 0;
  }
  // A file without a write bit is read only, whoever runs the program, and
  // so is a name that stands for two files.
  struct stat info;
  if (fstat(fd, &info) == 0 && HasNoWriteBit(info)) {
    if (write_refusal == 0) {
      close(fd);
      fd = OpenOrFail(dos_name, host, O_RDONLY);
    }
    write_refusal = kErrorAccessDenied;
  } else if (write_refusal == 0 && twins) {
    write_refusal = kErrorAccessDenied;
  }
  return std::make_unique<HostRecordFile>(*this, fd, std::move(host), std::string(dos_name),
                                          record_size, write_refusal, false);
}

std::unique_ptr<RecordFile> FileLayer::OpenForReading(std::string_view dos_name,
                                                      size_t record_size) {
  std::string host = ResolveOrFail(dos_name, "open");
  const int fd = OpenOrFail(dos_name, host, O_RDONLY);
  return std::make_unique<HostRecordFile>(*this, fd, std::move(host), std::string(dos_name),
                                          record_size, EBADF, true);
}

std::string JoinDosLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

std::vector<std::string> SplitDosLines(std::string_view text, size_t max_lines, size_t max_line) {
  std::vector<std::string> lines;
  const DosLineSplitter::Take take = [&](const std::string& line) {
    lines.push_back(line);
    return max_lines == 0 || lines.size() < max_lines;
  };
  DosLineSplitter splitter(max_line, take);
  if (splitter.Feed(text)) splitter.Finish();
  return lines;
}

}  // namespace kav
