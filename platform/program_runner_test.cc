/*
 * Checks what AnswerAboutRequest says to help, version and unknown options, and that it gives
 * nullopt where the program is to run. The answer depends on the arguments alone, so the tests
 * call it directly, without a platform or a terminal.
 */
#include "platform/program_runner.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(AnswerAboutRequest, HelpVersionAndUnknownOptionsTheFirstOneCounts) {
  const ProgramAbout about{"kav-edit", "Parameters\n"};
  const AboutAnswer help{"Parameters\n", 0};
  const AboutAnswer version{
      "kav-edit (Kavorite toolkit for RemoteAccess) " + ToolkitVersion() + "\n", 0};
  // The 2 is written out instead of kUnknownOptionExit, so a change of the constant fails here.
  const auto refused = [](const std::string& option) {
    return AboutAnswer{"kav-edit: unknown option " + option + " (see kav-edit --help)\n", 2};
  };
  // Order decides: /L is passed over and the first parameter with an answer counts, so --bogus is
  // refused before --help but not reached after -h. In the last row ESC and BEL each become '?',
  // while the ]0;x between them stays.
  struct Case {
    std::vector<std::string> arguments;
    std::optional<AboutAnswer> answer;
  } cases[] = {
      {{"--help"}, help},
      {{"-h"}, help},
      {{"--version"}, version},
      {{"/L", "--help"}, help},
      {{"--version", "--help"}, version},
      {{"/L", "-h", "--bogus"}, help},
      {{}, std::nullopt},
      {{"?"}, std::nullopt},
      {{"-?"}, std::nullopt},  // the board's usage request
      {{"/L", "/USER"}, std::nullopt},
      {{"/L", "-?"}, std::nullopt},
      {{"--bogus"}, refused("--bogus")},
      {{"-x"}, refused("-x")},
      {{"-"}, refused("-")},
      {{"/L", "--bogus", "--help"}, refused("--bogus")},
      {{"--HELP"}, refused("--HELP")},  // the long options are spelt as shells spell them
      {{"-H"}, refused("-H")},
      {{"-help"}, refused("-help")},
      {{"--\x1b]0;x\x07"}, refused("--?]0;x?")},  // a control code cannot drive the terminal
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnswerAboutRequest(about, c.arguments), c.answer)
        << (c.arguments.empty() ? "(none)" : c.arguments.back());
  }
}

TEST(AnswerAboutRequest, AProgramThatReadsItsOwnOptionsGetsThemButHelpAndVersionAreAnswered) {
  const ProgramAbout about{"kavuser", "Usage: kavuser\n", /*reads_its_own_options=*/true};
  EXPECT_EQ(AnswerAboutRequest(about, {"--users", "/srv/ra", "list", "--json"}), std::nullopt);
  // A lone -- begins with '-' too and would be refused without the flag.
  EXPECT_EQ(AnswerAboutRequest(about, {"show", "--", "1"}), std::nullopt);
  // -h is matched before the flag is looked at, so the program does not get it.
  EXPECT_EQ(AnswerAboutRequest(about, {"list", "-h"}), (AboutAnswer{"Usage: kavuser\n", 0}));
  EXPECT_EQ(AnswerAboutRequest(about, {"--version"})->exit_code, 0);
}

TEST(AnswerAboutRequest, AProgramWithoutAUsageTextNamesItsManualPage) {
  EXPECT_EQ(AnswerAboutRequest(ProgramAbout{"flagedit", ""}, {"--help"}),
            (AboutAnswer{"Usage: flagedit\n\nSee the manual page: man flagedit\n", 0}));
  EXPECT_FALSE(ToolkitVersion().empty());
}

}  // namespace
}  // namespace kav
