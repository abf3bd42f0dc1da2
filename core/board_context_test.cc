// The board's door file, CONFIG.RA and EXITINFO.BBS as start-up reads them.
#include "core/board_context.h"

#include <gtest/gtest.h>

#include "platform/ending.h"
#include "platform/file_layer.h"
#include "terminal/terminal.h"
#include "testing/record_images.h"
#include "testing/session.h"

namespace kav {
namespace {

using testing::Bytes;
using testing::ScreenHas;
using testing::Session;
using testing::TestBoard;

// The door file of a board, with the lines that matter given.
std::vector<std::string> DoorLines(const std::string& port, const std::string& rate,
                                   const std::string& first = "JOHN",
                                   const std::string& last = "SMITH",
                                   const std::string& graphics = "1") {
  return {"Board", "Sysop", "Sam", port, rate, "0", first, last, "Town", graphics, "100", "60"};
}

TEST(ParseDoorFileTest, PortIsTheFourthCharacterOfLineFour) {
  struct Case {
    const char* line;
    // Only the fourth character counts, and only if it is a digit. "COM12" therefore gives 1,
    // "LPT3" gives 3 although it is no COM port, and "COM 2" gives 0 because its fourth character
    // is a blank.
    uint16_t port;
  } cases[] = {{"COM1", 1}, {"COM2", 2}, {"COM9", 9}, {"COM0", 0}, {"COM12", 1}, {"COMX", 0},
               {"COM", 0},  {"", 0},     {"cOm4", 4}, {"LPT3", 3}, {"COM 2", 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(ParseDoorFile(DoorLines(c.line, "2400")).port, c.port) << c.line;
  }
}

TEST(ParseDoorFileTest, RateIsTheLeadingDigitsOfLineFivesFirstFourCharacters) {
  struct Case {
    const char* line;
    // The text is cut to four characters before the digits are taken, so "19200" becomes 1920.
    // Reading stops at the first character that is no digit: "12a4" gives 12 and " 2400" gives 0.
    // The last literal is split so that the digits 24 do not join the \x01 escape.
    uint16_t rate;
  } cases[] = {{"300 BAUD", 300},
               {"1200", 1200},
               {"2400 BAUD,N,8,1", 2400},
               {"9600", 9600},
               {"19200", 1920},
               {"14400 BAUD", 1440},
               {"38400", 3840},
               {"BAUD", 0},
               {"", 0},
               {" 2400", 0},
               {"12a4", 12},
               {"300BPS", 300},
               {"fast", 0},
               {"\xFF\x01"
                "24",
                0}};
  for (const Case& c : cases) {
    EXPECT_EQ(ParseDoorFile(DoorLines("COM1", c.line)).line_rate, c.rate) << c.line;
  }
}

TEST(ParseDoorFileTest, NameIsBothLinesCutTo35ThenUpperCased) {
  EXPECT_EQ(ParseDoorFile(DoorLines("COM1", "2400", "John", "Smith")).user_name, "JOHN SMITH");
  const std::string first(30, 'a');
  // The names are joined with a blank before the cut: 30 letters, the blank and 4 letters make 35,
  // which leaves "LONG" of the last name. The blank remains even when both names are empty.
  EXPECT_EQ(ParseDoorFile(DoorLines("COM1", "2400", first, "Longname")).user_name,
            std::string(30, 'A') + " LONG");
  EXPECT_EQ(ParseDoorFile(DoorLines("COM1", "2400", "", "")).user_name, " ");
  EXPECT_EQ(ParseDoorFile(DoorLines("COM1", "2400", "j\x84rg", "")).user_name, "J\x84RG ")
      << "only the ASCII letters change case";
}

TEST(ParseDoorFileTest, GraphicsModeZeroOrTwoAsksForAnsi) {
  struct Case {
    const char* line;
    bool ansi;
  } cases[] = {{"0", false}, {"2", false}, {"1", true},  {"3", true},
               {"", true},   {" 0", true}, {"0 ", true}, {"00", true}};
  for (const Case& c : cases) {
    EXPECT_EQ(ParseDoorFile(DoorLines("COM1", "2400", "A", "B", c.line)).ansi, c.ansi)
        << "'" << c.line << "'";
  }
}

// Door files as the disk holds them, read by the rules of DOS text.
TEST(ParseDoorFileTest, ShortMissingAndBinaryFilesReadAsEmptyLines) {
  struct Case {
    const char* what;
    std::string bytes;
    uint16_t port;
    uint16_t rate;
    const char* name;
    bool ansi;
  } cases[] = {
      {"empty file", "", 0, 0, " ", true},
      {"three lines", "Board\r\nSysop\r\nSam\r\n", 0, 0, " ", true},
      {"five lines", "B\r\nS\r\nS\r\nCOM2\r\n2400", 2, 2400, " ", true},
      {"nine lines, no graphics line", "B\r\nS\r\nS\r\nCOM1\r\n9600\r\n0\r\nANN\r\nLEE\r\nX\r\n", 1,
       9600, "ANN LEE", true},
      {"Ctrl-Z ends the file", "B\r\nS\r\nS\r\nCOM1\x1A\r\n2400\r\n0\r\nANN\r\nLEE\r\nX\r\n0\r\n",
       1, 0, " ", true},
      {"binary bytes",
       Bytes("\x00\xFF\r\n\x01\x02\r\n\x80\r\nCO\x00\x07\r\n\x00"
             "24\r\n"),
       0, 0, " ", true},
      {"lone LF line ends", "B\nS\nS\nCOM3\n1200\n0\nAL\nBO\nX\n2\n", 3, 1200, "AL BO", false},
      {"a 300-character line 7 is cut to 255 first",
       "B\r\nS\r\nS\r\nCOM1\r\n2400\r\n0\r\n" + std::string(300, 'z') + "\r\nQ\r\n", 1, 2400,
       "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ", true},
  };
  for (const Case& c : cases) {
    DoorInfo info = ParseDoorFile(SplitDosLines(c.bytes, 12));
    EXPECT_EQ(info.port, c.port) << c.what;
    EXPECT_EQ(info.line_rate, c.rate) << c.what;
    EXPECT_EQ(info.user_name, c.name) << c.what;
    EXPECT_EQ(info.ansi, c.ansi) << c.what;
  }
}

TEST(ParseDoorFileTest, LinesAfterTheTwelfthAreNotRead) {
  std::string text;
  for (int line = 1; line <= 12; ++line) text += "x\r\n";
  // A thirteenth line that would matter if it were read; the split must stop at the 12 lines asked
  // for.
  text += "COM7\r\n";
  EXPECT_EQ(SplitDosLines(text, 12).size(), 12u);
}

// The terminal works on the session's platform and the session on the board. Members are destroyed
// in reverse order of declaration, so the board must be declared first and the terminal after the
// session.
class BoardContextTest : public ::testing::Test {
 protected:
  BoardContextTest() {
    board_.WriteMinimalBoard();
    session_ = std::make_unique<Session>(board_);
    terminal_ = std::make_unique<Terminal>(session_->platform());
  }
  // The exit code the body ended with, or -1 when it returned.
  template <typename Body>
  int EndingOf(Body body) {
    // Endings arrive as exceptions, so a test can go on after one and look at the report. The -1
    // for a normal return keeps it apart from an ending with exit code 0.
    try {
      body();
    } catch (const ProgramEnding& ending) {
      report_ = ending.report();
      return ending.exit_code();
    }
    return -1;
  }

  TestBoard board_;
  std::unique_ptr<Session> session_;
  std::unique_ptr<Terminal> terminal_;
  std::string report_;
};

TEST_F(BoardContextTest, ConfigDirectoryGetsItsBackslashAndTheFileStaysAsItWas) {
  struct Case {
    std::string stored;  // length byte and text at offset 812
    std::string directory;
  } cases[] = {
      {std::string("\x05"
                   "C:\\RA",
                   6),
       "C:\\RA\\"},
      {std::string("\x06"
                   "C:\\RA\\",
                   7),
       "C:\\RA\\"},
      {std::string("\x00", 1), "\\"},
      {std::string("\x02"
                   "C:junk",
                   7),
       "C:\\"},
      {"\xFF" + std::string(60, 'D') + "overflow", std::string(60, 'D') + "\\"},
  };
  for (const Case& c : cases) {
    // The image is 100 bytes longer than one record, which is allowed, and its filler would show
    // up in the result if the text were read from the wrong place.
    std::string image(kConfigRaSize + 100, '\x5A');
    image.replace(kConfigRaDirectoryOffset, c.stored.size(), c.stored);
    board_.Write("drive_c/RA/CONFIG.RA", image);
    EXPECT_EQ(CheckBbsConfig(*terminal_, "C:\\RA\\"), c.directory);
    EXPECT_EQ(board_.Read("drive_c/RA/CONFIG.RA"), image) << "nothing is written back";
  }
}

TEST_F(BoardContextTest, ShortConfigOrExitInfoIsARuntimeError) {
  // One byte less than a record is already too short. The two reports show the names as opened,
  // upper-case for the first file and lower-case for the second.
  board_.Write("drive_c/RA/CONFIG.RA", std::string(kConfigRaSize - 1, '\0'));
  EXPECT_EQ(EndingOf([&] { CheckBbsConfig(*terminal_, "C:\\RA\\"); }), kErrorReadPastEnd);
  EXPECT_EQ(report_, "Runtime error 100 at read C:\\RA\\CONFIG.RA");

  board_.Write("drive_c/RA/EXITINFO.BBS", std::string(kExitInfoSize - 1, '\0'));
  EXPECT_EQ(EndingOf([&] { ReadExitInfo(*terminal_, "C:\\RA\\"); }), kErrorReadPastEnd);
  EXPECT_EQ(report_, "Runtime error 100 at read C:\\RA\\exitinfo.bbs");
}

TEST_F(BoardContextTest, ExitInfoIsHeldExactlyAsReadAndOnlyItsFirstRecord) {
  std::string image;
  // Since 7 and 256 have no common factor, the values run through all 256 bytes before they
  // repeat. The record thus holds NUL, CR, LF and Ctrl-Z, which reading as text would change or
  // stop at.
  for (size_t i = 0; i < kExitInfoSize; ++i) image += static_cast<char>(i * 7 % 256);
  board_.Write("drive_c/RA/EXITINFO.BBS", image + "second record");
  EXPECT_EQ(ReadExitInfo(*terminal_, "C:\\RA\\"), image);
}

}  // namespace
}  // namespace kav
