/*
 * Carries text and keys between the program and a caller's serial port, translating the character
 * set on the way. Received bytes pass through input_ until one completes a key, which waits in
 * ready_ for ReadChar. Outgoing text is encoded if need be and pushed through SendThrough, which
 * asks room_wait_ whether to go on when the port takes only part. Open must have supplied a port
 * first; without one, sends are dropped and reads give 0.
 */
#include "terminal/serial_link.h"

#include <string>

#include "platform/clock.h"
#include "platform/serial_port.h"

namespace kav {

SerialLink::SerialLink(SerialPortOpener& opener, Clock& clock) : opener_(opener), clock_(clock) {}
SerialLink::~SerialLink() = default;

bool SerialLink::Open(uint16_t port) {
  if (port == 0) return true;
  port_ = opener_.Open(port);
  return port_ != nullptr;
}

// A waiting key and any half-received character belong to the old set, so both go with the old
// translators.
void SerialLink::set_charset(CallerCharset charset) {
  charset_ = charset;
  input_ = CallerInput(charset);
  output_ = CallerOutput(charset);
  ready_.reset();
}

// Packs the rate code into bits 7 to 5, parity into 4 and 3, stop bits into 2 and data bits into 1
// and 0: 2400, 8, N, 1 gives 5 << 5 | 3 = 163.
uint8_t SerialLink::LineControlByte(uint16_t rate, int data_bits, char parity, int stop_bits) {
  int rate_code = 0;
  switch (rate) {
    case 150:
      rate_code = 1;
      break;
    case 300:
      rate_code = 2;
      break;
    case 600:
      rate_code = 3;
      break;
    case 1200:
      rate_code = 4;
      break;
    case 2400:
      rate_code = 5;
      break;
    case 4800:
      rate_code = 6;
      break;
    case 9600:
      rate_code = 7;
      break;
    default:
      rate_code = 0;
      break;
  }
  int parity_code = 0;
  if (parity == 'O' || parity == 'o') parity_code = 1;
  if (parity == 'E' || parity == 'e') parity_code = 3;
  int data_code = (data_bits >= 5 && data_bits <= 8) ? data_bits - 5 : 0;
  return static_cast<uint8_t>((rate_code << 5) | (parity_code << 3) | (stop_bits == 2 ? 4 : 0) |
                              data_code);
}

void SerialLink::SetParams(uint16_t rate, int data_bits, char parity, int stop_bits) {
  if (rate == 0) return;
  if (SerialPort* line = port_.get())
    line->SetLineControl(LineControlByte(rate, data_bits, parity, stop_bits));
}

void SerialLink::SetDtr(bool raised) {
  if (SerialPort* line = port_.get()) line->SetDtr(raised);
}

bool SerialLink::Carrier() {
  SerialPort* line = port_.get();
  return line != nullptr && line->Carrier();
}

// A key already held stops the loop, so repeated calls take no further bytes.
bool SerialLink::CharReady() {
  SerialPort* line = port_.get();
  if (line == nullptr) return false;
  while (!ready_ && line->CharReady()) ready_ = input_.Take(line->ReadChar());
  return ready_.has_value();
}

void SerialLink::PurgeInput() {
  SerialPort* line = port_.get();
  if (line == nullptr) return;
  line->PurgeInput();
  ready_.reset();
  input_.DropPartial();
}

void SerialLink::PurgeOutput() {
  if (SerialPort* line = port_.get()) line->PurgeOutput();
}

void SerialLink::SendChar(char c) { SendString(std::string_view(&c, 1)); }

void SerialLink::SendString(std::string_view text) {
  if (text.empty()) return;
  SerialPort* line = port_.get();
  if (line == nullptr) return;
  if (charset_ == CallerCharset::kCp437) {
    SendThrough(*line, text);
  } else {
    SendThrough(*line, output_.Encode(text));
  }
}

// Of 10 bytes the line may take 6, so AwaitRoom is asked with `progressed` true; if the next try
// takes none, `sent` stays 6 and it is asked again with false. A false answer drops the last 4.
void SerialLink::SendThrough(SerialPort& line, std::string_view bytes) {
  size_t sent = line.SendSome(bytes);
  bool progressed = true;
  while (sent < bytes.size()) {
    if (room_wait_ == nullptr || !room_wait_->AwaitRoom(line, progressed)) return;
    const size_t taken = line.SendSome(bytes.substr(sent));
    progressed = taken > 0;
    sent += taken;
  }
}

void SerialLink::SendLine(std::string_view text) { SendString(std::string(text) + "\r\n"); }

uint8_t SerialLink::ReadChar() {
  SerialPort* line = port_.get();
  if (line == nullptr) return 0;
  while (!ready_) ready_ = input_.Take(line->ReadChar());
  const uint8_t key = *ready_;
  ready_.reset();
  return key;
}

bool SerialLink::HangUp() {
  SerialPort* line = port_.get();
  if (line == nullptr) return true;
  if (!line->HasModem()) {
    // Its other side sees the hang-up once no one holds this side open.
    port_.reset();
    ready_.reset();
    return true;
  }
  SetDtr(false);
  clock_.Sleep(600);
  SetDtr(true);
  for (int attempt = 0; attempt < 3 && Carrier(); ++attempt) {
    // The modem's escape goes out without CR and with a silent wait behind it; only then does the
    // modem take ATH0 as a command instead of data.
    SendString("+++");
    clock_.Sleep(3000);
    SendLine("ATH0");
    clock_.Sleep(3000);
  }
  return !Carrier();
}

}  // namespace kav
