/*
 * Passes serial traffic through to the real port while tallying what is sent. CountingOpener opens
 * the host device and wraps it in a CountingPort, which forwards its calls. The tallies live on
 * the opener, so they add up over several opens and remain after a port is destroyed. Each port
 * holds a reference to its opener, which must therefore outlive it.
 */
#include "testing/counting_port.h"

#include <string_view>

#include "platform/host_serial.h"

namespace kav::testing {
namespace {

class CountingPort : public SerialPort {
 public:
  CountingPort(std::unique_ptr<HostSerialPort> port, CountingOpener& owner)
      : port_(std::move(port)), owner_(owner) {}
  bool Carrier() override { return port_->Carrier(); }
  bool CharReady() override { return port_->CharReady(); }
  uint8_t ReadChar() override { return port_->ReadChar(); }
  size_t SendSome(std::string_view bytes) override {
    // Counted before the port answers, so a send that takes nothing still counts. If 4 of 10 bytes
    // are taken, this adds one send and 4 bytes.
    ++owner_.sends;
    const size_t taken = port_->SendSome(bytes);
    owner_.bytes += static_cast<int64_t>(taken);
    return taken;
  }
  void PurgeInput() override { port_->PurgeInput(); }
  void PurgeOutput() override { port_->PurgeOutput(); }
  void SetDtr(bool raised) override { port_->SetDtr(raised); }
  void SetLineControl(uint8_t control) override { port_->SetLineControl(control); }
  int PollFd() const override { return port_->PollFd(); }
  int SendPollFd() const override { return port_->SendPollFd(); }
  int CarrierLookMs() const override { return port_->CarrierLookMs(); }

 private:
  std::unique_ptr<HostSerialPort> port_;
  CountingOpener& owner_;
};

}  // namespace

std::unique_ptr<SerialPort> CountingOpener::Open(int) {
  std::unique_ptr<HostSerialPort> port = HostSerialPort::Open(device_);
  if (port == nullptr) return nullptr;
  return std::make_unique<CountingPort>(std::move(port), *this);
}

}  // namespace kav::testing
