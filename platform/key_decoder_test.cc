/*
 * Checks the decoder that turns a terminal's bytes into the PC's keys, mostly from tables of input
 * and expected keys. The whole list of keys is compared, so an extra key fails a case as much as a
 * missing one. Time is a plain number handed to Feed and Next, and no test sleeps. Bytes that do
 * not settle a key yet stay pending until a later byte, the end of the wait or Flush decides them,
 * and the tests go through all three ways.
 */
#include "platform/key_decoder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kav {

// Keys in failure messages as the tests write them.
void PrintTo(const KeyEvent& key, std::ostream* out) {
  *out << (key.extended ? "Ext(" : "Char(") << static_cast<int>(key.code) << ")";
}

namespace {

KeyEvent Char(uint8_t code) { return KeyEvent{false, code}; }
KeyEvent Ext(uint8_t scan) { return KeyEvent{true, scan}; }

constexpr int64_t kWait = KeyDecoder::kWaitForRestMs;

// Every key the decoder gives out at `now`.
std::vector<KeyEvent> Drain(KeyDecoder& decoder, int64_t now) {
  // Next is asked with the same `now` until it has nothing to give, so a pending ESC is in the
  // list only if its wait is over at `now`.
  std::vector<KeyEvent> keys;
  while (auto key = decoder.Next(now)) keys.push_back(*key);
  return keys;
}

// Bytes fed at once; then the keys there are at once, or (`timeout`) after
// the terminal has been quiet for the whole wait.
struct Case {
  const char* what;
  std::string bytes;
  // False drains at 0, the moment of feeding, so the bytes alone must decide the keys; true drains
  // at kWait, the first moment at which the wait is over.
  bool timeout;
  std::vector<KeyEvent> keys;
};

TEST(KeyDecoderTest, TurnsTerminalBytesIntoPcKeys) {
  // Some literals are split because \x takes in every hex digit that follows: "\x1Bc" would be one
  // value too large for a char, while "\x1Bh" stops by itself. NUL needs std::string(1, '\0'), as
  // the literal "\0" would convert to an empty string. C3 BC is U+00FC, which CP437 has at 0x81;
  // E2 82 AC has no place there, so only the letters around it come out.
  const Case cases[] = {
      {"plain letters", "aZ9 ", false, {Char('a'), Char('Z'), Char('9'), Char(' ')}},
      {"Enter sends CR", "\r", false, {Char(13)}},
      {"line feed stays itself", "\n", false, {Char(10)}},
      {"control codes pass",
       "\x01\x03\x08\x0C\x1A",
       false,
       {Char(1), Char(3), Char(8), Char(12), Char(26)}},
      {"DEL is Backspace", "\x7F", false, {Char(8)}},
      {"NUL is Ctrl-Space", std::string(1, '\0'), false, {Ext(3)}},
      {"lone ESC after the quiet time", "\x1B", true, {Char(27)}},
      {"ESC ESC: the first is an Escape", "\x1B\x1B", true, {Char(27), Char(27)}},
      {"Alt-C",
       "\x1B"
       "c",
       false,
       {Ext(46)}},
      {"Alt-C with shift",
       "\x1B"
       "C",
       false,
       {Ext(46)}},
      {"Alt-H", "\x1Bh", false, {Ext(35)}},
      {"Alt-J", "\x1BJ", false, {Ext(36)}},
      {"Alt-X", "\x1Bx", false, {Ext(45)}},
      {"Alt-Q", "\x1Bq", false, {Ext(16)}},
      {"Alt-1",
       "\x1B"
       "1",
       false,
       {Ext(120)}},
      {"Alt-0",
       "\x1B"
       "0",
       false,
       {Ext(129)}},
      {"Alt-O after the quiet time", "\x1BO", true, {Ext(24)}},
      {"Alt-Backspace", "\x1B\x7F", false, {Ext(14)}},
      {"Alt and a key the PC had no Alt code for", "\x1B!x", false, {Char('x')}},
      {"ESC then Enter", "\x1B\r", false, {Char(27), Char(13)}},
      {"cursor up", "\x1B[A", false, {Ext(72)}},
      {"cursor down", "\x1B[B", false, {Ext(80)}},
      {"cursor right", "\x1B[C", false, {Ext(77)}},
      {"cursor left", "\x1B[D", false, {Ext(75)}},
      {"cursor keys in application mode", "\x1BOA\x1BOD", false, {Ext(72), Ext(75)}},
      {"home and end", "\x1B[H\x1B[F\x1BOH\x1BOF", false, {Ext(71), Ext(79), Ext(71), Ext(79)}},
      {"home and end as numbers",
       "\x1B[1~\x1B[4~\x1B[7~\x1B[8~",
       false,
       {Ext(71), Ext(79), Ext(71), Ext(79)}},
      {"insert and delete", "\x1B[2~\x1B[3~", false, {Ext(82), Ext(83)}},
      {"page up and down", "\x1B[5~\x1B[6~", false, {Ext(73), Ext(81)}},
      {"F1 to F4", "\x1BOP\x1BOQ\x1BOR\x1BOS", false, {Ext(59), Ext(60), Ext(61), Ext(62)}},
      {"F1 to F5 as numbers",
       "\x1B[11~\x1B[12~\x1B[13~\x1B[14~\x1B[15~",
       false,
       {Ext(59), Ext(60), Ext(61), Ext(62), Ext(63)}},
      {"F6 to F10",
       "\x1B[17~\x1B[18~\x1B[19~\x1B[20~\x1B[21~",
       false,
       {Ext(64), Ext(65), Ext(66), Ext(67), Ext(68)}},
      {"F11 and F12", "\x1B[23~\x1B[24~", false, {Ext(133), Ext(134)}},
      {"Linux console F1 and F5", "\x1B[[A\x1B[[E", false, {Ext(59), Ext(63)}},
      {"modified keys",
       "\x1B[1;5A\x1B[3;2~\x1B[1;2P\x1BO2Q",
       false,
       {Ext(72), Ext(83), Ext(59), Ext(60)}},
      {"shift-tab", "\x1B[Z", false, {Ext(15)}},
      {"unknown sequences swallowed", "\x1B[99~\x1B[200~x\x1B[1;2;3q\x1BOx", false, {Char('x')}},
      {"terminal answers swallowed", "\x1B[?1;2c\x1B[>0;95;0c\x1B[12;40R", false, {}},
      {"a sequence broken off by ESC", "\x1B[1\x1B[A", false, {Ext(72)}},
      {"a sequence broken off by a control code", "\x1B[12\r", false, {Char(13)}},
      {"overlong sequence swallowed", "\x1B[" + std::string(200, '1') + "~k", false, {Char('k')}},
      {"cut-off sequence at the quiet time", "\x1B[1;", true, {}},
      {"ESC [ at the quiet time", "\x1B[", true, {Ext(26)}},
      {"keys after a sequence", "\x1B[Aq", false, {Ext(72), Char('q')}},
      {"UTF-8 letter", "\xC3\xBC", false, {Char(0x81)}},
      {"UTF-8 box corner", "\xE2\x94\x8C", false, {Char(0xDA)}},
      {"UTF-8 without a CP437 form",
       "a\xE2\x82\xAC"
       "b",
       false,
       {Char('a'), Char('b')}},
      {"UTF-8 cut short by a letter", "\xE2\x94z", false, {Char('z')}},
      {"UTF-8 cut short at the quiet time", "\xE2\x94", true, {}},
      {"stray continuation bytes dropped", "\x80\xBFok", false, {Char('o'), Char('k')}},
      {"never-valid bytes dropped",
       "\xFF\xC0"
       "a",
       false,
       {Char('a')}},
      {"Alt and UTF-8", "\x1B\xC3\xBC", false, {Char(27), Char(0x81)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeyDecoder decoder;
    decoder.Feed(c.bytes, 0);
    EXPECT_EQ(Drain(decoder, c.timeout ? kWait : 0), c.keys);
    // Draining must leave no bytes waiting, also where no key is expected: a sequence cut off
    // after ESC [ 1 ; has to be gone at kWait, not kept for the next byte.
    EXPECT_EQ(decoder.Deadline(), std::nullopt);
  }
}

// What the terminal sends over time: at each step the bytes that arrive
// then (maybe none) and every key there is at that moment.
struct Step {
  int64_t at;
  // An empty string is fed too and must not restart the wait: a lone ESC from 0 gets empty feeds
  // at kWait - 1 and kWait and still has to come out at kWait.
  std::string bytes;
  std::vector<KeyEvent> keys;
};

struct Timed {
  const char* what;
  std::vector<Step> steps;
};

TEST(KeyDecoderTest, TakesAKeyWhenItArrivesAndWaitsOnlyForWhatMayGoOn) {
  // In "the wait counts from the last byte", ESC [ 1 5 ~ arrives at 0, 40 and 85. The longest
  // quiet stretch is 45 ms although the sequence takes 85, and it must come out whole as F5,
  // Ext(63).
  const Timed cases[] = {
      {"a character at once", {{0, "x", {Char('x')}}, {1, "y", {Char('y')}}}},
      {"UTF-8 when its last byte comes",
       {{0, "\xE2", {}}, {10, "\x96", {}}, {20, "\x88", {Char(0xDB)}}}},
      {"a lone ESC after the whole wait",
       {{0, "\x1B", {}}, {kWait - 1, "", {}}, {kWait, "", {Char(27)}}}},
      {"ESC followed within the wait is an Alt key",
       {{0, "\x1B", {}}, {kWait - 10, "j", {Ext(36)}}}},
      {"the wait counts from the last byte",
       {{0, "\x1B[", {}}, {40, "1", {}}, {80, "", {}}, {85, "5~", {Ext(63)}}}},
      {"keys before a pending ESC come out at once",
       {{0, "ab\x1B", {Char('a'), Char('b')}}, {kWait, "", {Char(27)}}}},
      {"a cut-off sequence is dropped and holds nothing up",
       {{0, "\x1B[1;", {}}, {kWait, "", {}}, {kWait + 1, "q", {Char('q')}}}},
      {"a cut-off character is dropped and holds nothing up",
       {{0, "\xE2\x94", {}}, {kWait, "", {}}, {kWait + 1, "a", {Char('a')}}}},
      {"ESC [ alone is Alt-[", {{0, "\x1B[", {}}, {kWait, "", {Ext(26)}}}},
      {"nothing fed, nothing waits", {{0, "", {}}, {kWait, "", {}}}},
  };
  for (const Timed& c : cases) {
    SCOPED_TRACE(c.what);
    KeyDecoder decoder;
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.at);
      // Feeding comes before draining, so the byte that completes a key yields it in the same
      // step: E2 at 0, 96 at 10 and 88 at 20 give 0xDB at 20.
      decoder.Feed(step.bytes, step.at);
      EXPECT_EQ(Drain(decoder, step.at), step.keys);
    }
  }
}

// Nothing is drained before the last line, so the deadline has to follow from the bytes fed, and
// the 'x' that lies ready must not count as waiting.
TEST(KeyDecoderTest, TheDeadlineIsTheWaitAfterTheLastPendingByte) {
  KeyDecoder decoder;
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
  decoder.Feed("x", 5);
  EXPECT_EQ(decoder.Deadline(), std::nullopt) << "a whole key waits for nothing";
  decoder.Feed("\x1B", 10);
  EXPECT_EQ(decoder.Deadline(), 10 + kWait);
  decoder.Feed("[", 30);
  // The second byte moves the deadline from 10 + kWait to 30 + kWait; the A at 31 then completes
  // cursor up and clears it.
  EXPECT_EQ(decoder.Deadline(), 30 + kWait);
  decoder.Feed("A", 31);
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
  EXPECT_EQ(Drain(decoder, 31), (std::vector<KeyEvent>{Char('x'), Ext(72)}));
}

TEST(KeyDecoderTest, FlushDecidesWhatWaitsAtOnce) {
  const Case cases[] = {
      {"a lone ESC", "x\x1B", false, {Char('x'), Char(27)}},
      {"ESC O", "\x1BO", false, {Ext(24)}},
      {"a cut-off character", "\xE2\x94", false, {}},
      {"nothing pending", "y", false, {Char('y')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeyDecoder decoder;
    decoder.Feed(c.bytes, 0);
    // Flush settles pending bytes with the clock still at 0, as the end of the wait would: ESC O
    // becomes Alt-O, Ext(24), and the half character E2 94 vanishes.
    decoder.Flush();
    EXPECT_EQ(decoder.Deadline(), std::nullopt);
    EXPECT_EQ(Drain(decoder, 0), c.keys);
  }
}

}  // namespace
}  // namespace kav
