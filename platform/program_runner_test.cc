/*
 * Checks AnswerAboutRequest: which argument decides the answer, which spellings count and what
 * --help says without a usage text.
 */
#include "platform/program_runner.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(AnswerAboutRequest, HelpAndVersionWhereverTheyStandTheFirstOneCounts) {
  const ProgramAbout about{"kav-edit", "Parameters\n"};
  const std::string version =
      "kav-edit (Kavorite toolkit for RemoteAccess) " + ToolkitVersion() + "\n";
  struct Case {
    std::vector<std::string> arguments;
    std::optional<std::string> answer;
  } cases[] = {
      {{"--help"}, "Parameters\n"},
      {{"--version"}, version},
      {{"/L", "--help"}, "Parameters\n"},
      {{"--version", "--help"}, version},
      {{}, std::nullopt},
      {{"?"}, std::nullopt},
      {{"/L", "/USER"}, std::nullopt},
      {{"--HELP"}, std::nullopt},  // the long options are spelt as shells spell them
      {{"-help"}, std::nullopt},
  };
  for (const Case& c : cases) {
    // An empty argument list has no first element to print, so the failure message falls back to
    // "(none)".
    EXPECT_EQ(AnswerAboutRequest(about, c.arguments), c.answer)
        << (c.arguments.empty() ? "(none)" : c.arguments[0]);
  }
}

TEST(AnswerAboutRequest, AProgramWithoutAUsageTextNamesItsManualPage) {
  EXPECT_EQ(AnswerAboutRequest(ProgramAbout{"flagedit", ""}, {"--help"}),
            "Usage: flagedit\n\nSee the manual page: man flagedit\n");
  // The #error check asks only that the version is defined; a build that defines it as an empty
  // string is caught here.
  EXPECT_FALSE(ToolkitVersion().empty());
}

}  // namespace
}  // namespace kav
