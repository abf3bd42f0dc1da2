// The figures that measure one feature each. A feature that is not part of
// the build gives an empty function (its row shows "not built").
#pragma once

#include <functional>

#include "bench/figures.h"

namespace kav::bench {

using Measure = std::function<Measured(const Fixtures&, const Settings&)>;

Measure ViewerLineCount();
Measure LogStatistics();
Measure LogGlobalSearch();
Measure UserSearch();
Measure MenuRebuild();
Measure UserScreenWrites();
Measure KavuserListJson();
Measure KavuserCheck();

}  // namespace kav::bench
