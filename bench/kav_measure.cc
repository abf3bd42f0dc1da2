// kav-measure: the benchmark run's table. Makes (or reuses) the fixtures of
// one size, measures every figure of ours beside its reference, and prints
// one table: the figure, ours, the reference, their ratio, the goal and a
// verdict (met, missed, not built); then the peak memory of each run of
// ours against its limit; the misses are listed last. It never fails on a
// missed goal: it is a measurement, not a test.
//
//   kav-measure --kav-edit PATH [--size 1G] [--fixtures DIR] [--runs N] [--idle-seconds S]
//               [--only TEXT]
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "bench/figures.h"
#include "bench/fixtures.h"

namespace {

using kav::bench::Figure;
using kav::bench::Goal;
using kav::bench::Measured;

constexpr long kPeakLimitKb = 16 * 1024;

struct Row {
  std::string figure, ours, reference, ratio, goal, verdict;
};

std::string Number(double value, const std::string& unit) {
  char text[64];
  std::snprintf(text, sizeof text, value >= 100 ? "%.0f %s" : "%.2f %s", value, unit.c_str());
  return text;
}

std::string GoalText(const Figure& figure) {
  char text[64];
  switch (figure.goal) {
    case Goal::kRatioAtMost:
      std::snprintf(text, sizeof text, "ratio <= %.1f", figure.limit);
      return text;
    case Goal::kAtMost:
      std::snprintf(text, sizeof text, "<= %.0f %s", figure.limit, figure.unit.c_str());
      return text;
    case Goal::kReport:
      return "report";
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  kav::bench::Settings settings;
  std::string size = "1G";
  std::string fixtures_dir;
  std::string only;  // measure only the figures whose name holds this
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    const std::string value = argv[i + 1];
    if (option == "--kav-edit") settings.kav_edit = value;
    if (option == "--size") size = value;
    if (option == "--fixtures") fixtures_dir = value;
    if (option == "--runs") settings.runs = std::stoi(value);
    if (option == "--idle-seconds") settings.idle_seconds = std::stoi(value);
    if (option == "--only") only = value;
  }
  if (settings.kav_edit.empty()) {
    std::fprintf(stderr, "usage: kav-measure --kav-edit PATH [--size 1G] [--fixtures DIR]\n");
    return 2;
  }
  // The program runs in the board's folder: its path must not depend on ours.
  settings.kav_edit = std::filesystem::absolute(settings.kav_edit).string();
  settings.kavsetup = KAVSETUP_BINARY;
  settings.kavuser = KAVUSER_BINARY;
  if (fixtures_dir.empty()) fixtures_dir = "bench-fixtures/" + size;
  // The board's drive is named to the program by this path too.
  fixtures_dir = std::filesystem::absolute(fixtures_dir).string();
  std::printf("Making the fixtures of size %s in %s ...\n", size.c_str(), fixtures_dir.c_str());
  std::fflush(stdout);
  const kav::bench::Fixtures fixtures =
      kav::bench::MakeFixtures(fixtures_dir, kav::bench::ParseSize(size));

  std::vector<Row> rows;
  std::vector<Row> memory;
  for (const Figure& figure : kav::bench::AllFigures()) {
    Row row{figure.name,
            "-",
            figure.reference_name.empty() ? "-" : figure.reference_name,
            "-",
            GoalText(figure),
            "not built"};
    if (figure.measure && figure.name.find(only) == std::string::npos) {
      row.verdict = "skipped";
    } else if (figure.measure) {
      std::printf("Measuring: %s ...\n", figure.name.c_str());
      std::fflush(stdout);
      try {
        const Measured m = figure.measure(fixtures, settings);
        row.ours = Number(m.ours, figure.unit);
        bool met = true;
        if (m.reference) {
          row.reference = figure.reference_name + ": " + Number(*m.reference, figure.unit);
          const double ratio = *m.reference > 0 ? m.ours / *m.reference : 0;
          row.ratio = Number(ratio, "");
          if (figure.goal == Goal::kRatioAtMost) met = ratio <= figure.limit;
        }
        if (figure.goal == Goal::kAtMost) met = m.ours <= figure.limit;
        row.verdict = met ? "met" : "missed";
        if (m.peak_kb > 0) {
          memory.push_back({"peak memory: " + figure.name, Number(m.peak_kb / 1024.0, "MB"), "-",
                            "-", "< 16 MB", m.peak_kb < kPeakLimitKb ? "met" : "missed"});
        }
      } catch (const std::exception& error) {
        // The whole reason goes above the table; the row stays one line.
        std::printf("  failed: %s\n", error.what());
        row.ours = "failed";
        row.verdict = "missed";
      }
    }
    rows.push_back(row);
  }
  rows.insert(rows.end(), memory.begin(), memory.end());

  std::printf("\nSize %s (%s):\n", size.c_str(), fixtures_dir.c_str());
  for (const auto& [what, path] :
       {std::pair<const char*, const std::string&>{"text file", fixtures.text_file},
        {"board log", fixtures.board_log},
        {"USERS.BBS", fixtures.users_file},
        {"menu", fixtures.menu_file}}) {
    std::error_code error;
    const auto bytes = std::filesystem::file_size(path, error);
    std::printf("  %-10s %12llu bytes  %s\n", what,
                error ? 0ULL : static_cast<unsigned long long>(bytes), path.c_str());
  }
  std::printf("\n%-58s | %-12s | %-36s | %-7s | %-13s | %s\n", "figure", "ours", "reference",
              "ratio", "goal", "verdict");
  std::printf("%s\n", std::string(150, '-').c_str());
  for (const Row& row : rows) {
    std::printf("%-58s | %-12s | %-36s | %-7s | %-13s | %s\n", row.figure.c_str(), row.ours.c_str(),
                row.reference.c_str(), row.ratio.c_str(), row.goal.c_str(), row.verdict.c_str());
  }
  bool any_missed = false;
  for (const Row& row : rows) {
    if (row.verdict != "missed") continue;
    if (!any_missed) std::printf("\nMissed:\n");
    any_missed = true;
    std::printf("  %s: %s (goal %s)\n", row.figure.c_str(), row.ours.c_str(), row.goal.c_str());
  }
  return 0;
}
