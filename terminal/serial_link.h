// The caller's line, addressed by the port number of the door file (1 for
// COM1). Port number 0 means no serial port: every operation then does
// nothing, the carrier and "character ready" are false, and a hang-up
// reports the carrier gone.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace kav {

class Clock;
class SerialPort;
class SerialPortOpener;

class SerialLink {
 public:
  SerialLink(SerialPortOpener& opener, Clock& clock);
  ~SerialLink();

  // Opens COM `port`; false when there is no driver for it. Port 0 succeeds
  // without opening anything.
  bool LinkInit(uint16_t port);
  // Rate 0 leaves the line as the board set it.
  void LinkSetParams(uint16_t port, uint16_t rate, int data_bits, char parity, int stop_bits);
  void LinkSetDtr(uint16_t port, bool raised);
  bool LinkCarrier(uint16_t port);
  bool LinkCharReady(uint16_t port);
  void LinkPurgeInput(uint16_t port);
  void LinkPurgeOutput(uint16_t port);
  void LinkSendChar(uint16_t port, char c);
  // One write of the whole text.
  void LinkSendString(uint16_t port, std::string_view text);
  // The text and CR LF, in one write.
  void LinkSendLine(uint16_t port, std::string_view text);
  uint8_t LinkReadChar(uint16_t port);
  // Drops DTR, then tries the modem's escape and hang-up command up to three
  // times while the carrier stays; true when the carrier is gone.
  bool LinkHangUp(uint16_t port);

  // The FOSSIL line-control byte for the given settings.
  static uint8_t LineControlByte(uint16_t rate, int data_bits, char parity, int stop_bits);

  // The open line, for waits to watch; nullptr with no port.
  SerialPort* open_port() const { return port_.get(); }

 private:
  SerialPort* For(uint16_t port) const { return port == 0 ? nullptr : port_.get(); }

  SerialPortOpener& opener_;
  Clock& clock_;
  std::unique_ptr<SerialPort> port_;
};

}  // namespace kav
