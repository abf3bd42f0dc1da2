// The text file viewer as the caller and the sysop see it: every line of
// the pages and prompts in the order they come, the colours at their rows
// and columns, the activity log, the users-unlocked marker, and files of
// any size and any bytes.
#include "viewers/text_viewer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/ending.h"
#include "platform/file_layer.h"
#include "platform/screen.h"
#include "testing/fault_hooks.h"
#include "testing/open_descriptors.h"
#include "testing/screen_rig.h"
#include "testing/session.h"
#include "testing/transcript.h"

namespace kav {
namespace {

using testing::EndingOf;
using testing::RowAt;
using testing::ScreenRig;
using testing::TestBoard;
using testing::TextAt;
using testing::TranscriptPage;

using Lines = std::vector<std::string>;

// Every line ends in CR LF, the last one too, and NumberedText(20) must still count as 20 lines,
// not 21.
std::string NumberedText(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "Line " + std::to_string(i) + "\r\n";
  return text;
}

Lines Numbered(int from, int to) {
  Lines lines;
  for (int i = from; i <= to; ++i) lines.push_back("Line " + std::to_string(i));
  return lines;
}

Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The text of WriteMorePrompt without its colours; it must change together with the string there.
std::string Prompt(int64_t current, int64_t total) {
  return "Lines Read: [" + std::to_string(current) + "/" + std::to_string(total) +
         "] More? [Y/n/f/s/g/c/=/?]";
}

// ShowFile writes a line end before the message while the cursor is already at the start of a
// line, hence the leading empty entry.
const Lines kEndOfFile = {"", "End Of File ...", "", "Press Enter To Continue ..."};

// The first row on which `text` stands, or 0.
int RowOf(const Screen& screen, const std::string& text) {
  // Rows count from 1, which leaves 0 free to mean that the text is nowhere.
  for (int row = 1; row <= Screen::kRows; ++row) {
    if (screen.RowText(row).find(text) != std::string::npos) return row;
  }
  return 0;
}

class TextViewerTest : public ::testing::Test {
 protected:
  // Each step is what the caller types at one wait: a key, or a whole entry
  // ended by Enter.
  void Type(ScreenRig& rig, const Lines& steps) {
    for (const std::string& step : steps) {
      if (rig.run.local_mode) {
        rig.session.script().Local(step);
      } else {
        rig.session.script().Caller(step);
      }
    }
  }
  // Runs the viewer to its return.
  void View(ScreenRig& rig) {
    EXPECT_EQ(EndingOf([&] { TextFileViewer(rig.context); }), -1);
  }

  TestBoard board_;
};

// What follows the opening of the file, line by line, to the prompt for the
// next file name.
TEST_F(TextViewerTest, PagesPromptsAndCommandsLineByLine) {
  // Each row follows one path through the prompt. The keys hold a "\r" for each place that waits
  // for Enter, such as the end of the file or a refused count; after an abandoned skip the next
  // "\r" means Y at the following prompt.
  struct Case {
    const char* what;
    std::string file;
    Lines keys;  // after the file name, to the next file name prompt
    Lines page;
  } cases[] = {
      {"an empty file counts one line and shows it", "", {"\r"}, Lines{""} + kEndOfFile},
      {"exactly 20 lines prompt after the 20th",
       NumberedText(20),
       {"y", "\r"},
       Numbered(1, 20) + Lines{Prompt(20, 20)} + kEndOfFile},
      {"Enter at the prompt is Y",
       NumberedText(22),
       {"\r", "\r"},
       Numbered(1, 20) + Lines{Prompt(20, 22)} + Numbered(21, 22) + kEndOfFile},
      {"other keys are ignored",
       NumberedText(21),
       {"x", "z", "Y", "\r"},
       Numbered(1, 20) + Lines{Prompt(20, 21)} + Numbered(21, 21) + kEndOfFile},
      {"skip to exactly the end",
       NumberedText(25),
       {"s", "5\r", "\r"},
       Numbered(1, 20) + Lines{Prompt(20, 25), "Advance How Many Lines? (Max = 5) ->5"} +
           kEndOfFile},
      {"goto 1 goes on with line 2",
       NumberedText(25),
       {"g", "1\r", "y", "\r"},
       Numbered(1, 20) + Lines{Prompt(20, 25), "Go To What Line? (Max = 25) ->1"} +
           Numbered(2, 21) + Lines{Prompt(21, 25)} + Numbered(22, 25) + kEndOfFile},
      {"goto the total ends the file at once",
       NumberedText(25),
       {"g", "25\r", "\r"},
       Numbered(1, 20) + Lines{Prompt(20, 25), "Go To What Line? (Max = 25) ->25"} + kEndOfFile},
      {"an empty skip changes nothing",
       NumberedText(45),
       {"s", "\r", "\r", "\r"},
       Numbered(1, 20) + Lines{Prompt(20, 45), "Advance How Many Lines? (Max = 25) ->"} +
           Numbered(21, 40) + Lines{Prompt(40, 45)} + Numbered(41, 45) + kEndOfFile},
      {"invalid counts change nothing",
       NumberedText(45),
       {"g", "0\r", "\r", "s", "26\r", "\r", "\r"},
       Numbered(1, 20) +
           Lines{Prompt(20, 45), "Go To What Line? (Max = 45) ->0", "Invalid Number Entered", "",
                 "Press Enter To Continue ...", ""} +
           Numbered(21, 40) +
           Lines{Prompt(40, 45), "Advance How Many Lines? (Max = 5) ->26",
                 "That would take file past end of file", "", "Press Enter To Continue ...", ""} +
           Numbered(41, 45) + kEndOfFile},
      {"a hit in the last 20 lines: no prompt, a key, then the end",
       NumberedText(30),
       {"f", "LINE 25\r", "y", "\r"},
       Numbered(1, 20) +
           Lines{Prompt(20, 30), "Enter Search String <Enter To Abort> ->LINE 25",
                 "Searching ..."} +
           Numbered(25, 30) + Lines{""} + kEndOfFile},
      {"a search that finds nothing starts again at the top",
       NumberedText(30),
       {"f", "nowhere\r", "y", "\r"},
       Numbered(1, 20) +
           Lines{Prompt(20, 30), "Enter Search String <Enter To Abort> ->nowhere", "Searching ...",
                 "Text not found ... File reset to top", ""} +
           Numbered(1, 21) + Lines{Prompt(21, 30)} + Numbered(22, 30) + kEndOfFile},
      {"the search text stays until a search finds nothing; an empty one is abandoned",
       NumberedText(60),
       {"f", "line 3\r", "f", "\r", "f", "\r", "n", "\r"},
       Numbered(1, 20) +
           Lines{Prompt(20, 60), "Enter Search String <Enter To Abort> ->line 3", "Searching ..."} +
           Numbered(30, 50) + Lines{Prompt(50, 60)} +
           Lines{"Enter Search String <Enter To Abort> ->line 3", "Searching ...",
                 "Text not found ... File reset to top", ""} +
           Numbered(1, 21) + Lines{Prompt(21, 60), "Enter Search String <Enter To Abort> ->"} +
           Numbered(22, 41) + Lines{Prompt(41, 60), "Press Enter To Continue ..."}},
      {"non-stop shows the rest without a prompt",
       NumberedText(50),
       {"=", "\r"},
       Numbered(1, 20) + Lines{Prompt(20, 50)} + Numbered(21, 50) + kEndOfFile},
      {"N goes back to the file name",
       NumberedText(50),
       {"n", "\r"},
       Numbered(1, 20) + Lines{Prompt(20, 50), "Press Enter To Continue ..."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    board_.Write("system/NOTES.TXT", c.file);
    ScreenRig rig(board_, /*door=*/true);
    // The closing "\r" is an empty file name, which makes the viewer return; without it the viewer
    // would still be waiting at the name prompt.
    Type(rig, Lines{"NOTES.TXT\r"} + c.keys + Lines{"\r"});
    View(rig);
    // OpenFile clears the screen before its prompt and again before the first line, so the page
    // compared starts with the file's own text and ends where the next name prompt clears the
    // screen.
    EXPECT_EQ(TranscriptPage(rig.session.link().sent(), 2), c.page);
  }
}

TEST_F(TextViewerTest, FileNamePromptFirstPageAndItsColoursOnBothScreens) {
  board_.Write("system/NOTES.TXT", NumberedText(30));
  ScreenRig rig(board_, /*door=*/true);
  const Screen& caller = rig.session.caller();
  const Screen& local = rig.session.local();
  rig.session.script()
      .Then([&] {
        for (const Screen* screen : {&caller, &local}) {
          EXPECT_EQ(RowAt(*screen, 1), "File Viewer - Kav-Edit By: Orvel Dansky");
          EXPECT_EQ(Foreground(screen->At(1, 1).attr), kLightRed);
          EXPECT_EQ(RowAt(*screen, 2), std::string(39, '\xC4'));
          EXPECT_EQ(Foreground(screen->At(2, 1).attr), kWhite);
          EXPECT_EQ(RowAt(*screen, 3), "");
          EXPECT_EQ(RowAt(*screen, 4), "Enter Filename <Enter To Exit> ->");
          EXPECT_EQ(screen->cursor_row(), 4);
          EXPECT_EQ(screen->cursor_column(), 34);
        }
      })
      .Caller("notes.txt\r")
      .Then([&] {
        for (const Screen* screen : {&caller, &local}) {
          for (int row = 1; row <= 20; ++row) {
            EXPECT_EQ(RowAt(*screen, row), "Line " + std::to_string(row));
            EXPECT_EQ(Foreground(screen->At(row, 1).attr), kWhite) << row;
          }
          EXPECT_EQ(RowAt(*screen, 21), Prompt(20, 30));
          // "Lines Read: [20/30] More? [Y/n/f/s/g/c/=/?]"
          struct Colour {
            int column;
            uint8_t foreground;
          } colours[] = {{1, kLightBlue},  {13, kLightGreen}, {14, kLightRed}, {16, kWhite},
                         {17, kLightRed},  {19, kLightGreen}, {21, kYellow},   {27, kWhite},
                         {28, kLightCyan}, {43, kWhite}};
          for (const Colour& colour : colours) {
            EXPECT_EQ(Foreground(screen->At(21, colour.column).attr), colour.foreground)
                << "column " << colour.column;
          }
          EXPECT_EQ(RowAt(*screen, 24), "") << "the key is not echoed";
        }
      })
      .Caller("n")
      .Caller("\r")
      .Caller("\r");
  View(rig);
  EXPECT_NE(board_.Log().find(" : File Viewer: Loaded File - NOTES.TXT\r\n"), std::string::npos);
}

TEST_F(TextViewerTest, HitIsHighlightedAgainstTheTextColour) {
  std::string file = NumberedText(44) + "the quick brown FOX jumps\r\n" + NumberedText(15);
  board_.Write("system/NOTES.TXT", file);
  struct Case {
    const char* colour_key;
    uint8_t text;
    uint8_t hit;
  } cases[] = {{"7", kWhite, kLightRed}, {"1", kLightRed, kWhite}, {"5", kLightMagenta, kLightRed}};
  // Red text is the case that needs another mark: there the hit turns white, while white and
  // magenta text both mark it in red.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour_key);
    ScreenRig rig(board_, /*door=*/true);
    rig.session.script()
        .Caller("NOTES.TXT\r")
        .Caller("c")
        .Caller(c.colour_key)
        .Caller("f")
        .Caller("fox\r")
        .Then([&] {
          for (const Screen* screen : {&rig.session.caller(), &rig.session.local()}) {
            const int row = RowOf(*screen, "the quick brown FOX jumps");
            ASSERT_GT(row, 0);
            EXPECT_EQ(Foreground(screen->At(row, 1).attr), c.text);
            // The match covers columns 17 to 19, so 16 and 20 are the neighbours that must keep
            // the text colour; 25 is the last letter of the line.
            EXPECT_EQ(Foreground(screen->At(row, 16).attr), c.text);
            for (int column = 17; column <= 19; ++column) {
              EXPECT_EQ(Foreground(screen->At(row, column).attr), c.hit) << column;
            }
            EXPECT_EQ(Foreground(screen->At(row, 20).attr), c.text);
            EXPECT_EQ(Foreground(screen->At(row, 25).attr), c.text);
            EXPECT_EQ(Foreground(screen->At(row + 1, 1).attr), c.text) << "the next line";
          }
        })
        .Caller("y")
        .Caller("\r")
        .Caller("\r");
    View(rig);
  }
}

TEST_F(TextViewerTest, ColourChoiceAndHelpScreens) {
  board_.Write("system/NOTES.TXT", NumberedText(45));
  ScreenRig rig(board_, /*door=*/true);
  const Screen& caller = rig.session.caller();
  rig.session.script()
      .Caller("NOTES.TXT\r")
      .Caller("c")
      .Then([&] {
        for (const Screen* screen : {&caller, &rig.session.local()}) {
          EXPECT_EQ(RowAt(*screen, 1), "Colours");
          EXPECT_EQ(Foreground(screen->At(1, 1).attr), kLightRed);
          EXPECT_EQ(RowAt(*screen, 2), std::string(7, '\xC4'));
          const uint8_t colours[] = {kLightRed,     kLightGreen, kYellow, kLightBlue,
                                     kLightMagenta, kLightCyan,  kWhite};
          // The heading, its rule and an empty row take rows 1 to 3, so choice 1 is on row 4 and
          // choice 7 on row 10.
          for (int digit = 1; digit <= 7; ++digit) {
            const int row = 3 + digit;
            EXPECT_EQ(RowAt(*screen, row), std::to_string(digit) + " - Colour");
            EXPECT_EQ(Foreground(screen->At(row, 1).attr), kLightCyan);
            EXPECT_EQ(Foreground(screen->At(row, 3).attr), kWhite);
            EXPECT_EQ(Foreground(screen->At(row, 5).attr), colours[digit - 1]) << digit;
          }
          EXPECT_EQ(RowAt(*screen, 11), "Q - Quit (No Change)");
          EXPECT_EQ(RowAt(*screen, 13), "Select A Colour:");
        }
      })
      .Caller("8")  // not a choice
      .Caller("3")
      .Then([&] {
        // The colour screen scrolls up under the next page.
        const int row = RowOf(caller, "Line 21");
        ASSERT_GT(row, 1);
        EXPECT_EQ(RowAt(caller, row - 1), "Select A Colour:") << "not drawn again";
        EXPECT_EQ(Foreground(caller.At(row, 1).attr), kYellow);
        EXPECT_EQ(Foreground(caller.At(row + 19, 1).attr), kYellow) << "Line 40";
      })
      .Caller("?")
      .Then([&] {
        const Lines help = {"Help",
                            std::string(4, '\xC4'),
                            "",
                            "Y - Yes",
                            "N - No",
                            "F - Find (Search) Text",
                            "S - Skip # Lines",
                            "G - Goto Line",
                            "C - Change Text Colour",
                            "= - Non-Stop",
                            "? - This Help Screen",
                            "",
                            "Press Enter To Continue ..."};
        for (size_t i = 0; i < help.size(); ++i) {
          EXPECT_EQ(RowAt(caller, static_cast<int>(i) + 1), help[i]);
        }
        EXPECT_EQ(Foreground(caller.At(4, 1).attr), kLightCyan);
        EXPECT_EQ(Foreground(caller.At(4, 3).attr), kWhite);
        EXPECT_EQ(Foreground(caller.At(4, 5).attr), kYellow);
      })
      .Caller("\r")
      .Then([&] {
        EXPECT_EQ(RowAt(caller, 14), "");
        EXPECT_EQ(RowAt(caller, 15), "Line 41") << "paging goes on below";
        EXPECT_EQ(Foreground(caller.At(15, 1).attr), kYellow) << "in the chosen colour";
      })
      .Caller("\r")
      .Caller("\r");
  View(rig);
}

TEST_F(TextViewerTest, NextFileStartsAfreshAfterN) {
  board_.Write("system/NOTES.TXT", NumberedText(45));
  ScreenRig rig(board_, /*door=*/true);
  const Screen& caller = rig.session.caller();
  rig.session.script()
      .Caller("NOTES.TXT\r")
      .Caller("c")
      .Caller("2")
      .Caller("=")
      .Caller("\r")  // the end of the file
      .Caller("NOTES.TXT\r")
      .Then([&] {
        EXPECT_EQ(RowAt(caller, 1), "Line 1");
        EXPECT_EQ(Foreground(caller.At(1, 1).attr), kWhite) << "bright white again";
        EXPECT_EQ(RowAt(caller, 21), Prompt(20, 45)) << "prompts again";
      })
      .Caller("n")
      .Caller("\r")
      .Caller("notes.txt\r")
      .Then([&] {
        EXPECT_EQ(RowAt(caller, 1), "Line 1") << "from the top";
        EXPECT_EQ(RowAt(caller, 21), Prompt(20, 45));
      })
      .Caller("n")
      .Caller("\r")
      .Caller("\r");
  View(rig);
}

TEST_F(TextViewerTest, MissingFilesAndWildcardsAreNotFound) {
  board_.Write("system/NOTES.TXT", NumberedText(3));
  ScreenRig rig(board_, /*door=*/true);
  rig.session.script()
      .Caller("missing.txt\r")
      .Then([&] {
        EXPECT_EQ(RowAt(rig.session.caller(), 4), "Enter Filename <Enter To Exit> ->missing.txt");
        EXPECT_EQ(RowAt(rig.session.caller(), 5), "File Not Found ...");
        EXPECT_EQ(RowAt(rig.session.caller(), 6), "");
        EXPECT_EQ(RowAt(rig.session.caller(), 7), "Press Enter To Continue ...");
      })
      .Caller("\r")
      .Caller("*.TXT\r")
      .Caller("\r")
      .Caller("\r");
  View(rig);
  EXPECT_NE(board_.Log().find(" : File Viewer: File Not Found - MISSING.TXT\r\n"),
            std::string::npos);
  EXPECT_NE(board_.Log().find(" : File Viewer: File Not Found - *.TXT\r\n"), std::string::npos);
  EXPECT_EQ(board_.Log().find("Loaded File"), std::string::npos);
}

// Only ShowFile reaching its end sets the flag that erases the marker, so leaving with N, a
// missing file or an empty name keeps it. In the last case the first file's end still counts
// though the second is left with N.
TEST_F(TextViewerTest, LeavingEndsTheUnlockedStateOnlyAfterAFileReachedItsEnd) {
  const std::string marker = testing::UnlockedMarkerPath();
  board_.Write("system/NOTES.TXT", NumberedText(30));
  struct Case {
    const char* what;
    Lines keys;
    bool marker_stays;
  } cases[] = {
      {"shown to its end", {"NOTES.TXT\r", "y", "\r", "\r"}, false},
      {"left with N", {"NOTES.TXT\r", "n", "\r", "\r"}, true},
      {"a name not found", {"NONE.TXT\r", "\r", "\r"}, true},
      {"at once", {"\r"}, true},
      {"one file to its end, another left with N",
       {"NOTES.TXT\r", "y", "\r", "NOTES.TXT\r", "n", "\r", "\r"},
       false},
  };
  for (const Case& c : cases) {
    // Written anew for each case, since a case before may have erased it.
    board_.Write(marker, "");
    ScreenRig rig(board_, /*door=*/true);
    Type(rig, c.keys);
    View(rig);
    EXPECT_EQ(board_.Has(marker), c.marker_stays) << c.what;
  }
}

TEST_F(TextViewerTest, AnyBytesAreShownAsTheConsoleWouldAndLongLinesCut) {
  // Display sequences and control codes as the DOS console has them pass;
  // what could drive the caller's terminal (a query, a title) does not.
  constexpr char kShown[] = "\x1B[2J\x1B[5;5Hhack\0\x07\xFF";
  // The two strings differ only by a cursor position query (\x1B[6n) and a title sequence ending
  // in \x07. Both must vanish, while the clear, the cursor move, the NUL, the bell and \xFF go
  // through.
  constexpr char kHostile[] = "\x1B[2J\x1B[5;5Hhack\x1B[6n\0\x07\x1B]0;owned\x07\xFF";
  // The size less 1 keeps the NUL inside the string and drops only the closing one; built from the
  // bare pointer, the string would stop after "hack".
  const std::string shown(kShown, sizeof kShown - 1);
  const std::string hostile(kHostile, sizeof kHostile - 1);
  // Four lines: the sequences, 300 letters, 70000 NULs and a last one without a line end that
  // breaks off in the middle of a sequence. Being fewer than 20, they bring no prompt.
  board_.Write("system/JUNK.BIN", hostile + "\r\n" + std::string(300, 'A') + "\r\n" +
                                      std::string(70000, '\0') + "\r\nhalf \x1B[3");
  ScreenRig rig(board_, /*door=*/true);
  Type(rig, {"JUNK.BIN\r", "\r", "\r"});
  View(rig);
  const std::string& sent = rig.session.link().sent();
  // The bright white sequence stands in front of each line, so looking for it as well ties the
  // match to the start of a line.
  EXPECT_NE(sent.find("\x1B[37;1m" + shown + "\r\n"), std::string::npos);
  EXPECT_EQ(sent.find("\x1B[6n"), std::string::npos);
  EXPECT_EQ(sent.find("owned"), std::string::npos);
  EXPECT_NE(sent.find("\x1B[37;1mhalf \r\n"), std::string::npos) << "no half sequence";
  // The 300 letters are cut to 255: that many must be there, and the next check makes sure that
  // 256 in a row are not.
  EXPECT_NE(sent.find("\x1B[37;1m" + std::string(255, 'A') + "\r\n"), std::string::npos);
  EXPECT_EQ(sent.find(std::string(256, 'A')), std::string::npos);
  EXPECT_NE(sent.find("\x1B[37;1m" + std::string(255, '\0') + "\r\n"), std::string::npos);
  EXPECT_NE(sent.find("End Of File ..."), std::string::npos);
}

// The file has 100050 lines ended by a bare LF. Goto 100000 shows 100001 to 100020; skip 25 then
// leads to 100045, and the last 5 lines end the file without another prompt.
TEST_F(TextViewerTest, MillionsOfLinesCountPageAndGoToAnyLine) {
  std::string file;
  for (int i = 0; i < 100050; ++i) file += "x\n";
  board_.Write("system/BIG.TXT", file);
  ScreenRig rig(board_, /*door=*/true);
  // The entry 100000 has six digits, which fit only because the entry length grows with the total.
  Type(rig, {"BIG.TXT\r", "g", "100000\r", "s", "25\r", "\r", "\r"});
  View(rig);
  const Lines xs(20, "x");
  const Lines expected =
      xs + Lines{Prompt(20, 100050), "Go To What Line? (Max = 100050) ->100000"} + xs +
      Lines{Prompt(100020, 100050), "Advance How Many Lines? (Max = 30) ->25"} + Lines(5, "x") +
      kEndOfFile;
  EXPECT_EQ(TranscriptPage(rig.session.link().sent(), 2), expected);
}

// Lets a read of the file fail at once or after one good read. The error must leave the viewer as
// a ProgramEnding that carries the number of EIO, 5, and names the file.
TEST_F(TextViewerTest, AFailedReadOfTheFileIsARunTimeError) {
  board_.Write("system/NOTES.TXT", NumberedText(30));
  for (int reads_before : {0, 1}) {
    ScreenRig rig(board_, /*door=*/true);
    rig.session.files().set_fault_hook(testing::FailNthRead("NOTES.TXT", reads_before, EIO));
    Type(rig, {"NOTES.TXT\r", "g", "30\r", "\r", "\r"});
    // Stays empty if nothing is thrown, so the comparison after the block fails then too.
    std::string report;
    try {
      TextFileViewer(rig.context);
    } catch (const ProgramEnding& ending) {
      EXPECT_EQ(ending.exit_code(), EIO);
      report = ending.report();
    }
    EXPECT_EQ(report, "Runtime error 5 at read NOTES.TXT") << reads_before;
  }
}

// The file a caller names is only read: opened for reading alone, so a
// file without write permission views as any other and stays as it was.
TEST_F(TextViewerTest, TheNamedFileIsOpenedForReadingOnly) {
  board_.Write("system/NOTES.TXT", NumberedText(30));
  const std::string host_path = board_.Path("system/NOTES.TXT");
  chmod(host_path.c_str(), 0444);
  ScreenRig rig(board_, /*door=*/true);
  Type(rig, {"NOTES.TXT\r"});
  rig.session.script().Then([&] {
    EXPECT_EQ(testing::OpenModesOf(host_path), std::vector<int>{O_RDONLY});
    EXPECT_EQ(RowAt(rig.session.caller(), 1), "Line 1");
  });
  Type(rig, {"n", "\r", "\r"});
  View(rig);
  EXPECT_TRUE(testing::OpenModesOf(host_path).empty());
  EXPECT_EQ(board_.Read("system/NOTES.TXT"), NumberedText(30));
}

// The non-stop display to a caller whose terminal stopped reading: the
// program waits for room with the keyboard watched, so the sysop's Alt-H is
// taken at once, and a caller who takes nothing for the inactivity limit
// ends the run as inactivity does.
TEST_F(TextViewerTest, ANonStopDisplayToACallerWhoStopsReadingNeverFreezesTheSysop) {
  board_.Write("system/NOTES.TXT", NumberedText(5000));
  struct Case {
    const char* ending;
    bool alt_h;
    int64_t least_ms, most_ms;  // from the "=" to the ending
  } cases[] = {{"Alt-H", true, 0, 1000}, {"inactivity", false, 60'000, 120'100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ending);
    ScreenRig rig(board_, /*door=*/true);
    testing::FakeLink& link = rig.session.link();
    link.on_dtr = [&link](bool raised) {
      if (!raised) link.set_carrier(false);
    };
    Type(rig, {"NOTES.TXT\r"});
    int64_t started = 0;
    size_t sent_before = 0;
    rig.session.script().Then([&] {
      link.set_room(4000);
      started = rig.session.clock().MonotonicMs();
      sent_before = link.sent().size();
    });
    Type(rig, {"="});
    if (c.alt_h) rig.session.script().AltH();
    EXPECT_EQ(EndingOf([&] { TextFileViewer(rig.context); }), 0);
    const int64_t took = rig.session.clock().MonotonicMs() - started;
    EXPECT_GE(took, c.least_ms);
    EXPECT_LE(took, c.most_ms);
    EXPECT_LE(link.sent().size(), sent_before + 4000 + (c.alt_h ? 20 : 0)) << "the hang-up's own";
    EXPECT_EQ(RowAt(rig.session.local(), 1), "") << "the local screen is cleared";
  }
}

TEST_F(TextViewerTest, LocalModeAtTheConsole) {
  board_.Write("system/NOTES.TXT", NumberedText(22));
  ScreenRig rig(board_, /*door=*/false);
  const Screen& local = rig.session.local();
  rig.session.script()
      .Local("notes.txt\r")
      .Then([&] {
        EXPECT_EQ(RowAt(local, 1), "Line 1");
        EXPECT_EQ(RowAt(local, 21), Prompt(20, 22));
      })
      .Local("y")
      .Then([&] { EXPECT_NE(RowOf(local, "End Of File ..."), 0); })
      .Local("\r")
      .Local("\r");
  View(rig);
  // In local mode no byte may go out over the link.
  EXPECT_TRUE(rig.session.link().sent().empty());
}

}  // namespace
}  // namespace kav
