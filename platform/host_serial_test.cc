// The host's serial line over a pseudo-terminal: the test holds the master
// (the caller's end), the port under test opens the slave by its name.
#include "platform/host_serial.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "platform/system_services.h"
#include "testing/map_environment.h"

namespace kav {
namespace {

using testing::MapEnvironment;

// Holds both ends of a pseudo-terminal. The slave descriptor kept here is separate from the one
// the port opens, so a test can read the device's settings and queue from outside, and the device
// outlives a port that closes.
class HostSerialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[128];
    // These settings are the opposite of raw mode: ICRNL turns CR into LF, ONLCR adds a CR to each
    // LF, ISIG makes Ctrl-C a signal, ECHO sends input back. A port that left one of them on would
    // alter the bytes the tests compare.
    termios cooked{};
    cooked.c_iflag = ICRNL | IXON;
    cooked.c_oflag = OPOST | ONLCR;
    cooked.c_cflag = CS8 | CREAD | CLOCAL;
    cooked.c_lflag = ICANON | ECHO | ISIG | IEXTEN;
    cfsetispeed(&cooked, B2400);
    cfsetospeed(&cooked, B2400);
    ASSERT_EQ(openpty(&master_, &slave_, name, &cooked, nullptr), 0);
    slave_name_ = name;
  }
  // A test's port is a local of its body, so it is already destroyed, and has put the settings
  // back, when the slave is closed here.
  void TearDown() override {
    if (master_ >= 0) close(master_);
    close(slave_);
  }

  void CloseMaster() {
    close(master_);
    // The -1 keeps TearDown from closing the same number twice, which could by then belong to
    // another descriptor.
    master_ = -1;
  }
  // What the caller's end received until `timeout_ms` of quiet (or `enough` bytes).
  std::string ReadMaster(int timeout_ms = 200, size_t enough = SIZE_MAX) {
    std::string got;
    char buffer[4096];
    pollfd watch{master_, POLLIN, 0};
    // The timeout starts anew with each poll, so it measures quiet and not total time. `enough` is
    // looked at only between reads: with 8191 of 8192 bytes in hand, one more read may still add
    // up to 4096. A hang-up without data ends the loop, as POLLIN is then missing.
    while (got.size() < enough && poll(&watch, 1, timeout_ms) > 0 && (watch.revents & POLLIN)) {
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<size_t>(n));
    }
    return got;
  }
  // Waits until the line holds `count` received characters.
  bool WaitForChars(int count) {
    // At most 200 looks 5 ms apart, about one second. What the master writes reaches the slave's
    // queue a little later, so a test that looked at once could miss it. The port must already be
    // open: in canonical mode FIONREAD counts finished lines only.
    for (int i = 0; i < 200; ++i) {
      int waiting = 0;
      ioctl(slave_, FIONREAD, &waiting);
      if (waiting >= count) return true;
      usleep(5000);
    }
    return false;
  }

  int master_ = -1;
  int slave_ = -1;
  std::string slave_name_;
};

TEST_F(HostSerialTest, RawModeKeepsTheBoardsSpeedAndGivesTheSettingsBackOnClose) {
  auto port = HostSerialPort::Open(slave_name_);
  ASSERT_NE(port, nullptr);
  EXPECT_FALSE(port->has_modem_lines()) << "a pseudo-terminal has no modem lines";

  termios now{};
  // Terminal settings belong to the device and not to a descriptor, so what the port set on its
  // own descriptor shows through slave_.
  ASSERT_EQ(tcgetattr(slave_, &now), 0);
  EXPECT_EQ(now.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(now.c_oflag & OPOST, 0u);
  EXPECT_EQ(now.c_iflag & (ICRNL | IXON), 0u);
  EXPECT_EQ(now.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(now.c_cflag & PARENB, 0u);
  EXPECT_NE(now.c_cflag & CLOCAL, 0u) << "the board's modem settings stay";
  EXPECT_EQ(cfgetospeed(&now), static_cast<speed_t>(B2400));

  // Destroying the port runs its destructor, which gives the settings back; slave_ is still open
  // to read them.
  port.reset();
  ASSERT_EQ(tcgetattr(slave_, &now), 0);
  EXPECT_NE(now.c_lflag & ICANON, 0u);
  EXPECT_NE(now.c_oflag & OPOST, 0u);
  EXPECT_NE(now.c_iflag & ICRNL, 0u);
}

TEST_F(HostSerialTest, BytesGoBothWaysUntranslatedAndUnechoed) {
  auto port = HostSerialPort::Open(slave_name_);
  ASSERT_NE(port, nullptr);
  EXPECT_TRUE(port->Carrier());
  EXPECT_FALSE(port->CharReady());

  // Five bytes for the word and LF, four for the escape sequence and two high bytes make 11. With
  // ONLCR still on, the master would read 12.
  EXPECT_EQ(port->SendSome("line\n\x1B[2J\xDB\xFF"), 11u);
  EXPECT_EQ(ReadMaster(), "line\n\x1B[2J\xDB\xFF") << "no CR added, every byte kept";

  ASSERT_EQ(write(master_, "q\r\x03\xB0", 4), 4);
  ASSERT_TRUE(WaitForChars(4));
  EXPECT_TRUE(port->CharReady());
  std::string got;
  while (port->CharReady()) got += static_cast<char>(port->ReadChar());
  EXPECT_EQ(got, "q\r\x03\xB0") << "no CR to LF, Ctrl-C is a character";
  EXPECT_EQ(ReadMaster(50), "") << "nothing echoed to the caller";
}

TEST_F(HostSerialTest, ASendLargerThanTheKernelBufferArrivesWholeAndInOrder) {
  auto port = HostSerialPort::Open(slave_name_);
  ASSERT_NE(port, nullptr);
  std::string screen;
  // The repeating alphabet makes lost or swapped pieces visible, and the size check catches a
  // missing piece whose length is a multiple of 26. The last index, 199,999, leaves remainder 7,
  // an 'H'.
  for (int i = 0; i < 200'000; ++i) screen += static_cast<char>('A' + i % 26);
  std::string received;
  // The reader has to run beside the sender: with nobody reading, the buffer fills and the wait
  // for room below times out. `received` belongs to this thread until join().
  std::thread caller([&] { received = ReadMaster(2000, screen.size()); });
  // As the program's input pump does: each time the line has room, the rest.
  std::string_view rest = screen;
  while (!rest.empty()) {
    // Only what the line took is cut off. A send that took 0 leaves the rest as it was, and the
    // poll then sleeps until there is room.
    rest.remove_prefix(port->SendSome(rest));
    pollfd room{port->SendPollFd(), POLLOUT, 0};
    if (!rest.empty()) {
      ASSERT_EQ(poll(&room, 1, 2000), 1);
    }
  }
  caller.join();
  EXPECT_EQ(received.size(), screen.size());
  EXPECT_EQ(received, screen);
}

TEST_F(HostSerialTest, PurgingDropsWhatTheDeviceHoldsEachWay) {
  auto port = HostSerialPort::Open(slave_name_);
  ASSERT_NE(port, nullptr);
  ASSERT_EQ(write(master_, "typed ahead", 11), 11);
  ASSERT_TRUE(WaitForChars(11));
  port->PurgeInput();
  EXPECT_FALSE(port->CharReady());

  // A caller who reads nothing: the line is filled until the kernel takes
  // no more. The pseudo-terminal's other side keeps what already reached its
  // read buffer (4 KB at most); the rest is dropped.
  int flags = fcntl(slave_, F_GETFL);
  // The flag goes on the fixture's own open of the slave, not on the port's. Without it the write
  // that finds the buffer full would block here for good; with it that write fails and ends the
  // loop.
  fcntl(slave_, F_SETFL, flags | O_NONBLOCK);
  const std::string block(512, 'o');
  size_t written = 0;
  for (ssize_t n; (n = write(slave_, block.data(), block.size())) > 0;)
    written += static_cast<size_t>(n);
  fcntl(slave_, F_SETFL, flags);
  // More than 8192 bytes must be queued for the limit of 4096 + 5 below to prove anything: a purge
  // that dropped nothing would then exceed it.
  ASSERT_GT(written, 8192u);
  port->PurgeOutput();
  EXPECT_EQ(port->SendSome("after"), 5u);
  const std::string received = ReadMaster();
  EXPECT_LE(received.size(), 4096u + 5) << "of " << written;
  EXPECT_EQ(received.substr(received.size() - 5), "after");
}

TEST_F(HostSerialTest, CarrierGoesWhenTheOtherSideClosesAndSendingThenGivesUp) {
  auto port = HostSerialPort::Open(slave_name_);
  ASSERT_NE(port, nullptr);
  EXPECT_TRUE(port->Carrier());
  CloseMaster();
  EXPECT_FALSE(port->Carrier());
  // poll reports a hang-up whether it was asked for or not, so watching for POLLIN is enough. The
  // timeout of 0 demands that the hang-up is already visible.
  pollfd watch{port->PollFd(), POLLIN, 0};
  EXPECT_EQ(poll(&watch, 1, 0), 1) << "a wait on the line wakes up for the hang-up";
  // The full length, 12, is reported although nothing arrives, so a loop that sends until all is
  // taken comes to its end.
  EXPECT_EQ(port->SendSome("nobody there"), 12u) << "dropped";
  port->SetDtr(false);  // no modem lines: nothing to do
  // The line wakes a poll after the hang-up, yet there is no character to read; CharReady has to
  // tell the two apart.
  EXPECT_FALSE(port->CharReady());
}

// A caller who reads nothing: a send takes what fits and returns at once,
// a wait for room sleeps until the caller reads or goes, and once the
// caller has gone everything is taken (and dropped).
TEST_F(HostSerialTest, ASendNeverWaitsForACallerWhoStopsReading) {
  auto port = HostSerialPort::Open(slave_name_);
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->CarrierLookMs(), -1) << "a pseudo-terminal's hang-up wakes the wait";
  const std::string screen(1 << 20, 'x');  // far more than the buffer holds
  const size_t taken = port->SendSome(screen);
  EXPECT_GT(taken, 0u);
  EXPECT_LT(taken, screen.size());
  // The kernel moves bytes on to the caller's side for a moment yet.
  for (int settled = 0; settled < 3;) {
    usleep(20'000);
    settled = port->SendSome(screen) == 0 ? settled + 1 : 0;
  }
  EXPECT_EQ(port->SendSome("more"), 0u) << "full";
  pollfd room{port->SendPollFd(), POLLOUT, 0};
  EXPECT_EQ(poll(&room, 1, 50), 0) << "no room while nobody reads";
  ReadMaster(50, 8192);
  EXPECT_EQ(poll(&room, 1, 1000), 1) << "room once the caller reads";
  EXPECT_GT(port->SendSome("more"), 0u);
  // The caller goes while the loop below is waiting for room. master_ is changed in this thread,
  // so the test leaves it alone until the join.
  std::thread hang_up([this] {
    usleep(100'000);
    CloseMaster();
  });
  // While the caller is there a send takes less than the 1,048,576 bytes, as nobody reads. After
  // the hang-up it reports all of them, which ends the loop.
  while (port->SendSome(screen) < screen.size()) {
    room.revents = 0;
    ASSERT_EQ(poll(&room, 1, 5000), 1) << "the hang-up wakes a wait for room";
  }
  hang_up.join();
  EXPECT_FALSE(port->Carrier());
}

// What a line with modem lines does (a pseudo-terminal has none, so the
// test turns it on by hand): a wait on the line wakes for each look, for
// input and for the hang-up, and sleeps again once the look was taken.
TEST_F(HostSerialTest, LookingPeriodicallyWakesAWaitFourTimesASecond) {
  auto port = HostSerialPort::Open(slave_name_);
  ASSERT_NE(port, nullptr);
  // Before the periodic look is turned on this is the device itself; afterwards PollFd() gives the
  // epoll descriptor, so the number must change.
  const int plain_fd = port->PollFd();
  ASSERT_TRUE(port->LookPeriodically());
  EXPECT_NE(port->PollFd(), plain_fd);
  auto wait = [&](int timeout_ms) {
    pollfd watch{port->PollFd(), POLLIN, 0};
    return poll(&watch, 1, timeout_ms) == 1;
  };
  EXPECT_TRUE(wait(1000)) << "the look comes without any input";
  // CharReady finds no character, but it also takes the tick back; without that the next wait
  // would return at once, again and again.
  EXPECT_FALSE(port->CharReady());
  EXPECT_FALSE(wait(0)) << "taken back by the look at the line";
  EXPECT_TRUE(wait(1000));
  EXPECT_TRUE(port->Carrier());
  EXPECT_FALSE(wait(0));

  ASSERT_EQ(write(master_, "k", 1), 1);
  ASSERT_TRUE(WaitForChars(1));
  EXPECT_TRUE(port->CharReady());
  EXPECT_TRUE(wait(0)) << "a character waiting keeps the line readable";
  EXPECT_EQ(port->ReadChar(), 'k');

  CloseMaster();
  EXPECT_FALSE(port->Carrier());
  EXPECT_TRUE(wait(0)) << "the hang-up wakes it too";
}

// The byte holds the rate code in its top three bits, then two bits of parity, one for stop bits
// and two for data bits. 0x8D is 100 01 1 01: rate code 4 (1200), odd parity, two stop bits, 6
// data bits. The cases cover all eight rate codes and all four parity codes.
TEST(LineControlTest, ByteGivesSpeedParityStopAndDataBits) {
  struct Case {
    uint8_t control;
    speed_t speed;
    tcflag_t size;
    tcflag_t parity;
    bool two_stop;
  } cases[] = {
      {0xA3, B2400, CS8, 0, false},
      {0xE3, B9600, CS8, 0, false},
      {0x5A, B300, CS7, PARENB, false},  // even
      {0x8D, B1200, CS6, PARENB | PARODD, true},
      {0x10, B110, CS5, 0, false},  // parity code 2 is none
      {0x3F, B150, CS8, PARENB, true},
      {0x60, B600, CS5, 0, false},
      {0xC3, B4800, CS8, 0, false},
  };
  for (const Case& c : cases) {
    termios settings{};
    // Starting with these flags set shows whether old values are cleared. CS5 is zero on Linux, so
    // merely adding it would leave CS7 in place, and even parity needs PARODD removed.
    settings.c_cflag = CS7 | PARENB | PARODD | CSTOPB | CLOCAL | CRTSCTS;
    ApplyLineControl(c.control, &settings);
    // The cast prints the control byte as a number; a uint8_t would appear as a character.
    EXPECT_EQ(cfgetospeed(&settings), c.speed) << int(c.control);
    EXPECT_EQ(cfgetispeed(&settings), c.speed) << int(c.control);
    EXPECT_EQ(settings.c_cflag & CSIZE, c.size) << int(c.control);
    EXPECT_EQ(settings.c_cflag & (PARENB | PARODD), c.parity) << int(c.control);
    EXPECT_EQ((settings.c_cflag & CSTOPB) != 0, c.two_stop) << int(c.control);
    EXPECT_EQ(settings.c_cflag & (CLOCAL | CRTSCTS), static_cast<tcflag_t>(CLOCAL | CRTSCTS))
        << "modem and flow control stay";
  }
}

TEST_F(HostSerialTest, LineControlReachesTheDevice) {
  auto port = HostSerialPort::Open(slave_name_);
  ASSERT_NE(port, nullptr);
  port->SetLineControl(0xE7);  // 9600, no parity, 2 stop bits, 8 data bits
  termios now{};
  ASSERT_EQ(tcgetattr(slave_, &now), 0);
  EXPECT_EQ(cfgetospeed(&now), static_cast<speed_t>(B9600));
  EXPECT_NE(now.c_cflag & CSTOPB, 0u);
}

TEST(HostSerialOpenerTest, NamesTheDeviceFromTheEnvironmentOrTheComNumber) {
  MapEnvironment environment;
  environment.values["KAVEDIT_COM2"] = "/dev/pts/7";
  HostSerialOpener opener(environment);
  EXPECT_EQ(opener.DevicePath(1), "/dev/ttyS0");
  // The variable wins over the number: without it COM2 would be /dev/ttyS1.
  EXPECT_EQ(opener.DevicePath(2), "/dev/pts/7");
  EXPECT_EQ(opener.DevicePath(9), "/dev/ttyS8");
}

TEST(HostSerialOpenerTest, WhatIsNotATerminalDeviceIsNoDriver) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("kav-serial-" + std::to_string(getpid()));
  fs::create_directories(folder);
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // opener tries it.
  std::ofstream(folder / "plain") << "not a line";
  mkfifo((folder / "fifo").c_str(), 0600);
  MapEnvironment environment;
  environment.values["KAVEDIT_COM1"] = folder.string();
  environment.values["KAVEDIT_COM2"] = (folder / "plain").string();
  environment.values["KAVEDIT_COM3"] = (folder / "missing").string();
  environment.values["KAVEDIT_COM4"] = "/dev/null";  // a character device, but no terminal
  environment.values["KAVEDIT_COM5"] = (folder / "fifo").string();
  environment.values["KAVEDIT_COM6"] = "";
  HostSerialOpener opener(environment);
  for (int com = 1; com <= 6; ++com) EXPECT_EQ(opener.Open(com), nullptr) << "COM" << com;
  EXPECT_EQ(opener.Open(0), nullptr);
  // What the sysop is told about each.
  const std::string advice =
      ". Set KAVEDIT_COM% to the device of the caller's line (a serial "
      "port or a pty).";
  auto told = [&](int com, const std::string& middle) {
    std::string tail = advice;
    // Puts the number in place of the percent sign, so the advice for COM4 names KAVEDIT_COM4.
    tail.replace(tail.find('%'), 1, std::to_string(com));
    return "COM" + std::to_string(com) + " is " + middle + tail;
  };
  EXPECT_EQ(opener.Describe(1), told(1, folder.string() + " (KAVEDIT_COM1), which is no device"));
  EXPECT_EQ(opener.Describe(3),
            told(3, (folder / "missing").string() + " (KAVEDIT_COM3): No such file or directory"));
  EXPECT_EQ(opener.Describe(4), told(4, "/dev/null (KAVEDIT_COM4), which is no terminal"));
  // Only the beginning is compared, since the rest depends on whether this machine has a
  // /dev/ttyS8.
  EXPECT_EQ(opener.Describe(9).rfind("COM9 is /dev/ttyS8 (KAVEDIT_COM9 is not set)", 0), 0u);
  EXPECT_EQ(opener.Describe(0), "");
  std::string kept;
  // Reading the line back shows that the refused Open neither emptied the file nor wrote to it.
  std::getline(std::ifstream(folder / "plain"), kept);
  EXPECT_EQ(kept, "not a line") << "the file is untouched";
  fs::remove_all(folder);
}

TEST_F(HostSerialTest, OpenerOpensTheNamedPseudoTerminal) {
  MapEnvironment environment;
  // The opener is led to the fixture's slave, so what is sent through the SerialPort interface
  // comes out at the master.
  environment.values["KAVEDIT_COM1"] = slave_name_;
  HostSerialOpener opener(environment);
  std::unique_ptr<SerialPort> port = opener.Open(1);
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->SendSome("hello"), 5u);
  EXPECT_EQ(ReadMaster(), "hello");
}

}  // namespace
}  // namespace kav
