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
// The 1000-line menu, or (big) the one of 100 000 lines.
Measure MenuRebuild(bool big);
Measure KavsetupBigConfig();
Measure UserScreenWrites();
Measure KeyEchoAtTheConsole();
Measure KeyEchoFromTheCaller();
Measure KavuserListJson();
Measure KavuserCheck();
Measure KavuserBulkChange();
Measure KavuserImportOfAnExport();

}  // namespace kav::bench
