/*
 * Runs a session on scripted input and simulated time. A wait of the program reaches
 * FakeWaiter::HandOver, which takes steps from the Script and turns them into keys, received
 * characters, a lost carrier or passing time on the shared fakes. The waiter keeps references to
 * script, clock, keyboard and link, so all four must outlive it. What the program sends is kept
 * raw in FakeLink and also drawn on its terminal.
 */
#include "testing/fakes.h"

#include <algorithm>
#include <ctime>
#include <stdexcept>

namespace kav::testing {

FakeClock::FakeClock(WallTime start) : start_(start) {}

WallTime FakeClock::Now() {
  std::tm tm{};
  tm.tm_year = start_.year - 1900;
  tm.tm_mon = start_.month - 1;
  tm.tm_mday = start_.day;
  tm.tm_hour = start_.hour;
  tm.tm_min = start_.minute;
  tm.tm_sec = start_.second;
  int64_t total_ms = start_.millisecond + elapsed_ms_;
  // Whole seconds go to the calendar and the rest stays as milliseconds: a start at 14:05:00.000
  // with 61500 ms elapsed gives 14:06:01.500. timegm and gmtime_r work in UTC, so the host's time
  // zone and daylight saving cannot shift the result.
  time_t base = timegm(&tm) + static_cast<time_t>(total_ms / 1000);
  std::tm now{};
  gmtime_r(&base, &now);
  return WallTime{now.tm_year + 1900,
                  now.tm_mon + 1,
                  now.tm_mday,
                  now.tm_hour,
                  now.tm_min,
                  now.tm_sec,
                  static_cast<int>(total_ms % 1000)};
}

void FakeClock::Sleep(int milliseconds) {
  // The hook runs before the clock moves, so it still sees the time at which the pause began.
  if (on_sleep) on_sleep(milliseconds);
  sleeps_.push_back(milliseconds);
  slept_ms_ += milliseconds;
  Advance(milliseconds);
}

void FakeClock::Advance(int64_t milliseconds) { elapsed_ms_ += milliseconds; }

KeyEvent FakeKeyboard::ReadKey() {
  if (keys_.empty()) throw std::logic_error("ReadKey without a key");
  KeyEvent key = keys_.front();
  keys_.pop_front();
  return key;
}

FakeLink::FakeLink() = default;

uint8_t FakeLink::ReadChar() {
  if (received_.empty()) throw std::logic_error("ReadChar without a character");
  uint8_t c = received_.front();
  received_.pop_front();
  return c;
}

size_t FakeLink::SendSome(std::string_view whole) {
  const std::string_view bytes = carrier_ ? whole.substr(0, std::min(whole.size(), room_)) : whole;
  // kReadsAll means no limit and must not be counted down. With a room of 5, a send of 8 bytes
  // takes 5 and leaves 0; the next send is refused.
  if (room_ != kReadsAll && carrier_) room_ -= bytes.size();
  if (bytes.empty()) {
    ++refused_sends_;
    return 0;
  }
  sent_.append(bytes);
  writes_.emplace_back(bytes);
  terminal_.Write(utf8_terminal_ ? utf8_.Decode(bytes) : std::string(bytes));
  return bytes.size();
}

void FakeLink::SetDtr(bool raised) {
  dtr_changes_.push_back(raised);
  if (on_dtr) on_dtr(raised);
}

void FakeLink::Type(std::string_view bytes) {
  for (unsigned char c : bytes) received_.push_back(c);
}

std::unique_ptr<SerialPort> FakeSerialOpener::Open(int number) {
  opened_.push_back(number);
  auto found = links_.find(number);
  if (found == links_.end()) return nullptr;
  // A forwarding port, so the test keeps the FakeLink.
  struct Forward : SerialPort {
    FakeLink* link;
    explicit Forward(FakeLink* l) : link(l) {}
    // Destroying the port is how the link learns it was closed. The FakeLink itself lives on, so a
    // test can still read what was sent.
    ~Forward() override { link->Close(); }
    bool Carrier() override { return link->Carrier(); }
    bool CharReady() override { return link->CharReady(); }
    uint8_t ReadChar() override { return link->ReadChar(); }
    size_t SendSome(std::string_view bytes) override { return link->SendSome(bytes); }
    void PurgeInput() override { link->PurgeInput(); }
    void PurgeOutput() override { link->PurgeOutput(); }
    void SetDtr(bool raised) override { link->SetDtr(raised); }
    void SetLineControl(uint8_t control) override { link->SetLineControl(control); }
    bool HasModem() const override { return link->HasModem(); }
  };
  return std::make_unique<Forward>(found->second);
}

Script& Script::Local(std::string_view keys) {
  steps_.push_back(Step{Step::kLocal, std::string(keys), 0, {}});
  return *this;
}
Script& Script::LocalExtended(uint8_t scan_code) {
  steps_.push_back(Step{Step::kLocalExtended, "", scan_code, {}});
  return *this;
}
Script& Script::Caller(std::string_view bytes) {
  steps_.push_back(Step{Step::kCaller, std::string(bytes), 0, {}});
  return *this;
}
Script& Script::DropCarrier() {
  steps_.push_back(Step{Step::kDropCarrier, "", 0, {}});
  return *this;
}
Script& Script::Idle(int milliseconds) {
  steps_.push_back(Step{Step::kIdle, "", milliseconds, {}});
  return *this;
}
Script& Script::Then(std::function<void()> action) {
  steps_.push_back(Step{Step::kAction, "", 0, std::move(action)});
  return *this;
}
// Call only while done() is false: front() on an empty deque is undefined.
Script::Step Script::Take() {
  Step step = std::move(steps_.front());
  steps_.pop_front();
  return step;
}

FakeWaiter::FakeWaiter(Script& script, FakeClock& clock, FakeKeyboard& keyboard, FakeLink& link)
    : script_(script), clock_(clock), keyboard_(keyboard), link_(link) {}

void FakeWaiter::WaitForInput(int timeout_ms, SerialPort*) {
  ++waits_;
  HandOver(timeout_ms);
}

void FakeWaiter::WaitForRoom(int timeout_ms, SerialPort&) {
  ++room_waits_;
  if (link_.has_room()) return;
  HandOver(timeout_ms);
}

void FakeWaiter::HandOver(int timeout_ms) {
  // An idle step can span several waits. Idle(500) with timeouts of 200 ms passes 200, 200 and 100
  // ms, and only the wait after those takes the next step.
  if (idle_left_ms_ > 0) {
    int step = std::min(idle_left_ms_, timeout_ms);
    clock_.Advance(step);
    idle_left_ms_ -= step;
    return;
  }
  // Checks run at once and do not count as the person's answer.
  while (!script_.done()) {
    // The step has left the queue before its action runs, so an action may append further steps,
    // and the loop picks them up.
    Script::Step step = script_.Take();
    switch (step.kind) {
      case Script::Step::kAction:
        step.action();
        continue;
      case Script::Step::kLocal:
        for (unsigned char c : step.bytes) keyboard_.Push(KeyEvent{false, c});
        break;
      case Script::Step::kLocalExtended:
        keyboard_.Push(KeyEvent{true, static_cast<uint8_t>(step.value)});
        break;
      case Script::Step::kCaller:
        link_.Type(step.bytes);
        break;
      case Script::Step::kDropCarrier:
        link_.set_carrier(false);
        break;
      case Script::Step::kIdle: {
        idle_left_ms_ = step.value;
        int advance = std::min(idle_left_ms_, timeout_ms);
        clock_.Advance(advance);
        idle_left_ms_ -= advance;
        break;
      }
    }
    return;
  }
  // The count is never reset and covers input and room waits alike. With the default of 200, the
  // 201st wait on a finished script throws, which ends a session that would otherwise loop
  // forever.
  if (++idle_waits_ > max_idle_waits) {
    throw std::runtime_error("the session is still waiting for input after its script ran out");
  }
  clock_.Advance(timeout_ms);
}

}  // namespace kav::testing
