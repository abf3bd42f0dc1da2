// Large text files of the measurements' own making (header only), shaped
// like the files a sysop pages through: lines `line(0)`, `line(1)`, ...,
// each ended by CR LF, written in blocks of 1 MiB until at least `bytes`
// have gone out, then the lines still in hand.
//
// The two shapes: a nodelist's lines (NodelistLine) and a board log's
// (BoardLogLine), both of 40 to 60 characters. The log is calls of twelve
// lines, the last one empty (the log viewer's records); about 7 lines in
// 100 hold one of the statistics' keywords, as in a board's log of callers:
// a download in one call of three, an EMSI session in one of four, a lost
// carrier in one of eight, an upload in one of ten, a questionnaire in one
// of forty and a DOS shell in one of fifty.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace kav::testing {

template <typename Line>
void WriteGeneratedLines(const std::string& path, int64_t bytes, Line line) {
  constexpr size_t kBlock = 1 << 20;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::string buffer;
  buffer.reserve(kBlock);
  int64_t written = 0;
  for (int64_t n = 0; written < bytes; ++n) {
    buffer += line(n);
    buffer += "\r\n";
    if (buffer.size() >= kBlock) {
      out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      written += static_cast<int64_t>(buffer.size());
      buffer.clear();
    }
  }
  out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
}

inline constexpr size_t kShortestGeneratedLine = 40;
inline constexpr size_t kLongestGeneratedLine = 60;

namespace generated {

inline const char* const kTowns[] = {"Springfield_IL", "Portland_OR", "Austin_TX", "Dover_DE",
                                     "Salem_MA",       "Boise_ID",    "Eugene_OR", "Provo_UT"};
inline const char* const kNames[] = {"Night_Owl", "Data_Haven", "Modem_Mania", "Lost_Cove",
                                     "Byte_Barn", "Echo_Point", "Star_Port",   "Ring_Zero"};

// The length of 40 to 60 that line `n` is given.
inline size_t LengthOf(int64_t n) {
  const int64_t span = kLongestGeneratedLine - kShortestGeneratedLine + 1;
  return kShortestGeneratedLine + static_cast<size_t>((n * 7919) % span);
}

}  // namespace generated

// A nodelist entry: ",node,system,town,sysop,phone,speed,flags".
inline std::string NodelistLine(int64_t n) {
  using namespace generated;
  const std::string node = std::to_string(100 + n % 9000);
  std::string line = (n % 40 == 0 ? "Host," : ",") + node + "," + kNames[n % 8] + "_BBS," +
                     kTowns[(n / 8) % 8] + ",Sysop_" + node + ",1-503-555-" +
                     std::to_string(1000 + n % 9000) + ",9600,CM,XA,V32B,V42B,MNP";
  line.resize(LengthOf(n), ' ');
  return line;
}

// A line of the board log: its two heading lines, then calls of twelve.
inline std::string BoardLogLine(int64_t n) {
  using namespace generated;
  if (n == 0) return "---------- Log started for the bench board, node 1";
  if (n == 1) return "";
  const int64_t call = (n - 2) / 12;
  const int64_t in_call = (n - 2) % 12;
  const std::string stamp = "+ " + std::to_string(10 + call % 18) + " Feb " +
                            std::to_string(10 + call % 14) + ":" + std::to_string(10 + in_call) +
                            ":" + std::to_string(10 + call % 50) + " ORVL  ";
  std::string text;
  switch (in_call) {
    case 0:
      text = "Caller " + std::to_string(call % 997) + " on-line at 14400 bps";
      break;
    case 1:
      text = call % 4 == 0 ? "EMSI session with 1:" + std::to_string(100 + call % 900) + "/1"
                           : "Security level 20, 60 minutes";
      break;
    case 3:
      text = call % 3 == 0 ? "Download: GAME" + std::to_string(call % 1000) + ".ZIP (212k)"
                           : "Reading messages in area 12";
      break;
    case 4:
      text = call % 10 == 0 ? "Upload: FILE" + std::to_string(call % 1000) + ".ZIP (88k)"
                            : "File area 3: Utilities";
      break;
    case 5:
      text = call % 50 == 0 ? "DOS shell by sysop" : "Message area 2: General";
      break;
    case 6:
      text = call % 40 == 0 ? "Questionnaire NEWUSER executed" : "Bulletins read: 1 2 5";
      break;
    case 10:
      text = call % 8 == 0 ? "Lost carrier after 17 minutes" : "User off-line, 17 minutes";
      break;
    case 11:
      return "";
    default:
      text = "Menu MAIN, " + std::to_string(40 + in_call) + " minutes left";
      break;
  }
  // Every text fits; a shorter one is filled out with blanks, so that the
  // keywords and the log-on mark stand whole in every line.
  std::string line = stamp + text;
  if (line.size() < LengthOf(n)) line.resize(LengthOf(n), ' ');
  return line;
}

}  // namespace kav::testing
