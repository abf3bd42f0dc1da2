/*
 * Runs a table of settings through both functions in turn, so that each row fixes the parsed
 * minutes and the minute changes that follow from them.
 */
#include "terminal/local_idle.h"

#include <gtest/gtest.h>

#include "testing/fakes.h"

namespace kav {
namespace {

TEST(LocalIdleTest, TheSettingIsAWholeNumberOfMinutesElseALocalRunNeverEndsIdle) {
  // A nullopt value leaves the variable unset, which is a different case from one set to an empty
  // text. 99999 and 100000 stand on the two sides of the five-character limit.
  struct Case {
    std::optional<std::string> value;
    std::optional<int> minutes;
    int minute_changes;
  } cases[] = {
      {std::nullopt, std::nullopt, 0},
      {"", std::nullopt, 0},
      {"1", 1, 2},
      {"0", 0, 0},
      {"00", 0, 0},
      {"5", 5, 6},
      {"99999", 99999, 100000},
      {"100000", std::nullopt, 0},
      {"-1", std::nullopt, 0},
      {"5m", std::nullopt, 0},
      {" 5", std::nullopt, 0},
      {"abc", std::nullopt, 0},
  };
  for (const Case& c : cases) {
    // Made anew for each row, so no setting reaches the next.
    testing::FakeEnvironment environment;
    if (c.value) environment.Set(kLocalIdleVariable, *c.value);
    const std::optional<int> minutes = LocalIdleMinutesFrom(environment);
    EXPECT_EQ(minutes, c.minutes) << c.value.value_or("(unset)");
    EXPECT_EQ(IdleMinuteChanges(minutes), c.minute_changes) << c.value.value_or("(unset)");
  }
}

}  // namespace
}  // namespace kav
