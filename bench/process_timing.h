// Timing whole processes the way a sysop would feel them: the wall time
// from start to exit, the CPU time, and the peak resident memory (VmHWM,
// from the kernel's accounting of the ended child).
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kav::bench {

struct ProcessFigures {
  double wall_ms = 0;
  double cpu_ms = 0;
  long peak_kb = 0;  // VmHWM of the child
  int exit_code = 0;
};

// Runs `argv` with its standard output going to /dev/null (or to
// `stdout_path`) and waits for it; `environment` is set in the child on top
// of ours.
ProcessFigures TimeCommand(
    const std::vector<std::string>& argv, const std::string& stdout_path = "",
    const std::vector<std::pair<std::string, std::string>>& environment = {});
// Runs `body` in a forked child (which then exits) and waits for it; the
// child's standard output goes to /dev/null.
ProcessFigures TimeInChild(const std::function<void()>& body);

// The median of `runs` runs of `measure`; the peak memory is the largest seen.
ProcessFigures Median(int runs, const std::function<ProcessFigures()>& measure);

}  // namespace kav::bench
