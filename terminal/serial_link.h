// The caller's line: the COM port of the door file (1 for COM1), opened
// once; every operation works on the line the link holds. Port number 0
// means no serial port, and so does a line that was hung up by closing it:
// without a line every operation does nothing, the carrier and "character
// ready" are false, and a hang-up reports the carrier gone.
//
// The one place bytes reach and leave the caller, so the caller's character
// set (terminal/caller_charset.h) is carried out here: texts are sent in it,
// and what the caller types is read back as CP437 keys with each Enter as
// one CR. A received key is held here only between "character ready" and
// its read, with the bytes of a UTF-8 character still coming; the line's
// own buffer holds the rest.
//
// Sending never blocks the program: a text the line does not take at once
// (a caller who stops reading) is handed over as room comes, and meanwhile
// the link's RoomWait (the terminal's input pump) waits for that room with
// the keyboard and the carrier watched, and may end the run or give the
// rest of the text up. The number of writes is the number of texts while
// the line takes them whole.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "terminal/caller_charset.h"

namespace kav {

class Clock;
class SerialPort;
class SerialPortOpener;

// What a send does while the line takes nothing more.
class RoomWait {
 public:
  virtual ~RoomWait() = default;
  // Called while `line` has not taken all of a text; `progressed` when the
  // line took some of it since the last call (true at the first call of a
  // text). Returns after a wait when the text is to go on, false to drop
  // the rest of it; may end the run (ProgramEnding).
  virtual bool AwaitRoom(SerialPort& line, bool progressed) = 0;
};

class SerialLink {
 public:
  SerialLink(SerialPortOpener& opener, Clock& clock);
  ~SerialLink();

  // Opens COM `port`; false when there is no driver for it. Port 0 succeeds
  // without opening anything.
  bool Open(uint16_t port);
  // A line is open.
  bool has_line() const { return port_ != nullptr; }
  // CP437 until set.
  void set_charset(CallerCharset charset);
  CallerCharset charset() const { return charset_; }
  // Without one, what the line does not take at once is dropped.
  void set_room_wait(RoomWait* wait) { room_wait_ = wait; }
  // Rate 0 leaves the line as the board set it.
  void SetParams(uint16_t rate, int data_bits, char parity, int stop_bits);
  void SetDtr(bool raised);
  bool Carrier();
  // A key from the caller is there: the line's bytes are taken until one
  // completes a key or none are left.
  bool CharReady();
  // Drops the keys not yet read, a UTF-8 character begun among them too.
  void PurgeInput();
  void PurgeOutput();
  void SendChar(char c);
  // One write of the whole text, in the caller's character set.
  void SendString(std::string_view text);
  // The text and CR LF, in one write.
  void SendLine(std::string_view text);
  // The next key from the caller (CP437; CR for Enter); waits for the line
  // when none is ready.
  uint8_t ReadChar();
  // On a line with a modem: drops DTR, then tries the modem's escape and
  // hang-up command up to three times while the carrier stays. A line
  // without one (a pseudo-terminal: a telnet or ssh bridge, a Linux board)
  // is closed at once, and the link has no line from then on. True when the
  // carrier is gone.
  bool HangUp();

  // The FOSSIL line-control byte for the given settings.
  static uint8_t LineControlByte(uint16_t rate, int data_bits, char parity, int stop_bits);

  // The open line, for waits to watch; nullptr with no port.
  SerialPort* open_port() const { return port_.get(); }

 private:
  // `bytes` handed to the line as it takes them, through the room wait.
  void SendThrough(SerialPort& line, std::string_view bytes);

  SerialPortOpener& opener_;
  Clock& clock_;
  std::unique_ptr<SerialPort> port_;
  CallerCharset charset_ = CallerCharset::kCp437;
  CallerInput input_;
  CallerOutput output_;
  std::optional<uint8_t> ready_;
  RoomWait* room_wait_ = nullptr;
};

}  // namespace kav
