// The figures of the benchmark run: each one a measurement of ours, the
// reference a sysop would use instead, and the goal. A figure whose feature
// is not part of the build has no measurement and shows as "not built".
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bench/fixtures.h"
#include "bench/process_timing.h"

namespace kav::bench {

struct Settings {
  std::string kav_edit;  // the built program
  std::string kavsetup;  // the built companion
  std::string kavuser;   // the built kavuser
  int runs = 3;
  int idle_seconds = 60;
};

enum class Goal {
  kRatioAtMost,  // ours / reference <= limit
  kAtMost,       // ours <= limit (in the figure's unit)
  kReport,       // measured and shown
};

struct Measured {
  double ours = 0;
  std::optional<double> reference;
  // Peak memory of our run(s), KiB; 0 when not taken.
  long peak_kb = 0;
};

struct Figure {
  std::string name;
  std::string reference_name;
  std::string unit;
  Goal goal;
  double limit;
  // Empty: not built.
  std::function<Measured(const Fixtures&, const Settings&)> measure;
};

std::vector<Figure> AllFigures();

}  // namespace kav::bench
