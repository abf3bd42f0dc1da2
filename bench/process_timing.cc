/*
 * Measures a forked child from the outside: its wall time, CPU time, peak memory and exit code. A
 * command and a plain function take the same path: the clock is read, the child is forked and
 * sends its output elsewhere, and the parent blocks until that child has ended. The median helper
 * repeats such a run and keeps one result. No state is shared between runs.
 */
#include "bench/process_timing.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace kav::bench {
namespace {

double Now() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

ProcessFigures Reap(pid_t child, double started) {
  int status = 0;
  rusage usage{};
  // wait4 reports the usage of this one child, so an earlier, larger child cannot raise its peak.
  wait4(child, &status, 0, &usage);
  ProcessFigures figures;
  figures.wall_ms = Now() - started;
  figures.cpu_ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                   (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
  figures.peak_kb = usage.ru_maxrss;
  // A child ended by a signal gets 128 plus the signal's number, so SIGKILL (9) gives 137.
  figures.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return figures;
}

void QuietStdout(const std::string& path) {
  const int fd =
      open(path.empty() ? "/dev/null" : path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) {
    dup2(fd, STDOUT_FILENO);
    close(fd);
  }
}

}  // namespace

ProcessFigures TimeCommand(const std::vector<std::string>& argv, const std::string& stdout_path,
                           const std::vector<std::pair<std::string, std::string>>& environment) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const double started = Now();
  const pid_t child = fork();
  if (child == 0) {
    QuietStdout(stdout_path);
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    execvp(args[0], args.data());
    // Reached only when execvp fails; _exit keeps the child from flushing stdio buffers copied
    // from the parent.
    _exit(127);
  }
  return Reap(child, started);
}

ProcessFigures TimeInChild(const std::function<void()>& body) {
  const double started = Now();
  const pid_t child = fork();
  if (child == 0) {
    QuietStdout("");
    body();
    _exit(0);
  }
  return Reap(child, started);
}

ProcessFigures Median(int runs, const std::function<ProcessFigures()>& measure) {
  std::vector<ProcessFigures> all;
  for (int i = 0; i < std::max(runs, 1); ++i) all.push_back(measure());
  std::sort(all.begin(), all.end(),
            [](const ProcessFigures& a, const ProcessFigures& b) { return a.wall_ms < b.wall_ms; });
  // Five runs give index 2, four also index 2, the slower of the middle pair.
  ProcessFigures median = all[all.size() / 2];
  for (const ProcessFigures& run : all) median.peak_kb = std::max(median.peak_kb, run.peak_kb);
  return median;
}

}  // namespace kav::bench
