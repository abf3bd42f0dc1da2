// The serial link operations over a fake modem line.
#include "terminal/serial_link.h"

#include <gtest/gtest.h>

#include "testing/fakes.h"

namespace kav {
namespace {

using testing::FakeClock;
using testing::FakeLink;
using testing::FakeSerialOpener;

// Drives SerialLink against a fake modem, opener and clock, then checks what those fakes recorded:
// bytes written, DTR changes, line settings and milliseconds slept. The opener answers for port 2
// alone, so a test opens that port before it expects traffic, while port 1 stands for a missing
// driver and port 0 for no line. Time passes just through the fake clock, which lets the hang-up's
// long waits be compared exactly. The link is declared after the fakes it is given, so it is built
// after them and destroyed before them.
class SerialLinkTest : public ::testing::Test {
 protected:
  SerialLinkTest() : link_(opener_, clock_) { opener_.Provide(2, &modem_); }
  // Occurrences of `text` in everything sent.
  int CountSent(const std::string& text) const {
    int count = 0;
    // The search restarts one past the last hit, so overlapping hits count too: "++++" would hold
    // "+++" twice.
    for (size_t at = modem_.sent().find(text); at != std::string::npos;
         at = modem_.sent().find(text, at + 1)) {
      ++count;
    }
    return count;
  }

  FakeClock clock_;
  FakeLink modem_;
  FakeSerialOpener opener_;
  SerialLink link_;
};

// The rate sits in the top three bits, then two for parity, one for stop bits and two for data
// bits: 300 7E1 is 010 11 0 10, or 0x5A. Values outside the table fall back to zero bits, so 19200
// gives the rate bits of 100 and nine data bits give 0xA0.
TEST(LineControlByteTest, RateParityStopAndDataBits) {
  struct Case {
    uint16_t rate;
    int data_bits;
    char parity;
    int stop_bits;
    uint8_t expected;
  } cases[] = {
      {2400, 8, 'N', 1, 0xA3},  {2400, 8, 'n', 1, 0xA3}, {150, 8, 'N', 1, 0x23},
      {300, 7, 'E', 1, 0x5A},   {600, 7, 'e', 2, 0x7E},  {1200, 6, 'O', 1, 0x89},
      {4800, 5, 'o', 2, 0xCC},  {9600, 8, 'N', 2, 0xE7}, {100, 8, 'N', 1, 0x03},
      {19200, 8, 'N', 1, 0x03}, {0, 8, 'N', 1, 0x03},    {2400, 9, 'N', 1, 0xA0},
      {2400, 4, 'X', 1, 0xA0},  {2400, 8, 'M', 3, 0xA3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SerialLink::LineControlByte(c.rate, c.data_bits, c.parity, c.stop_bits), c.expected)
        << c.rate << " " << c.data_bits << c.parity << c.stop_bits;
  }
}

// Port 0 opens successfully without asking the opener, and every later call must cope with having
// no line.
TEST_F(SerialLinkTest, PortZeroTouchesNoDriver) {
  EXPECT_TRUE(link_.Open(0));
  EXPECT_FALSE(link_.has_line());
  link_.SendString("text");
  link_.SetParams(2400, 8, 'N', 1);
  link_.SetDtr(false);
  EXPECT_FALSE(link_.Carrier());
  EXPECT_FALSE(link_.CharReady());
  EXPECT_TRUE(link_.HangUp());
  EXPECT_TRUE(opener_.opened().empty());
  EXPECT_TRUE(clock_.sleeps().empty()) << "a hang-up without a line returns at once";
}

TEST_F(SerialLinkTest, ComPortIsTheDriversPortAndAMissingOneFails) {
  EXPECT_FALSE(link_.Open(1));
  EXPECT_TRUE(link_.Open(2));
  // The refused port is recorded as well, which shows that the number reaches the opener
  // unchanged.
  EXPECT_EQ(opener_.opened(), (std::vector<int>{1, 2}));
}

TEST_F(SerialLinkTest, LineParametersAreLeftAloneAtRateZero) {
  ASSERT_TRUE(link_.Open(2));
  // LineControlByte has an answer for rate 0 (0x03), so SetParams itself must stop before it
  // reaches the line.
  link_.SetParams(0, 8, 'N', 1);
  EXPECT_TRUE(modem_.line_controls().empty());
  link_.SetParams(2400, 8, 'N', 1);
  EXPECT_EQ(modem_.line_controls(), (std::vector<uint8_t>{0xA3}));
}

TEST_F(SerialLinkTest, LinesAndStringsGoOutInOneWriteEach) {
  ASSERT_TRUE(link_.Open(2));
  link_.SendLine("ATH0");
  // An empty string makes no write at all, hence two entries for three calls.
  link_.SendString("");
  link_.SendChar('x');
  EXPECT_EQ(modem_.writes(), (std::vector<std::string>{"ATH0\r\n", "x"}));
}

TEST_F(SerialLinkTest, HangUpOnAModemThatKeepsTheCarrierTriesThreeTimesAndFails) {
  ASSERT_TRUE(link_.Open(2));
  EXPECT_FALSE(link_.HangUp());
  EXPECT_EQ(modem_.dtr_changes(), (std::vector<bool>{false, true}));
  EXPECT_EQ(modem_.writes(),
            (std::vector<std::string>{"+++", "ATH0\r\n", "+++", "ATH0\r\n", "+++", "ATH0\r\n"}));
  // 600 ms go with the single DTR drop, then each of the three attempts sleeps 3000 after "+++"
  // and 3000 after ATH0: 600 + 3 * 6000 = 18,600.
  EXPECT_EQ(clock_.sleeps(), (std::vector<int>{600, 3000, 3000, 3000, 3000, 3000, 3000}));
  EXPECT_EQ(clock_.slept_ms(), 18'600);
}

TEST_F(SerialLinkTest, AUtf8LineGetsEachTextInOneWriteAndTheModemItsCommandsAsTheyAre) {
  ASSERT_TRUE(link_.Open(2));
  link_.set_charset(CallerCharset::kUtf8);
  // 0xB3 is a CP437 line-drawing character and becomes three UTF-8 bytes, while the escape
  // sequence and the plain letters pass through unchanged.
  link_.SendString("\x1B[2;16H\xB3 Hi \xB3");
  link_.SendLine("\xC4\xC4");
  link_.SendChar('\xDB');
  EXPECT_EQ(modem_.writes(),
            (std::vector<std::string>{"\x1B[2;16H\xE2\x94\x82 Hi \xE2\x94\x82",
                                      "\xE2\x94\x80\xE2\x94\x80\r\n", "\xE2\x96\x88"}));
  EXPECT_FALSE(link_.HangUp());
  // The three texts above fill the first three writes, so the first hang-up attempt starts at
  // index 3.
  EXPECT_EQ(std::vector<std::string>(modem_.writes().begin() + 3, modem_.writes().begin() + 5),
            (std::vector<std::string>{"+++", "ATH0\r\n"}));
}

TEST_F(SerialLinkTest, AKeyIsReadyOnlyWhenItsLastByteHasCome) {
  ASSERT_TRUE(link_.Open(2));
  link_.set_charset(CallerCharset::kUtf8);
  modem_.Type("\xE2\x96");
  // Asking is not passive: it moves the two bytes from the line into the link, which keeps them
  // until the third arrives.
  EXPECT_FALSE(link_.CharReady());
  EXPECT_FALSE(modem_.CharReady()) << "the begun character is taken off the line";
  modem_.Type("\x91\r\n");
  EXPECT_TRUE(link_.CharReady());
  EXPECT_TRUE(link_.CharReady()) << "asking again takes nothing more";
  // E2 96 91 is the light shade block, 0xB0 in CP437.
  EXPECT_EQ(link_.ReadChar(), 0xB0);
  EXPECT_EQ(link_.ReadChar(), '\r');
  EXPECT_FALSE(link_.CharReady()) << "the LF of the Enter";

  modem_.Type("\xC3");
  EXPECT_FALSE(link_.CharReady());
  // The purge must also forget the begun 0xC3; otherwise the next byte, 0xA9, would complete it to
  // 0x82.
  link_.PurgeInput();
  modem_.Type("\xA9x");
  EXPECT_EQ(link_.ReadChar(), 'x') << "the purged character's rest is no key";

  // Read without asking first, as the driver's receive with wait: the line's
  // bytes are taken until a key is whole.
  modem_.Type("\xC3\xA9");
  EXPECT_EQ(link_.ReadChar(), 0x82);
}

// A clock whose sleeps move the modem: the line goes once `drop_after_ms`
// have been slept.
class DroppingClock : public FakeClock {
 public:
  DroppingClock(FakeLink& modem, int64_t drop_after_ms)
      : modem_(modem), drop_after_ms_(drop_after_ms) {}
  void Sleep(int milliseconds) override {
    // The base class counts this sleep first, so the carrier goes at the end of the very sleep
    // that reaches the limit, not one later.
    FakeClock::Sleep(milliseconds);
    if (slept_ms() >= drop_after_ms_) modem_.set_carrier(false);
  }

 private:
  FakeLink& modem_;
  int64_t drop_after_ms_;
};

TEST_F(SerialLinkTest, HangUpStopsAfterTheAttemptThatDropsTheCarrier) {
  // The sleeps add up to 600, 3600, 6600, 9600 and 12,600, so the limit is met in the wait after
  // the second ATH0 and a third attempt would show in the counts.
  DroppingClock clock(modem_, 600 + 2 * 6000);  // the second ATH0 does it
  // A link of its own is needed because the fixture's link sleeps on a clock that never moves the
  // modem; both use the same opener and modem, so CountSent still sees the traffic.
  SerialLink link(opener_, clock);
  ASSERT_TRUE(link.Open(2));
  EXPECT_TRUE(link.HangUp());
  EXPECT_EQ(CountSent("+++"), 2);
  EXPECT_EQ(CountSent("ATH0\r\n"), 2);
  EXPECT_EQ(clock.slept_ms(), 12'600);
}

// A line without a modem (a pseudo-terminal) is hung up by closing it: no
// DTR, no modem command, no wait; the link has no line from then on.
TEST_F(SerialLinkTest, HangUpClosesALineWithoutAModemAtOnce) {
  modem_.set_modem(false);
  ASSERT_TRUE(link_.Open(2));
  EXPECT_TRUE(link_.has_line());
  EXPECT_TRUE(link_.HangUp());
  EXPECT_TRUE(modem_.closed());
  EXPECT_FALSE(link_.has_line());
  EXPECT_TRUE(modem_.dtr_changes().empty());
  EXPECT_TRUE(clock_.sleeps().empty());
  // With the line given up, later calls behave as they do for port 0.
  link_.SendString("after");
  EXPECT_FALSE(link_.Carrier());
  EXPECT_EQ(modem_.sent(), "") << "nothing reaches a closed line";
}

}  // namespace
}  // namespace kav
