/*
 * Checks the display filter at three levels: single texts against their exact output, a generated
 * run of escapes against the rule for what may remain, and a mixed text sent through a terminal to
 * both screens. The last two also show that the filter's output suits what comes after it,
 * StripAnsi and the screens' own reading of the sequences.
 */
#include "terminal/display_filter.h"

#include <gtest/gtest.h>

#include <string>

#include "terminal/terminal.h"
#include "testing/session.h"

namespace kav {
namespace {

// The 33 digits are one more than kMaxDisplayParameters, and the final m goes with them, so only
// the x is left. In ESC (0x the 0 is the final character of the escape and the x after it is text,
// which is why that row leaves an x.
TEST(DisplayFilterTest, DisplaySequencesPassAndEveryOtherIsDropped) {
  struct Case {
    const char* what;
    std::string text;
    std::string sent;
  } cases[] = {
      {"plain text and CP437", "Hello \xDA\xC4\xBF world", "Hello \xDA\xC4\xBF world"},
      {"colours", "\x1B[0;1;33;44mGold\x1B[0m", "\x1B[0;1;33;44mGold\x1B[0m"},
      {"cursor moves and erases", "\x1B[12;40H\x1B[A\x1B[3B\x1B[5C\x1B[D\x1B[2J\x1B[K\x1B[s\x1B[u",
       "\x1B[12;40H\x1B[A\x1B[3B\x1B[5C\x1B[D\x1B[2J\x1B[K\x1B[s\x1B[u"},
      {"the f spelling of a cursor position", "\x1B[3;7fX", "\x1B[3;7HX"},
      {"a cursor-place query", "a\x1B[6nb", "ab"},
      {"a terminal query", "\x1B[c\x1B[>0c\x1B[5n", ""},
      {"a mode", "\x1B[?25lhidden\x1B[?7h", "hidden"},
      {"an intermediate character", "\x1B[1 qx", "x"},
      {"a colon in the parameters", "\x1B[38:2:1:2:3mx", "x"},
      {"too many parameters", "\x1B[" + std::string(33, '1') + "mx", "x"},
      {"a title by OSC ended by BEL", "A\x1B]0;PWNED\x07Z", "AZ"},
      {"a clipboard write ended by ST", "A\x1B]52;c;cm0gLXJm\x1B\\Z", "AZ"},
      {"DCS, SOS, PM and APC", "1\x1BPq#0\x1B\\2\x1BXs\x1B\\3\x1B^p\x1B\\4\x1B_a\x1B\\5", "12345"},
      {"a string without its end", "A\x1B]0;rest of the line", "A"},
      {"two-character escapes",
       "\x1B"
       "c\x1B"
       "7\x1B"
       "8\x1B=\x1B(0x\x1B)B",
       "x"},
      {"a sequence broken off", "\x1B[12\xB0\x1B[1mX", "\xB0\x1B[1mX"},
      {"an ESC at the end", "text\x1B", "text"},
      {"an ESC [ at the end", "text\x1B[", "text"},
      {"ENQ asks for the answerback",
       "a\x05"
       "b",
       "ab"},
      {"other control codes as the console has them", "\x01\x03\b\t\r\n\x07\x0E\x1A",
       "\x01\x03\b\t\r\n\x07\x0E\x1A"},
  };
  for (const Case& c : cases) EXPECT_EQ(FilterDisplaySequences(c.text), c.sent) << c.what;
}

// Whatever comes in, what goes out holds no ESC but at the start of a kept
// sequence: so StripAnsi takes out all of it and leaves the plain text.
TEST(DisplayFilterTest, EveryEscapeLeftStartsADisplaySequence) {
  std::string hostile;
  // Each value adds six bytes. For A they are ESC A ESC [ A x: the first escape is dropped, the
  // second is a cursor move and stays, followed by its x.
  for (int a = 0; a < 128; ++a) {
    hostile += "\x1B";
    hostile += static_cast<char>(a);
    hostile += "\x1B[";
    hostile += static_cast<char>(a);
    hostile += "x";
  }
  const std::string sent = FilterDisplaySequences(hostile);
  for (size_t at = sent.find('\x1B'); at != std::string::npos; at = sent.find('\x1B', at + 1)) {
    // The assertions on length end the test before the indexing below could run past the text. The
    // shortest kept sequence has three bytes, such as ESC [ K.
    ASSERT_LT(at + 2, sent.size());
    EXPECT_EQ(sent[at + 1], '[') << at;
    size_t end = at + 2;
    while (end < sent.size() && ((sent[end] >= '0' && sent[end] <= '9') || sent[end] == ';')) ++end;
    ASSERT_LT(end, sent.size());
    // There is no f in this list because that spelling leaves the filter as H.
    EXPECT_NE(std::string_view("mHABCDJKsu").find(sent[end]), std::string_view::npos) << at;
  }
  EXPECT_EQ(StripAnsi(sent).find('\x1B'), std::string::npos);
}

// A line of a hostile text file as a viewer would send it: both sides show
// the coloured text; the caller's terminal gets no query and no title.
TEST(DisplayFilterTest, BothSidesGetTheColouredTextAndNothingElse) {
  testing::TestBoard board;
  testing::Session session(board);
  Terminal terminal(session.platform());
  ASSERT_TRUE(terminal.link().Open(1));
  terminal.SetTerminal(1, true, false);
  terminal.WriteBoth(FilterDisplaySequences(
      "\x1B[2;5H\x1B[31;1mRed\x1B]0;PWNED\x07 \x1B[6n\x1BP+q544e\x1B\\\x1B[0mplain"));
  EXPECT_EQ(session.link().sent(), "\x1B[2;5H\x1B[31;1mRed \x1B[0mplain");
  for (const Screen* screen : {&session.local(), &session.caller()}) {
    // The cursor move to row 2, column 5 leaves four blanks before Red, and plain starts at column
    // 9, where the grey after the colour reset is checked.
    EXPECT_EQ(testing::RowAt(*screen, 2), "    Red plain");
    EXPECT_EQ(Foreground(screen->At(2, 5).attr), kLightRed);
    EXPECT_EQ(Foreground(screen->At(2, 9).attr), kLightGrey);
  }
}

}  // namespace
}  // namespace kav
