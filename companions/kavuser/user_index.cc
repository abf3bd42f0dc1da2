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

IndexState LookAtIndex(CommandRun& run, const std::function<void(int64_t number)>& wrong_entry,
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
    state.wrong_size = state.bytes != state.records * static_cast<int64_t>(kIndexRecordSize);
  }
  const NamedUserField& name_field = *FindNamedUserField("Name");
  const NamedUserField& handle_field = *FindNamedUserField("Handle");
  // The index entries of the records' block, read as each block begins.
  FileBlock entries;
  int64_t first_entry = 0;
  ForEachRecord(*run.scan, [&](int64_t number, std::string_view image) {
    if (index != nullptr) {
      if (number % kRecordsPerBlock == 0) {
        first_entry = number;
        entries.Read(*index, number * static_cast<int64_t>(kIndexRecordSize),
                     static_cast<size_t>(kRecordsPerBlock) * kIndexRecordSize);
      }
      const size_t at = static_cast<size_t>(number - first_entry) * kIndexRecordSize;
      if (at + kIndexRecordSize <= entries.size()) {
        const IndexRecord expected{UpperNameChecksum(NamedFieldViewIn(image, name_field)),
                                   UpperNameChecksum(NamedFieldViewIn(image, handle_field))};
        if (!(DecodeIndexRecord(entries.view().substr(at)) == expected)) {
          ++state.wrong_entries;
          if (wrong_entry) wrong_entry(number);
        }
      }
    }
    if (record) record(number, image);
    return true;
  });
  return state;
}

int64_t RebuildIndex(CommandRun& run, const char* what) {
  run.writer.RequireLog();
  int64_t count = 0;
  run.platform.files.ReplaceStreamed(
      run.board.users_path + kUsersIndexFileName, [&](ReplaceSink& sink) {
        std::string block;
        ForEachRecord(*run.scan, [&](int64_t, std::string_view image) {
          block += EncodeIndexRecord(IndexRecordFor(DecodeUserRecord(image)));
          ++count;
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

}  // namespace kav::kavuser
