// kav-edit: the door and console program.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "core/kav_edit.h"
#include "platform/host_platform.h"
#include "platform/visible_text.h"
#include "records/marker_files.h"

namespace {
// An ending nothing in the program foresaw (out of memory, say): the
// terminal is still given back and the reason shown.
constexpr int kUnforeseenEnding = 255;
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  int exit_code = 0;
  std::string report;
  try {
    kav::HostPlatform host;
    // Every ending erases the marker; one by a signal too.
    host.EraseOnSignalEnding(kav::kUnlockedMarkerName);
    kav::KavEdit program(host.platform());
    exit_code = program.Run(arguments);
    report = program.ending_report();
    host.ReleaseTerminal();
  } catch (const std::exception& error) {
    report = std::string("kav-edit: ") + error.what();
    exit_code = kUnforeseenEnding;
  }
  if (!report.empty()) std::fprintf(stderr, "%s\n", kav::VisibleText(report).c_str());
  return exit_code;
}
