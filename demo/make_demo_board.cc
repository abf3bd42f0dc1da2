// make-demo-board DIR: writes the demo board into DIR and says how to try it.
#include <cstdio>
#include <filesystem>
#include <string>

#include "demo/demo_board.h"
#include "platform/ending.h"
#include "platform/visible_text.h"

namespace {

// The kav-edit built beside this program (build/core/kav-edit from
// build/demo/), so the "try it" line works before anything is installed;
// the installed command where there is none.
std::string KavEditCommand() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path built = self.parent_path().parent_path() / "core" / "kav-edit";
    if (std::filesystem::exists(built, error)) return built.string();
  }
  return "kav-edit";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-demo-board DIR\n");
    return 2;
  }
  kav::DemoBoardSummary summary;
  try {
    summary = kav::WriteDemoBoard(argv[1]);
  } catch (const kav::ProgramEnding& ending) {
    std::fprintf(stderr, "%s\n", kav::VisibleText(ending.report()).c_str());
    return ending.exit_code();
  }
  std::printf("Demo board written to %s\n", summary.root.c_str());
  std::printf("  system/   the working directory of kav-edit\n");
  std::printf("  drive_c/  drive C: (the board is C:\\RA\\)\n\n");
  for (const kav::DemoFile& file : summary.files) {
    std::printf("  %-24s %8lld bytes\n", file.dos_name.c_str(), static_cast<long long>(file.size));
  }
  std::printf("\n%zu users (record 0 is the sysop, %s), %zu log lines.\n", summary.users,
              kav::kDemoSysopName, summary.log_lines);
  const std::string root = std::filesystem::absolute(summary.root).lexically_normal().string();
  std::printf("Try it:\n  cd %s/system && KAVEDIT_DRIVE_C=%s/drive_c %s /L\n", root.c_str(),
              root.c_str(), KavEditCommand().c_str());
  return 0;
}
