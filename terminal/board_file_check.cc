/*
 * Turns a missing, vanished, replaced or short board file into notes that tell the user which
 * folder was searched, which configuration line names it and what to do. RequireBoardFile and
 * ReadFirstRecord act on the file: the first ends the run when it is absent, the second adds a
 * note to a read that fails for lack of bytes. The other functions, apart from
 * EndForMissingBoardFile, only build text, so a caller can report a loss and carry on.
 */
#include "terminal/board_file_check.h"

#include "platform/ending.h"
#include "platform/file_layer.h"
#include "platform/file_trouble.h"
#include "platform/platform.h"
#include "platform/serial_port.h"

namespace kav {
namespace {

constexpr char kPrefix[] = "kav-edit: ";

// Each note line gets its own prefix and line end, so notes can be joined by plain addition.
std::string Line(const std::string& text) { return kPrefix + text + "\n"; }

std::string SettingText(const FolderSetting& setting) {
  return "line " + std::to_string(setting.line) + " of KAV-EDIT.CFG (" + setting.field +
         ", the folder of " + setting.holds + ")";
}

}  // namespace

void RequireBoardFile(const Platform& platform, const std::string& folder, const BoardFile& file,
                      const std::function<void()>& show_missing) {
  if (platform.files.Exists(folder + file.opened_as)) return;
  // The screen message comes first because the next call ends the run.
  show_missing();
  EndForMissingBoardFile(platform, folder, file);
}

void EndForMissingBoardFile(const Platform& platform, const std::string& folder,
                            const BoardFile& file) {
  EndRun(file.name + " missing", 0, MissingBoardFileNote(platform, folder, file));
}

std::string ReadFirstRecord(const Platform& platform, const std::string& folder,
                            const BoardFile& file) {
  try {
    return platform.files.ReadAt(folder + file.opened_as, 0, file.needed);
  } catch (const ProgramEnding& ending) {
    // Only a read past the end means a short file. Other faults, such as a refused open, go on
    // unchanged, since a note on the file's length would mislead there.
    if (ending.exit_code() != kErrorReadPastEnd) throw;
    throw ending.WithNote(ShortBoardFileNote(platform, folder, file));
  }
}

std::string MissingBoardFileNote(const Platform& platform, const std::string& folder,
                                 const BoardFile& file) {
  // A file the configuration leaves unnamed has no folder to be missing from.
  if (file.opened_as.empty()) return Line(file.hint);
  // A file with a name to open must come with its folder setting, as the pointer is followed
  // without a test. The return above covers the unnamed file.
  const FolderSetting& setting = *file.folder;
  std::string note = Line(file.name + " is not in " + folder + ", the folder that " +
                          SettingText(setting) + " names.");
  if (folder == "\\") {
    note +=
        Line("That line is empty (as in a new KAV-EDIT.CFG), so the folder is the host's root.");
  }
  const std::string why = WhyMissing(platform.files, platform.environment, folder + file.name);
  if (!why.empty()) note += Line(why);
  note += Line("If the folder is wrong, set it with kav-edit /C (e.g. C:\\RA\\), or edit line " +
               std::to_string(setting.line) + " of KAV-EDIT.CFG in " +
               platform.files.working_directory() + "; run kav-edit in that folder.");
  if (!file.hint.empty()) note += Line(file.hint);
  return note;
}

namespace {

std::string VanishedLine(const std::string& dos_name, const std::string& lost) {
  const std::string went = dos_name + " went while kav-edit had it open (erased or renamed away)";
  // With nothing to lose the sentence stops here, so no save is mentioned to a user who had
  // changed nothing.
  if (lost.empty()) return Line(went + ".");
  return Line(went + ", so " + lost + " was not saved; nothing was written.");
}

}  // namespace

std::string VanishedBoardFileNote(const Platform& platform, const std::string& folder,
                                  const BoardFile& file, const std::string& lost) {
  return VanishedLine(folder + file.name, lost) + MissingBoardFileNote(platform, folder, file);
}

std::string VanishedFileNote(const Platform& platform, const std::string& dos_name,
                             const std::string& where, const std::string& lost) {
  std::string note = VanishedLine(dos_name, lost) + Line("Its folder is " + where + ".");
  const std::string why = WhyMissing(platform.files, platform.environment, dos_name);
  if (!why.empty()) note += Line(why);
  // The advice follows the same split as VanishedLine: without a lost edit there is nothing to
  // save again.
  note += Line(lost.empty() ? "Put the file back to edit it again."
                            : "Put the file back and save again.");
  return note;
}

std::string ReplacedBoardFileNote(const std::string& folder, const BoardFile& file,
                                  const std::string& part, const std::string& lost) {
  return Line(folder + file.name + " was replaced while kav-edit had it open, and the new one " +
              "holds no " + part + ", so " + lost + " was not saved; nothing was written.") +
         Line("Is it the board's whole " + file.name + "? Put it back and save again.");
}

std::string MissingSerialPortNote(const Platform& platform, int port) {
  std::string note = Line("Line 4 of DORINFO1.DEF names COM" + std::to_string(port) +
                          ", the caller's line, and it does not open.");
  const std::string where = platform.serial.Describe(port);
  // The port's description is optional: when it is empty, the note ends after its first line.
  if (!where.empty()) note += Line(where);
  return note;
}

std::string ShortBoardFileNote(const Platform& platform, const std::string& folder,
                               const BoardFile& file) {
  // The size is asked for anew after the failed read. If the file has gone by then there is no
  // size, and the note says 0 bytes.
  const std::optional<int64_t> size = platform.files.SizeOf(folder + file.opened_as);
  return Line(folder + file.name + " is " + (size ? std::to_string(*size) : std::string("0")) +
              " bytes long; RemoteAccess 2.xx writes at least " + std::to_string(file.needed) +
              ". Is the folder that of a RemoteAccess 2.xx board, and the file whole?");
}

}  // namespace kav
