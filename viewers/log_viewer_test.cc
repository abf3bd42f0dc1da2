// The board log viewer as the caller and the sysop see it: each screen of
// its blocks, pauses, searches and statistics line by line, the colours at
// their rows and columns, the activity log, and the endings.
#include "viewers/log_viewer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/ending.h"
#include "platform/file_layer.h"
#include "platform/screen.h"
#include "testing/config_file.h"
#include "testing/fault_hooks.h"
#include "testing/screen_rig.h"
#include "testing/session.h"
#include "testing/transcript.h"

namespace kav {
namespace {

using testing::EndingOf;
using testing::RowAt;
using testing::ScreenRig;
using testing::TestBoard;
using testing::Transcript;
using testing::TranscriptPage;

using Lines = std::vector<std::string>;

// Takes the left list by value and appends to that copy, so the shared constants are never
// changed. The tests build their expected pages with it, as kTitle + Lines{...}, because
// std::vector has no + of its own.
Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The rule is 25 CP437 line characters, the length of the title above it. With the empty third
// line these take rows 1 to 3, so a listing starts at row 4, which the row checks below count on.
const Lines kTitle = {"Log Viewer - Orvel Dansky", std::string(25, '\xC4'), ""};
const std::string kPrompt = "[N]ext [G]oto [I]nfo [S]earch [Q]uit ->";
const std::string kSearchMode = "Search Mode: [N]ame [G]lobal [A]bort ->";

// Both ends are included: Named("A", 18, 20) gives A18, A19 and A20. The numbers show in a failure
// at which line a page started or stopped.
Lines Named(const std::string& stem, int from, int to) {
  Lines lines;
  for (int i = from; i <= to; ++i) lines.push_back(stem + std::to_string(i));
  return lines;
}

// Each test gets its own board with the configuration already written, but no log: a test calls
// WriteLog before it runs the viewer on one. The leading :: of the base is needed, since inside
// kav the name testing means kav::testing.
class LogViewerTest : public ::testing::Test {
 protected:
  LogViewerTest() { WriteConfig("C:\\RA\\", "RA.LOG"); }

  // Starts from the standard test configuration each time, so a second call replaces the
  // constructor's and differs from it only in these two fields. The call below needs its testing::
  // because this method hides the free function of the same name.
  void WriteConfig(const std::string& directory, const std::string& log_name) {
    ConfigRecord config = testing::TestConfig();
    config.MainPath = directory;
    config.RaLogName = log_name;
    testing::WriteConfig(board_, config);
  }
  // The path is fixed to the log that the constructor configures. A later WriteConfig with another
  // folder or name does not move it, which is how the missing-log cases come to miss it.
  void WriteLog(const Lines& lines) { board_.Write("drive_c/RA/RA.LOG", JoinDosLines(lines)); }

  // Each step is what the caller types at one wait.
  static void Type(ScreenRig& rig, const Lines& steps) {
    // A step may hold several keys: a single letter answers a one-key prompt, while a text entry
    // brings its own \r, as in "JOHN\r".
    for (const std::string& step : steps) rig.session.script().Caller(step);
  }
  // Runs the viewer to its return (-1) or to the end of the run.
  static int View(ScreenRig& rig) {
    // Any other result is the exit code of an ending, so a run that ends over a missing log gives
    // 0, which must not be taken for a return.
    return EndingOf([&] { BoardLogViewer(rig.context); });
  }

  // Lives for the whole test, so the tests that build one ScreenRig per case run them all over the
  // same files.
  TestBoard board_;
};

// Two heading lines, a first block, a second, and a last block that ends
// with the log.
const Lines kSmallLog = {"HEADER", "======", "a1", "a2", "", "b1", "", "c1"};

// Seventeen lines fill rows 4 to 20, row 21 stays empty and the pause stands at row 22. The
// block's other three lines and its closing empty line follow at rows 4 to 7 of the next screen,
// with the prompt at row 8.
TEST_F(LogViewerTest, FirstBlockLongerThanAPagePausesBeforeItsEighteenthLine) {
  WriteLog(Lines{"RemoteAccess log", "================"} + Named("A", 1, 20) + Lines{"", "B1"});
  ScreenRig rig(board_, /*door=*/true);
  const Screen& caller = rig.session.caller();
  rig.session.script()
      .Then([&] {
        // The caller's screen and the local one must show the same text in the same colours.
        for (const Screen* screen : {&caller, &rig.session.local()}) {
          EXPECT_EQ(RowAt(*screen, 1), kTitle[0]);
          EXPECT_EQ(Foreground(screen->At(1, 1).attr), kLightRed);
          EXPECT_EQ(RowAt(*screen, 2), kTitle[1]);
          EXPECT_EQ(Foreground(screen->At(2, 1).attr), kWhite);
          EXPECT_EQ(RowAt(*screen, 4), "A1");
          EXPECT_EQ(Foreground(screen->At(4, 1).attr), kWhite);
          EXPECT_EQ(RowAt(*screen, 20), "A17");
          EXPECT_EQ(RowAt(*screen, 21), "");
          EXPECT_EQ(RowAt(*screen, 22), "Press Any Key For More");
          // Plain cyan after bright white: the bold stays, so it shows light.
          EXPECT_EQ(Foreground(screen->At(22, 1).attr), kLightCyan);
        }
      })
      .Caller("x")
      .Then([&] {
        EXPECT_EQ(RowAt(caller, 1), kTitle[0]) << "the pause clears and draws the title";
        EXPECT_EQ(RowAt(caller, 4), "A18");
        EXPECT_EQ(RowAt(caller, 7), "");
        EXPECT_EQ(RowAt(caller, 8), kPrompt);
        // "[N]ext": the brackets bright cyan, the key bright white, the rest yellow.
        EXPECT_EQ(Foreground(caller.At(8, 1).attr), kLightCyan);
        EXPECT_EQ(Foreground(caller.At(8, 2).attr), kWhite);
        EXPECT_EQ(Foreground(caller.At(8, 3).attr), kLightCyan);
        EXPECT_EQ(Foreground(caller.At(8, 4).attr), kYellow);
        // Column 39 is the > that ends the 39-character prompt; the arrow is white again after the
        // yellow letters.
        EXPECT_EQ(Foreground(caller.At(8, 39).attr), kWhite);
      })
      .Caller("q");
  EXPECT_EQ(View(rig), -1);
  const std::string& sent = rig.session.link().sent();
  // The transcript is split where the screen is cleared: page 1 is the opening notice, page 2 the
  // first block, and this pause begins page 3.
  EXPECT_EQ(TranscriptPage(sent, 1), (Lines{"Reading Log ..."}));
  // The key of the pause is echoed at row 24 (the flag that stops it is set
  // by the command loop), then cleared away.
  EXPECT_EQ(TranscriptPage(sent, 2),
            (kTitle + Named("A", 1, 17) + Lines{"", "Press Any Key For MoreX"}));
  EXPECT_EQ(TranscriptPage(sent, 3), (kTitle + Named("A", 18, 20) + Lines{"", kPrompt}));
}

// The pages of a block: the first holds 17 lines, each later one 18 (the
// empty line that ends the block counts), and a pause stands only where a
// line follows it.
TEST_F(LogViewerTest, ABlockPausesOnlyBetweenPagesThatHoldLines) {
  // Counting the closing empty line, 16 lines make 17 and just fill the first page. With 17 the
  // empty line is the eighteenth and needs a second page; 34 fill two pages exactly (17 + 18), and
  // 35 push the empty line to a third. 53 are 17 + 18 + 18, so the empty line stands alone after
  // the third pause.
  const struct {
    int lines;  // the block's named lines; its empty line follows
    int pauses;
  } cases[] = {{16, 0}, {17, 1}, {34, 1}, {35, 2}, {53, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    WriteLog(Lines{"RemoteAccess log", "================"} + Named("A", 1, c.lines) +
             Lines{"", "B1"});
    ScreenRig rig(board_, /*door=*/true);
    // A key too many would go unnoticed, since the command prompt ignores a letter it does not
    // know. That is why the pauses are also counted in what was sent.
    for (int i = 0; i < c.pauses; ++i) rig.session.script().Caller("x");
    rig.session.script().Caller("q");
    EXPECT_EQ(View(rig), -1);
    const std::string& sent = rig.session.link().sent();
    int pauses = 0;
    // The ++at steps past the start of the hit just counted; without it find would return the same
    // place forever.
    for (size_t at = 0; (at = sent.find("Press Any Key For More", at)) != std::string::npos; ++at) {
      ++pauses;
    }
    EXPECT_EQ(pauses, c.pauses);
    // Page 1 is the opening notice and page 2 the first page of the block, and each pause moves
    // the last page one on: 3 pauses end on page 5.
    const Lines last_page = TranscriptPage(sent, c.pauses + 2);
    // Leaves the test before size() - 2 could wrap below zero on a page that is too short.
    ASSERT_GE(last_page.size(), 2u);
    EXPECT_EQ(last_page[last_page.size() - 2], "") << "the block's empty line ends the listing";
    EXPECT_EQ(last_page.back(), kPrompt);
  }
}

TEST_F(LogViewerTest, NextWalksTheBlocksAndWrapsToTheTop) {
  WriteLog(kSmallLog);
  ScreenRig rig(board_, /*door=*/true);
  // The first n lists b1, z draws nothing, the next n lists c1, and the last n finds the end of
  // the log and starts over. So the four keys before q give only pages 3, 4 and 5.
  Type(rig, {"n", "z", "n", "n", "q"});
  EXPECT_EQ(View(rig), -1);
  const std::string& sent = rig.session.link().sent();
  EXPECT_EQ(TranscriptPage(sent, 2), (kTitle + Lines{"a1", "a2", "", kPrompt}));
  EXPECT_EQ(TranscriptPage(sent, 3), (kTitle + Lines{"b1", "", kPrompt})) << "z is ignored";
  // No empty line follows c1: this block is ended by the end of the log and not by a line.
  EXPECT_EQ(TranscriptPage(sent, 4), (kTitle + Lines{"c1", kPrompt}));
  // The notice and the first block share a page, and the two heading lines are passed over again
  // as they were at the opening.
  EXPECT_EQ(TranscriptPage(sent, 5),
            (kTitle + Lines{"End Of File - Reseting To Top", "a1", "a2", "", kPrompt}));
  EXPECT_EQ(TranscriptPage(sent, 6), (Lines{})) << "Q clears nothing";
}

TEST_F(LogViewerTest, GotoListsFromTheLineAfterIt) {
  WriteLog(kSmallLog);  // 8 lines
  struct Case {
    const char* entry;
    Lines listing;  // the screen after "Advancing ...", or the refusal's lines
    bool valid;
  } cases[] = {
      {"1", kTitle + Lines{"======", "a1", "a2", "", kPrompt}, true},
      {"5", kTitle + Lines{"b1", "", kPrompt}, true},
      {"7", kTitle + Lines{"c1", kPrompt}, true},
      {"8", kTitle + Lines{"", kPrompt}, true},
      {" 2 ", kTitle + Lines{"a1", "a2", "", kPrompt}, true},
      {"0", {}, false},
      {"9", {}, false},
      {"abc", {}, false},
      {"-1", {}, false},
      {"", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    ScreenRig rig(board_, /*door=*/true);
    // The lone \r serves both outcomes: after a refusal it answers "Press Enter To Continue ...",
    // and after a listing the command prompt ignores it.
    Type(rig, {"g", std::string(c.entry) + "\r", "\r", "q"});
    EXPECT_EQ(View(rig), -1);
    const std::string& sent = rig.session.link().sent();
    const std::string asked = std::string("Go to what line? : ") + c.entry;
    // A valid entry clears the screen after "Advancing ...", so the listing has a page of its own.
    // A refusal stays on the page of the question, and the prompt comes back there.
    if (c.valid) {
      EXPECT_EQ(TranscriptPage(sent, 3), (kTitle + Lines{asked, "Advancing ..."}));
      EXPECT_EQ(TranscriptPage(sent, 4), c.listing);
    } else {
      EXPECT_EQ(TranscriptPage(sent, 3),
                (kTitle + Lines{asked, "Invalid Number! Numbers range from 1 - 8", "",
                                "Press Enter To Continue ...", kPrompt}));
    }
  }
  // The listing moves the log: Next goes on after it.
  ScreenRig rig(board_, /*door=*/true);
  Type(rig, {"g", "1\r", "n", "q"});
  EXPECT_EQ(View(rig), -1);
  EXPECT_EQ(TranscriptPage(rig.session.link().sent(), 5), (kTitle + Lines{"b1", "", kPrompt}));
  EXPECT_NE(board_.Log().find(" : Log Viewer: Go To Line\r\n"), std::string::npos);
}

// Matching takes either case and counts a line once for each kind it shows: the line with three
// uploads adds one, and the GAME.ZIP line adds to both uploads and hang ups. The plain EMSI
// session counts as IEMSI too, so that total is 2.
TEST_F(LogViewerTest, StatisticsCountEachKindOnceALine) {
  WriteLog({"HEADER", "", ": Sysop entered DOS shell", ": Sysop returned from dos shell",
            "# Upload GAME.ZIP - lost carrier", "# Download A.ZIP", "# download b.zip",
            ": Questionnaire NEWUSER.Q-A executed", "* EMSI session with 1:234/5",
            "* IEMSI session", "upload upload UPLOAD", "", "b1"});
  ScreenRig rig(board_, /*door=*/true);
  const Screen& caller = rig.session.caller();
  rig.session.script()
      .Caller("i")
      .Then([&] {
        for (const Screen* screen : {&caller, &rig.session.local()}) {
          EXPECT_EQ(RowAt(*screen, 4), "Total DOS Shells              : 2");
          EXPECT_EQ(Foreground(screen->At(4, 1).attr), kLightRed);
          // The labels are padded to 30 columns, the length of the longest one with its space, so
          // the colon stands at column 31 and the number starts at column 33.
          EXPECT_EQ(Foreground(screen->At(4, 31).attr), kWhite);
          EXPECT_EQ(Foreground(screen->At(4, 33).attr), kYellow);
          EXPECT_EQ(RowAt(*screen, 5), "Total Hang Ups                : 1");
          EXPECT_EQ(RowAt(*screen, 6), "Total Downloads               : 2");
          EXPECT_EQ(RowAt(*screen, 7), "Total Uploads                 : 2");
          EXPECT_EQ(RowAt(*screen, 8), "Total Questionnaires Executed : 1");
          EXPECT_EQ(RowAt(*screen, 9), "Total IEMSI Sessions          : 2");
          EXPECT_EQ(RowAt(*screen, 11), "Press Enter To Continue ...");
        }
      })
      .Caller("\r")
      .Caller("n")
      .Caller("q");
  EXPECT_EQ(View(rig), -1);
  const std::string& sent = rig.session.link().sent();
  // Looked for in the raw bytes because the transcript holds only text. Code 5 makes the words
  // blink, and the reset before the dots keeps those steady.
  EXPECT_NE(sent.find("\x1B[0m\x1B[37;5;1mReading Log File \x1B[0m\x1B[37;1m..."),
            std::string::npos);
  // Counting runs over the whole log, and the viewing then starts over: Next does not go on with
  // b1, the block after the one that was on the screen.
  EXPECT_EQ(
      TranscriptPage(sent, 5),
      (kTitle + Lines{": Sysop entered DOS shell", ": Sysop returned from dos shell",
                      "# Upload GAME.ZIP - lost carrier", "# Download A.ZIP", "# download b.zip",
                      ": Questionnaire NEWUSER.Q-A executed", "* EMSI session with 1:234/5",
                      "* IEMSI session", "upload upload UPLOAD", "", kPrompt}))
      << "Next after the statistics shows the first block again";
  EXPECT_NE(board_.Log().find(" : Log Viewer: Information\r\n"), std::string::npos);
}

// 70000 is above 65535, the most an unsigned 16-bit count can hold; cut to 16 bits it would show
// as 4464. The four lines in front make the log 70004 lines long, so the Goto entries take line
// numbers past that range too.
TEST_F(LogViewerTest, StatisticsCountPastSixteenBits) {
  Lines log = {"HEADER", "", "first block", ""};
  for (int i = 0; i < 70000; ++i) log.push_back("+ 10:00 Sysop entered DOS shell");
  WriteLog(log);
  ScreenRig rig(board_, /*door=*/true);
  rig.session.script()
      .Caller("i")
      .Then([&] {
        EXPECT_EQ(RowAt(rig.session.caller(), 4), "Total DOS Shells              : 70000");
        EXPECT_EQ(RowAt(rig.session.caller(), 5), "Total Hang Ups                : 0");
      })
      .Caller("\r")
      .Caller("g")
      .Caller("70004\r")
      .Then([&] {
        EXPECT_EQ(RowAt(rig.session.caller(), 4), "") << "past the last line: one empty line";
        EXPECT_EQ(RowAt(rig.session.caller(), 5), kPrompt);
      })
      .Caller("g")
      .Caller("70003\r")
      .Then([&] { EXPECT_EQ(RowAt(rig.session.caller(), 4), "+ 10:00 Sysop entered DOS shell"); })
      .Caller("q");
  EXPECT_EQ(View(rig), -1);
}

// The log of the name search: two calls of John Smith, the second logged on
// twice without going off line, and his name in a line that is no log-on.
const Lines kCallsLog = {
    "HEADER",
    "",
    "+ 10:00 Connect 2400",
    "+ 10:00 John Smith on-line at 2400 baud",
    ": 10:01 Calling from Springfield",
    "+ 10:09 User off-line",
    "",
    "+ 11:00 Connect 9600",
    "+ 11:00 JOHN SMITH on-line at 9600 baud",
    ": 11:01 Calling from Springfield",
    "+ 11:05 john smith on-line at 9600 baud",
    ": 11:06 Read 3 messages",
    "! 11:09 Lost carrier",
    "",
    ": 12:00 Mail from John Smith",
};

// The search starts at the log's top, although the first block has been shown already. A listing
// runs from the line before the log-on until the user goes off line or the next log-on comes. The
// log's last line holds the name but is no log-on, so the second y meets the end of the log.
TEST_F(LogViewerTest, NameSearchListsEachLogOnFromTheLineBefore) {
  WriteLog(kCallsLog);
  ScreenRig rig(board_, /*door=*/true);
  // The x at the search mode prompt and the z at the continue question are ignored, and the
  // question still stands for the next key. The \r answers the pause at the end of the log, and
  // the n after it shows where the reader was left.
  Type(rig, {"s", "x", "n", "john smith\r", "z", "y", "y", "\r", "n", "q"});
  EXPECT_EQ(View(rig), -1);
  const std::string& sent = rig.session.link().sent();
  EXPECT_EQ(TranscriptPage(sent, 3), (Lines{"Log Search Mode", "", kSearchMode,
                                            "Search String: john smith", "Searching ..."}));
  EXPECT_EQ(TranscriptPage(sent, 4),
            (Lines{"+ 10:00 Connect 2400", "+ 10:00 John Smith on-line at 2400 baud",
                   ": 10:01 Calling from Springfield", "+ 10:09 User off-line", "",
                   "Continue Search? (Y/N)"}));
  // The second log-on ends the listing and is not found again.
  EXPECT_EQ(TranscriptPage(sent, 5),
            (Lines{"+ 11:00 Connect 9600", "+ 11:00 JOHN SMITH on-line at 9600 baud",
                   ": 11:01 Calling from Springfield", "+ 11:05 john smith on-line at 9600 baud",
                   "", "Continue Search? (Y/N)", "End Of File ...", "",
                   "Press Enter To Continue ...", kPrompt}));
  // The end of the search went back to the first block.
  EXPECT_EQ(
      TranscriptPage(sent, 6),
      (kTitle + Lines{"+ 10:00 Connect 2400", "+ 10:00 John Smith on-line at 2400 baud",
                      ": 10:01 Calling from Springfield", "+ 10:09 User off-line", "", kPrompt}));
  EXPECT_NE(board_.Log().find(" : Log Viewer: Search Mode Entered\r\n"), std::string::npos);
}

TEST_F(LogViewerTest, NameSearchStoppedLeavesTheLogWhereTheListingStopped) {
  WriteLog(kCallsLog);
  ScreenRig rig(board_, /*door=*/true);
  Type(rig, {"s", "n", "JOHN\r", "n", "n", "q"});
  EXPECT_EQ(View(rig), -1);
  const std::string& sent = rig.session.link().sent();
  EXPECT_EQ(TranscriptPage(sent, 4),
            (Lines{"+ 10:00 Connect 2400", "+ 10:00 John Smith on-line at 2400 baud",
                   ": 10:01 Calling from Springfield", "+ 10:09 User off-line", "",
                   "Continue Search? (Y/N)", kPrompt}));
  EXPECT_EQ(TranscriptPage(sent, 5), (kTitle + Lines{"", kPrompt}));
}

// The text stands in the 12:00 line, but that is no log-on line, so the search passes it and
// reaches the end of the log without a hit.
TEST_F(LogViewerTest, NameSearchOnlyCountsLogOnLines) {
  WriteLog(kCallsLog);
  ScreenRig rig(board_, /*door=*/true);
  Type(rig, {"s", "n", "mail from\r", "\r", "q"});
  EXPECT_EQ(View(rig), -1);
  EXPECT_EQ(TranscriptPage(rig.session.link().sent(), 3),
            (Lines{"Log Search Mode", "", kSearchMode, "Search String: mail from", "Searching ...",
                   "End Of File ...", "", "Press Enter To Continue ...", kPrompt}));
}

// The hit is one of the two lines that the first block leaves out as heading, so this also shows
// that the search looks at those. With no line before it, an empty one takes that place.
TEST_F(LogViewerTest, NameSearchHitOnTheFirstLineHasAnEmptyLineBefore) {
  WriteLog({"Ann Lee on-line at 2400", "User off-line"});
  ScreenRig rig(board_, /*door=*/true);
  Type(rig, {"s", "n", "ann\r", "n", "q"});
  EXPECT_EQ(View(rig), -1);
  EXPECT_EQ(TranscriptPage(rig.session.link().sent(), 4),
            (Lines{"", "Ann Lee on-line at 2400", "User off-line", "", "Continue Search? (Y/N)",
                   kPrompt}));
}

TEST_F(LogViewerTest, NameSearchPausesEverySixteenLinesWithoutClearing) {
  Lines log = {"HEADER", "", "first block", "", "before", "Ann Lee on-line at 2400"};
  // Twenty lines leave six after the pause, the closing off-line line included, which are too few
  // for a second one.
  for (int i = 1; i <= 20; ++i) log.push_back("line " + std::to_string(i));
  log.push_back("User off-line");
  WriteLog(log);
  ScreenRig rig(board_, /*door=*/true);
  Type(rig, {"s", "n", "ann lee\r", " ", "n", "q"});
  EXPECT_EQ(View(rig), -1);
  EXPECT_EQ(TranscriptPage(rig.session.link().sent(), 4),
            (Lines{"before", "Ann Lee on-line at 2400"} + Named("line ", 1, 15) +
             Lines{"", "Press Any Key For More"} + Named("line ", 16, 20) +
             Lines{"User off-line", "", "Continue Search? (Y/N)", kPrompt}));
}

// Two heading lines, then blocks; "alpha" in the first block, twice in the
// second, once in the third.
const Lines kAlphaLog = {"HEADER",   "======",   "a1 alpha", "a2",       "", "b1",
                         "b2 alpha", "b3 alpha", "",         "c1 alpha", ""};

// A full record is the block around the hit, from the line after the previous empty line, or from
// the log's top, to the empty line that ends it. The search goes on from where the reader then
// stands: after a full record that is the end of the block, otherwise the line after the hit.
TEST_F(LogViewerTest, GlobalSearchShowsTheFullRecordAndGoesOnAfterIt) {
  WriteLog(kAlphaLog);
  const Lines ask = {"", "Do you wish to see the full record? (Y/N)"};
  const Lines end = {"End Of File ...", "", "Press Enter To Continue ...", kPrompt};
  struct Case {
    const char* what;
    // The answers go in pairs, one for each hit: full record, then continue. Outside the pairs are
    // the x, which the first question ignores, and the \r that answers the end of the log.
    Lines answers;
    std::vector<Lines> pages;  // from the first hit on
  } cases[] = {
      {"full records; going on after the last line shown skips b3",
       {"x", "y", "y", "y", "y", "n", "y", "\r"},
       {Lines{"a1 alpha"} + ask +
            Lines{"Re-Positioning ...", "HEADER", "======", "a1 alpha", "a2", "",
                  "Continue Search? (Y/N)"},
        Lines{"b2 alpha"} + ask +
            Lines{"Re-Positioning ...", "b1", "b2 alpha", "b3 alpha", "", "Continue Search? (Y/N)"},
        Lines{"c1 alpha"} + ask + Lines{"Continue Search? (Y/N)"} + end}},
      {"no full record: b3 is the next hit, in b1's block",
       {"n", "y", "n", "y", "y", "y", "n", "n"},
       {Lines{"a1 alpha"} + ask + Lines{"Continue Search? (Y/N)"},
        Lines{"b2 alpha"} + ask + Lines{"Continue Search? (Y/N)"},
        Lines{"b3 alpha"} + ask +
            Lines{"Re-Positioning ...", "b1", "b2 alpha", "b3 alpha", "", "Continue Search? (Y/N)"},
        Lines{"c1 alpha"} + ask + Lines{"Continue Search? (Y/N)", kPrompt}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenRig rig(board_, /*door=*/true);
    // The text is typed in capitals while the log has it in small letters, so the hits here also
    // depend on matching in either case.
    Type(rig, Lines{"s", "g", "ALPHA\r"} + c.answers + Lines{"q"});
    EXPECT_EQ(View(rig), -1);
    const std::string& sent = rig.session.link().sent();
    EXPECT_EQ(TranscriptPage(sent, 3),
              (Lines{"Log Search Mode", "", kSearchMode, "Search String: ALPHA", "Searching ..."}));
    // Page 3 is the search screen and each hit begins a new page, so hit i, counted from 0, is on
    // page 4 + i.
    for (size_t i = 0; i < c.pages.size(); ++i) {
      EXPECT_EQ(TranscriptPage(sent, 4 + static_cast<int>(i)), c.pages[i]) << "hit " << i + 1;
    }
  }
}

TEST_F(LogViewerTest, SearchModeAbortAndEmptyTextReturn) {
  WriteLog(kSmallLog);
  ScreenRig rig(board_, /*door=*/true);
  // The first s is left with a, the second by an empty text. Two n then list b1 and c1, which
  // brings the reader to the end of the log for the last try, with k.
  Type(rig, {"s", "a", "s", "g", "\r", "n", "n", "s", "k", "q"});
  EXPECT_EQ(View(rig), -1);
  // Taken as one list and not by pages, since these returns clear nothing and the test asks only
  // whether the joined lines occur.
  const Lines all = Transcript(rig.session.link().sent());
  // Each return writes the command prompt right behind what stood there.
  EXPECT_NE(std::find(all.begin(), all.end(), kSearchMode + kPrompt), all.end());
  EXPECT_NE(std::find(all.begin(), all.end(), "Search String: " + kPrompt), all.end());
  // At the end of the log (after c1) any key leaves the search mode.
  EXPECT_EQ(all.back(), kSearchMode + kPrompt);
}

// A folder without its closing backslash gets one, and an empty folder becomes the root. The name
// is shown as configured but stands in capitals in the ending's reason, so ra.log is explained as
// RA.LOG. An empty name leaves just the folder on the screen.
TEST_F(LogViewerTest, MissingLogIsReportedAndEndsTheRun) {
  struct Case {
    std::string directory;
    std::string name;
    std::string shown;
    std::string explained;  // the file, in the ending's reason
    std::string note;       // the note's first sentence
    std::string how;        // and how to mend it
  } cases[] = {
      {"C:\\RA\\", "NOLOG.LOG", "C:\\RA\\NOLOG.LOG", "NOLOG.LOG",
       "NOLOG.LOG is not in C:\\RA\\, the folder that line 5 of KAV-EDIT.CFG (MainPath",
       "Line 29 of KAV-EDIT.CFG names the board log"},
      {"C:\\RA", "NOLOG.LOG", "C:\\RA\\NOLOG.LOG", "NOLOG.LOG",
       "NOLOG.LOG is not in C:\\RA\\, the folder that line 5 of KAV-EDIT.CFG (MainPath",
       "Line 29 of KAV-EDIT.CFG names the board log"},
      // The root of the current drive.
      {"", "ra.log", "\\ra.log", "RA.LOG",
       "RA.LOG is not in \\, the folder that line 5 of KAV-EDIT.CFG (MainPath",
       "Line 29 of KAV-EDIT.CFG names the board log"},
      // A new KAV-EDIT.CFG: no name to look for in any folder.
      {"C:\\RA\\", "", "C:\\RA\\", "The board log",
       "KAV-EDIT.CFG names no board log: its line 29 (RaLogName) is empty, as in a new "
       "KAV-EDIT.CFG.",
       "Name the log the board writes in the folder of line 5 (RA.LOG) with kav-edit /C (item R) "
       "or with kavsetup."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // A log stands at C:\RA\RA.LOG in every case, so the error must come from the configured
    // folder and name and not from a bare disk.
    WriteLog(kSmallLog);
    WriteConfig(c.directory, c.name);
    board_.Write(testing::UnlockedMarkerPath(), "");
    ScreenRig rig(board_, /*door=*/true);
    rig.session.script().Then([&] {
      for (const Screen* screen : {&rig.session.caller(), &rig.session.local()}) {
        EXPECT_EQ(RowAt(*screen, 1), "Log Viewer ERROR:");
        EXPECT_EQ(RowAt(*screen, 2), c.shown + " doesn't exist!");
        EXPECT_EQ(RowAt(*screen, 4), "Press Enter To Continue ...");
      }
    });
    rig.session.script().Caller("\r");
    // View would give only the exit code; here the ending itself is kept, because its reason and
    // note are checked too.
    const std::optional<ProgramEnding> ending =
        testing::EndingThrownBy([&] { BoardLogViewer(rig.context); });
    // Leaves the test if no ending came, since the lines below read through the optional.
    ASSERT_TRUE(ending.has_value());
    EXPECT_EQ(ending->exit_code(), 0);
    EXPECT_EQ(ending->reason(), c.explained + " missing");
    // rfind with position 0 can match only at the very start, so this asks whether the note begins
    // with the text.
    EXPECT_EQ(ending->note().rfind("kav-edit: " + c.note, 0), 0u) << ending->note();
    EXPECT_NE(ending->note().find(c.how), std::string::npos) << ending->note();
    // The nameless log is called "The board log" in the reason, and that label must not end up
    // behind "holds no" in the note, where a file's name would fit.
    EXPECT_EQ(ending->note().find("holds no The"), std::string::npos) << ending->note();
    EXPECT_NE(board_.Log().find(" : Log Viewer Error: " + c.shown + " doesn't exist!\r\n"),
              std::string::npos);
  }
}

TEST_F(LogViewerTest, AShortConfigurationReadsItsMissingLinesAsEmpty) {
  board_.Write("system/KAV-EDIT.CFG", "Sysop Sam\r\n\r\n\r\nC:\\RA\\\r\nC:\\RA\\\r\n");
  WriteLog(kSmallLog);
  ScreenRig rig(board_, /*door=*/true);
  rig.session.script().Caller("\r");
  EXPECT_EQ(View(rig), 0);
  EXPECT_NE(board_.Log().find(" : Log Viewer Error: C:\\RA\\ doesn't exist!\r\n"),
            std::string::npos);
}

TEST_F(LogViewerTest, AFailedReadOfTheLogIsARunTimeError) {
  WriteLog(kSmallLog);
  // 0 makes the first read of the log fail, and 3 puts the failure at a later one; both must end
  // the run with the same report.
  for (int reads_before : {0, 3}) {
    ScreenRig rig(board_, /*door=*/true);
    rig.session.files().set_fault_hook(testing::FailNthRead("RA.LOG", reads_before, EIO));
    Type(rig, {"i", "\r", "g", "8\r", "n", "q"});
    // Stays empty when no ending is thrown, so a viewer that swallowed the error would fail the
    // comparison below.
    std::string report;
    try {
      BoardLogViewer(rig.context);
    } catch (const ProgramEnding& ending) {
      // The exit code is the system's own error number, the same 5 that the report shows.
      EXPECT_EQ(ending.exit_code(), EIO);
      report = ending.report();
    }
    EXPECT_EQ(report, "Runtime error 5 at read C:\\RA\\RA.LOG") << reads_before;
  }
}

// The marker is there before the run and must be gone after Q. A log without lines still gives a
// first block, so the prompt is reached and no error is shown.
TEST_F(LogViewerTest, QuitEndsTheUnlockedStateAndTheNoEchoFlag) {
  WriteLog({});  // an empty log: one empty line, the first block
  board_.Write(testing::UnlockedMarkerPath(), "");
  ScreenRig rig(board_, /*door=*/true);
  Type(rig, {"q"});
  EXPECT_EQ(View(rig), -1);
  EXPECT_FALSE(board_.Has(testing::UnlockedMarkerPath()));
  // The command loop sets this flag to stop the echo of keys; left set, it would outlast the
  // viewer and silence the prompts that come after it.
  EXPECT_FALSE(rig.terminal.state().no_echo);
  EXPECT_EQ(TranscriptPage(rig.session.link().sent(), 2), (kTitle + Lines{"", kPrompt}));
}

}  // namespace
}  // namespace kav
