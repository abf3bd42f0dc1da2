#include "companions/kavsetup/kavsetup.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/file_layer.h"
#include "platform/local_console.h"
#include "platform/platform.h"
#include "platform/program_runner.h"
#include "records/config.h"
#include "terminal/field_editors.h"
#include "terminal/terminal.h"

namespace kav {
namespace {

// Counts from 1; in the vector of lines the same line has index 28.
constexpr size_t kLogNameLine = 29;
constexpr size_t kMaxEntry = 255;
constexpr char kCtrlZ = '\x1A';

// The configuration text passed through piece by piece with the name as
// line 29 (the rules of WithLogNameLine): what is held is the piece at hand,
// whatever the file's size or the length of its lines.
class LogNameLineWriter {
 public:
  LogNameLineWriter(std::string_view log_name, ReplaceSink& sink)
      : name_line_(std::string(log_name) + "\r\n"), sink_(sink) {}

  void Feed(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
      // Past the name's line, and past a Ctrl-Z, the rest stays as it stands.
      if (after_text_ || (line_index_ > kNameIndex && !after_cr_)) {
        sink_.Write(bytes.substr(i));
        return;
      }
      const char c = bytes[i];
      if (after_cr_) {
        after_cr_ = false;
        if (c == '\n') {
          // The second half of a CR LF, split from its CR or not.
          if (line_index_ - 1 != kNameIndex) sink_.Write(bytes.substr(i, 1));
          ++i;
          continue;
        }
      }
      if (c == kCtrlZ) {
        EndLines();
        after_text_ = true;
        continue;
      }
      if (line_index_ == kNameIndex && !name_written_) WriteNameLine();
      const size_t end = std::min(bytes.find_first_of(kBreaks, i), bytes.size());
      const bool kept = line_index_ != kNameIndex;
      if (end > i) {
        if (kept) sink_.Write(bytes.substr(i, end - i));
        in_line_ = true;
        i = end;
      }
      if (i < bytes.size() && (bytes[i] == '\r' || bytes[i] == '\n')) {
        if (kept) sink_.Write(bytes.substr(i, 1));
        after_cr_ = bytes[i] == '\r';
        ++line_index_;
        in_line_ = false;
        ++i;
      }
    }
  }

  // The end of the file.
  void Finish() {
    if (!after_text_) EndLines();
  }

 private:
  static constexpr size_t kNameIndex = kLogNameLine - 1;
  static constexpr char kBreaks[] = {'\r', '\n', kCtrlZ, '\0'};

  void WriteNameLine() {
    sink_.Write(name_line_);
    name_written_ = true;
  }

  // The text ends: a text of fewer lines is filled up to the name's line.
  void EndLines() {
    if (name_written_) return;
    if (in_line_) {
      // The last line now has a line after it.
      sink_.Write("\r\n");
      ++line_index_;
      in_line_ = false;
    }
    const std::vector<std::string> defaults = DefaultConfigLines();
    for (size_t k = line_index_; k < kNameIndex; ++k) sink_.Write(defaults[k] + "\r\n");
    WriteNameLine();
  }

  std::string name_line_;
  ReplaceSink& sink_;
  size_t line_index_ = 0;  // of the line at hand, 0 the first
  bool in_line_ = false;   // characters of that line seen
  bool after_cr_ = false;
  bool name_written_ = false;
  bool after_text_ = false;  // past the Ctrl-Z: everything is carried as it stands
};

class TextSink : public ReplaceSink {
 public:
  void Write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

constexpr size_t kReadBlock = 65536;

void Dialogue(Platform& platform) {
  FileLayer& files = platform.files;
  LocalConsole& console = platform.console;
  if (!files.Exists(kConfigFileName)) {
    console.DirectWrite("Kav-Edit.CFG Missing...\r\n");
    return;
  }
  console.ClearScreen();
  console.DirectWrite("What is the name of your Log File For RA? ->");
  Terminal terminal(platform);
  FieldEditors editors(terminal);
  const std::string entry =
      editors.LocalFieldInput("", kMaxEntry, TextLineCharacters(), ' ', kEditColour, Echo::kPlain);
  console.DirectWrite("\r\n");
  files.ReplaceStreamed(kConfigFileName, [&](ReplaceSink& sink) {
    WriteWithLogNameLine(
        [&](const std::function<void(std::string_view)>& take) {
          files.ReadBlocks(kConfigFileName, kReadBlock, [&](std::string_view block) {
            take(block);
            return true;
          });
        },
        entry, sink);
  });
  console.DirectWrite("Done...\r\n");
}

}  // namespace

std::string WithLogNameLine(std::string_view config_text, std::string_view log_name) {
  TextSink sink;
  WriteWithLogNameLine(
      [&](const std::function<void(std::string_view)>& take) { take(config_text); }, log_name,
      sink);
  return std::move(sink.text);
}

void WriteWithLogNameLine(const TextPieces& read, std::string_view log_name, ReplaceSink& sink) {
  LogNameLineWriter writer(log_name, sink);
  read([&](std::string_view piece) { writer.Feed(piece); });
  writer.Finish();
}

int RunKavsetup(Platform& platform, std::string* report) {
  return RunProgram(
      platform, [&] { Dialogue(platform); }, NothingMoreOnEnding, report);
}

}  // namespace kav
