/*
 * Works out which upper-casing rule a board's name keys follow and whether the board keeps
 * passwords. The constructor reads the cheap sources at once: the environment setting, CONFIG.RA
 * and the presence of CONFIG.ELE. The index scan waits until Rule needs it; NameCaseOfIndex then
 * feeds pairs of user record and index entry to IndexEvidence, and Decide ranks the result against
 * the other sources. Once decided_ is set, later calls return it and read no file.
 */
#include "records/board_user_rules.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/file_layer.h"
#include "platform/system_services.h"
#include "records/board_files.h"
#include "records/record_bytes.h"

namespace kav {
namespace {

// Records looked at a time by the scan of the index: about 128 KB.
constexpr int64_t kRecordsPerBlock = 128;

// The length byte is cut to the capacity, so a damaged 255 in a field of 35 yields 35 characters.
// The view points into the caller's buffer and is good only until that buffer is refilled.
std::string_view TextAt(std::string_view image, size_t offset, size_t capacity) {
  const size_t length = std::min<size_t>(static_cast<unsigned char>(image[offset]), capacity);
  return image.substr(offset + 1, length);
}

}  // namespace

void IndexEvidence::TakeKey(std::string_view text, uint32_t stored) {
  if (!RulesDifferFor(text)) return;
  // A key counts only when exactly one rule produces it. One that fits both, by a CRC collision,
  // or neither leaves the flags as they are.
  const bool ascii = stored == NameKey(text, NameCase::kAsciiOnly);
  const bool cp437 = stored == NameKey(text, NameCase::kCp437);
  ascii_ = ascii_ || (ascii && !cp437);
  cp437_ = cp437_ || (cp437 && !ascii);
}

void IndexEvidence::Take(std::string_view name, std::string_view handle, const IndexRecord& entry) {
  TakeKey(name, entry.NameCrc);
  TakeKey(handle, entry.HandleCrc);
}

std::optional<NameCase> IndexEvidence::Shows() const {
  // Asked first because both flags can be set on one board, and a code page entry outweighs the
  // others.
  if (cp437_) return NameCase::kCp437;
  if (ascii_) return NameCase::kAsciiOnly;
  return std::nullopt;
}

std::optional<NameCase> NameCaseOfIndex(FileLayer& files, const std::string& users_path) {
  const std::string users_name = users_path + kUsersFileName;
  const std::string index_name = users_path + kUsersIndexFileName;
  if (!files.Exists(users_name) || !files.Exists(index_name)) return std::nullopt;
  const std::unique_ptr<RecordFile> users = files.OpenForReading(users_name, kUserRecordSize);
  const std::unique_ptr<RecordFile> index = files.OpenForReading(index_name, kIndexRecordSize);
  // Records and entries pair up by position, so what one file has beyond the other's end is not
  // compared.
  const int64_t count = std::min(users->RecordCount(), index->RecordCount());
  const size_t name_at = UserFieldOffset(&UserRecord::Name);
  const size_t handle_at = UserFieldOffset(&UserRecord::Handle);
  IndexEvidence evidence;
  std::string images;
  std::string entries;
  constexpr auto kUserSize = static_cast<int64_t>(kUserRecordSize);
  constexpr auto kEntrySize = static_cast<int64_t>(kIndexRecordSize);
  for (int64_t first = 0; first < count && !evidence.settled(); first += kRecordsPerBlock) {
    // The last block is smaller: 300 records are read as 128, 128 and 44.
    const int64_t wanted = std::min(kRecordsPerBlock, count - first);
    users->ReadBytesInto(first * kUserSize, static_cast<size_t>(wanted * kUserSize), images);
    index->ReadBytesInto(first * kEntrySize, static_cast<size_t>(wanted * kEntrySize), entries);
    // A read may bring less than was asked for, so the loop covers just the records that are whole
    // in both buffers.
    const int64_t in_block = std::min(static_cast<int64_t>(images.size()) / kUserSize,
                                      static_cast<int64_t>(entries.size()) / kEntrySize);
    for (int64_t i = 0; i < in_block && !evidence.settled(); ++i) {
      const std::string_view image =
          std::string_view(images).substr(static_cast<size_t>(i * kUserSize), kUserRecordSize);
      evidence.Take(TextAt(image, name_at, 35), TextAt(image, handle_at, 35),
                    DecodeIndexRecord(std::string_view(entries).substr(
                        static_cast<size_t>(i * kEntrySize), kIndexRecordSize)));
    }
    if (in_block < wanted) break;
  }
  return evidence.Shows();
}

std::string ParentFolder(std::string_view path) {
  while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.remove_suffix(1);
  // The trailing separators are gone by now, so this finds the one before the last name:
  // "C:\RA\MSGBASE" gives "C:\RA\", while "C:" has none left and gives an empty folder.
  const size_t separator = path.find_last_of("\\/");
  if (separator == std::string_view::npos) return {};
  return std::string(path.substr(0, separator + 1));
}

// With decided_ filled from the start, files_ can stay null: no path leads to the scan.
BoardUserRules::BoardUserRules(NameCase name_case, KeptPasswords kept)
    : decided_(name_case), source_(NameCaseSource::kSetting), kept_(kept) {}

BoardUserRules::BoardUserRules(FileLayer& files, const Environment& environment,
                               BoardFolders folders)
    : files_(&files), users_path_(std::move(folders.users_path)) {
  if (std::optional<std::string> value = environment.Get(kNameCaseVariable)) {
    setting_ = NameCaseNamed(*value);
  }
  if (const std::optional<std::string> folder = BoardConfigFolder(files, folders.config_paths)) {
    const std::string config_name = *folder + kBoardConfigFile.opened_as;
    board_files_say_cp437_ = KeepsEleBbsConfig(files, *folder);
    const std::optional<int64_t> size = files.SizeOf(config_name);
    // Wants the whole record, not just the byte at 5752: a file cut off right behind that byte
    // leaves kept_ at kAsRecordShows.
    if (size && *size >= static_cast<int64_t>(kConfigRaSize)) {
      kept_ = files.ReadAt(config_name, kSavePasswordsOffset, 1)[0] != 0 ? KeptPasswords::kKept
                                                                         : KeptPasswords::kNotKept;
    }
  }
}

void BoardUserRules::Decide(std::optional<NameCase> index_shows) {
  if (setting_) {
    decided_ = setting_;
    source_ = NameCaseSource::kSetting;
  } else if (index_shows) {
    decided_ = index_shows;
    source_ = NameCaseSource::kIndex;
  } else if (board_files_say_cp437_) {
    decided_ = NameCase::kCp437;
    source_ = NameCaseSource::kBoardFiles;
  } else {
    decided_ = NameCase::kAsciiOnly;
    source_ = NameCaseSource::kNone;
  }
}

NameCase BoardUserRules::Rule() {
  if (!decided_) {
    // The scan only when the setting does not decide it.
    Decide(setting_ || files_ == nullptr ? std::nullopt : NameCaseOfIndex(*files_, users_path_));
  }
  return *decided_;
}

void BoardUserRules::SettleNameCase(std::optional<NameCase> index_shows) {
  // Goes through Decide, so the setting still beats what the caller's pass found, and nullopt
  // falls through to the board's files.
  if (!decided_) Decide(index_shows);
}

NameCase BoardUserRules::NameCaseFor(std::string_view text, std::string_view other) {
  if (decided_) return *decided_;
  if (RulesDifferFor(text) || RulesDifferFor(other)) return Rule();
  // A provisional answer: decided_ stays empty, so a later text with one of the differing letters
  // can still start the scan and get the other rule.
  return NameCase::kAsciiOnly;
}

NameCase BoardUserRules::NameCaseForRecord(const UserRecord& record) {
  return NameCaseFor(record.Name.view(), record.Handle.view());
}

PasswordRules BoardUserRules::PasswordRulesFor(std::string_view typed) {
  // Only the first 15 characters are looked at; a differing letter behind them does not start the
  // scan.
  return PasswordRules{NameCaseFor(typed.substr(0, std::min<size_t>(typed.size(), 15))), kept_};
}

}  // namespace kav
