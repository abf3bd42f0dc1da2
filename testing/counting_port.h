// The real port on the slave of a pseudo-terminal, counting what the program
// asks it to send: `sends` (one write() each, unless the kernel takes a send
// in parts) and `bytes`. The measuring programs give it to a Platform in
// place of the host's opener, so a figure of calls per screen comes from the
// real line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/serial_port.h"

namespace kav::testing {

class CountingOpener : public SerialPortOpener {
 public:
  // Every COM number opens `device`.
  explicit CountingOpener(std::string device) : device_(std::move(device)) {}
  // nullptr when the device cannot be opened.
  std::unique_ptr<SerialPort> Open(int number) override;

  int64_t sends = 0;
  int64_t bytes = 0;

 private:
  std::string device_;
};

}  // namespace kav::testing
