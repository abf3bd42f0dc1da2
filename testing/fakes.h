// Fakes of everything outside the program, for whole sessions run inside a
// test: a clock that moves only when the program waits or sleeps, a local
// keyboard and a caller's line fed from a script, and a caller's terminal
// (a second screen model) that shows what the caller was sent.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/input_waiter.h"
#include "platform/keyboard.h"
#include "platform/local_console.h"
#include "platform/serial_port.h"
#include "platform/system_services.h"
#include "testing/map_environment.h"
#include "testing/utf8_terminal.h"

namespace kav::testing {

class FakeClock : public Clock {
 public:
  explicit FakeClock(WallTime start = WallTime{1994, 2, 1, 14, 5, 0, 0});
  WallTime Now() override;
  int64_t MonotonicMs() override { return elapsed_ms_; }
  void Sleep(int milliseconds) override;
  void Advance(int64_t milliseconds);
  int64_t slept_ms() const { return slept_ms_; }
  std::vector<int> sleeps() const { return sleeps_; }
  // Called at the start of every Sleep (to look at the screens mid-pause).
  std::function<void(int milliseconds)> on_sleep;

 private:
  WallTime start_;
  int64_t elapsed_ms_ = 0;
  int64_t slept_ms_ = 0;
  std::vector<int> sleeps_;
};

class FakeKeyboard : public LocalKeyboard {
 public:
  bool KeyReady() override { return !keys_.empty(); }
  KeyEvent ReadKey() override;
  void Push(KeyEvent key) { keys_.push_back(key); }

 private:
  std::deque<KeyEvent> keys_;
};

// The caller's end of the line.
class FakeLink : public SerialPort {
 public:
  FakeLink();
  bool Carrier() override { return carrier_; }
  bool CharReady() override { return !received_.empty(); }
  uint8_t ReadChar() override;
  // Takes what the caller's terminal has room for (all of it unless the
  // test set a room).
  size_t SendSome(std::string_view bytes) override;
  void PurgeInput() override { received_.clear(); }
  void PurgeOutput() override { ++output_purges_; }
  void SetDtr(bool raised) override;
  void SetLineControl(uint8_t control) override { line_controls_.push_back(control); }
  bool HasModem() const override { return modem_; }

  // What the caller types arrives on the line.
  void Type(std::string_view bytes);
  void set_carrier(bool on) { carrier_ = on; }
  // A line without a modem (a pseudo-terminal); the start has one.
  void set_modem(bool on) { modem_ = on; }
  // The program closed its end of the line.
  bool closed() const { return closed_; }
  void Close() { closed_ = true; }
  // The caller's terminal takes `bytes` more and then stops reading; kReadsAll
  // (the start) takes whatever comes. A line without carrier takes all.
  static constexpr size_t kReadsAll = SIZE_MAX;
  void set_room(size_t bytes) { room_ = bytes; }
  bool has_room() const { return room_ > 0 || !carrier_; }
  // SendSome calls that took nothing.
  int refused_sends() const { return refused_sends_; }
  // Called on each DTR change (a modem that drops the carrier when DTR falls).
  std::function<void(bool raised)> on_dtr;

  // Everything sent, and each Send() separately.
  const std::string& sent() const { return sent_; }
  const std::vector<std::string>& writes() const { return writes_; }
  const std::vector<bool>& dtr_changes() const { return dtr_changes_; }
  const std::vector<uint8_t>& line_controls() const { return line_controls_; }
  int output_purges() const { return output_purges_; }
  // The caller's terminal: an ANSI screen fed everything sent.
  const Screen& screen() const { return terminal_.screen(); }
  // The caller's terminal speaks UTF-8 (set before anything is sent): the
  // screen shows what was sent decoded from UTF-8 (testing/utf8_terminal.h).
  void set_utf8_terminal(bool on) { utf8_terminal_ = on; }
  // What that terminal could not show as a character.
  int unshown() const { return utf8_.unshown(); }

 private:
  bool carrier_ = true;
  bool modem_ = true;
  bool closed_ = false;
  size_t room_ = kReadsAll;
  int refused_sends_ = 0;
  std::deque<uint8_t> received_;
  std::string sent_;
  std::vector<std::string> writes_;
  std::vector<bool> dtr_changes_;
  std::vector<uint8_t> line_controls_;
  int output_purges_ = 0;
  LocalConsole terminal_;
  bool utf8_terminal_ = false;
  Utf8Terminal utf8_;
};

// Hands out the one FakeLink for the COM ports it was told about.
class FakeSerialOpener : public SerialPortOpener {
 public:
  std::unique_ptr<SerialPort> Open(int number) override;
  // COM `number` has a driver; the FakeLink stays owned by the test.
  void Provide(int number, FakeLink* link) { links_[number] = link; }
  std::vector<int> opened() const { return opened_; }

 private:
  std::map<int, FakeLink*> links_;
  std::vector<int> opened_;
};

class FakeEnvironment : public MapEnvironment {
 public:
  void Set(const std::string& name, const std::string& value) { values[name] = value; }
};

class FakeShell : public CommandShell {
 public:
  void RunInteractive() override {
    ++runs;
    if (during) during();
  }
  int runs = 0;
  std::function<void()> during;
};

// What the people at both ends do, step by step. The program sees one step
// each time it waits for input, the way a person answers what is on the
// screen; once the script is done, time passes (to the deadline of each wait).
class Script {
 public:
  // Keys typed at the local console (CP437; "\r" is Enter).
  Script& Local(std::string_view keys);
  // An extended key at the console (Alt-C, a cursor key, ...).
  Script& LocalExtended(uint8_t scan_code);
  Script& AltC() { return LocalExtended(kScanAltC); }
  Script& AltH() { return LocalExtended(kScanAltH); }
  Script& AltJ() { return LocalExtended(kScanAltJ); }
  // Characters typed by the caller.
  Script& Caller(std::string_view bytes);
  Script& DropCarrier();
  // Nobody types for this long.
  Script& Idle(int milliseconds);
  // Runs a check (or anything) at this point of the session.
  Script& Then(std::function<void()> action);

  struct Step {
    enum Kind { kLocal, kLocalExtended, kCaller, kDropCarrier, kIdle, kAction } kind;
    std::string bytes;
    int value = 0;
    std::function<void()> action;
  };
  bool done() const { return steps_.empty(); }
  Step Take();

 private:
  std::deque<Step> steps_;
};

class FakeWaiter : public InputWaiter {
 public:
  FakeWaiter(Script& script, FakeClock& clock, FakeKeyboard& keyboard, FakeLink& link);
  void WaitForInput(int timeout_ms, SerialPort* link) override;
  // Hands over a step as WaitForInput does; a line with room ends it at once.
  void WaitForRoom(int timeout_ms, SerialPort& link) override;
  int room_waits() const { return room_waits_; }
  // Waits after the script ran out before the session is taken as stuck.
  int max_idle_waits = 200;
  int waits() const { return waits_; }

 private:
  Script& script_;
  FakeClock& clock_;
  FakeKeyboard& keyboard_;
  FakeLink& link_;
  // Hands over the next step, or lets `timeout_ms` pass once the script is done.
  void HandOver(int timeout_ms);

  int idle_left_ms_ = 0;
  int idle_waits_ = 0;
  int waits_ = 0;
  int room_waits_ = 0;
};

}  // namespace kav::testing
