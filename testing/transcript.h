// What the caller was sent, as the lines a person reads off a scrolling
// terminal: escape sequences taken out, one entry per line ended by CR LF,
// and "<clear>" where the screen was cleared. A line that is still open
// (a prompt waiting for its answer) is the last entry.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kav::testing {

inline std::vector<std::string> Transcript(std::string_view sent) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < sent.size(); ++i) {
    const char c = sent[i];
    if (c == '\x1B' && i + 1 < sent.size() && sent[i + 1] == '[') {
      size_t end = i + 2;
      while (end < sent.size() &&
             !((sent[end] >= 'A' && sent[end] <= 'Z') || (sent[end] >= 'a' && sent[end] <= 'z'))) {
        ++end;
      }
      if (end < sent.size() && sent[end] == 'J') {
        if (!line.empty()) lines.push_back(line);
        line.clear();
        lines.push_back("<clear>");
      }
      i = end;
      continue;
    }
    if (c == '\r' && i + 1 < sent.size() && sent[i + 1] == '\n') {
      lines.push_back(line);
      line.clear();
      ++i;
      continue;
    }
    line += c;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The entries from the `n`th "<clear>" (counted from 1) up to the next one.
inline std::vector<std::string> TranscriptPage(std::string_view sent, int n) {
  const std::vector<std::string> all = Transcript(sent);
  std::vector<std::string> page;
  int clears = 0;
  for (const std::string& line : all) {
    if (line == "<clear>") {
      if (++clears > n) break;
      continue;
    }
    if (clears == n) page.push_back(line);
  }
  return page;
}

}  // namespace kav::testing
