// kavuser export [--output FILE]: every record as one JSON document (each
// user object with its raw bytes), to standard output or to a new file.
#include <string>

#include "companions/kavuser/command_run.h"
#include "companions/kavuser/commands.h"
#include "companions/kavuser/record_scan.h"
#include "companions/kavuser/user_json.h"
#include "platform/file_layer.h"
#include "platform/platform.h"

namespace kav::kavuser {

int ExportCommand(CommandRun& run) {
  auto write_document = [&](Output& out) {
    out.Text(ExportHead());
    bool first = true;
    ForEachRecord(*run.scan, [&](int64_t number, std::string_view image) {
      if (!first) out.Text(",\n");
      first = false;
      out.UserJson(number, image, true);
      return true;
    });
    out.Text(first ? "" : "\n");
    out.Text(ExportTail());
    out.Flush();
  };
  if (!run.options.output) {
    write_document(run.out);
    return 0;
  }
  // The records' raw bytes carry any password the board keeps as text:
  // a new export file is for its owner's eyes only. A pipe or a device
  // named (/dev/stdout) is written into, never replaced.
  const std::string file = DosNameOfHostPath(run.io, *run.options.output, "--output");
  run.platform.files.WriteOutputFile(
      file,
      [&](ReplaceSink& sink) {
        Output to_file(sink);
        write_document(to_file);
      },
      NewFile::kOwnerOnly);
  return 0;
}

}  // namespace kav::kavuser
