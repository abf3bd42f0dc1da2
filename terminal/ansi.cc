/*
 * Builds escape sequences as strings and sends nothing itself. At takes the column first, but the
 * sequence carries the row first: At(8, 24) gives "ESC[24;8H".
 */
#include "terminal/ansi.h"

namespace kav::ansi {

std::string Sgr(std::initializer_list<int> numbers) {
  std::string out = "\x1B[";
  bool first = true;
  for (int number : numbers) {
    if (!first) out += ';';
    out += std::to_string(number);
    first = false;
  }
  return out + "m";
}

std::string At(int column, int row) {
  return "\x1B[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

std::string Forward(int cells) { return "\x1B[" + std::to_string(cells) + "C"; }

std::string Up(int rows) { return "\x1B[" + std::to_string(rows) + "A"; }

}  // namespace kav::ansi
