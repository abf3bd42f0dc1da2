// The escape sequences the screens send, as the DOS ANSI console driver and
// the caller's terminal understand them. Screen code builds every cursor
// move and colour from these; no screen writes an escape literal of its own.
//
// The spellings are the ones the screens have always sent ("ESC[37;1m", not
// "ESC[1;37m"): the bytes a caller receives are part of what the screens
// promise.
#pragma once

#include <initializer_list>
#include <string>

namespace kav::ansi {

inline constexpr char kEscape = '\x1B';

// Select graphic rendition.
inline constexpr char kReset[] = "\x1B[0m";
inline constexpr char kBrightWhite[] = "\x1B[37;1m";
inline constexpr char kBrightRed[] = "\x1B[31;1m";
inline constexpr char kBrightGreen[] = "\x1B[32;1m";
inline constexpr char kBrightYellow[] = "\x1B[33;1m";
inline constexpr char kBrightBlue[] = "\x1B[34;1m";
inline constexpr char kBrightMagenta[] = "\x1B[35;1m";
inline constexpr char kBrightCyan[] = "\x1B[36;1m";
inline constexpr char kLightGrey[] = "\x1B[37m";  // DOS colour 7, as kBrightWhite is 15
inline constexpr char kRed[] = "\x1B[31m";
inline constexpr char kGreen[] = "\x1B[32m";
inline constexpr char kYellow[] = "\x1B[33m";
inline constexpr char kBlue[] = "\x1B[34m";
inline constexpr char kMagenta[] = "\x1B[35m";
inline constexpr char kCyan[] = "\x1B[36m";
inline constexpr char kBlackBackground[] = "\x1B[40m";

// Erasing.
inline constexpr char kClearScreen[] = "\x1B[2J";
inline constexpr char kClearToEndOfLine[] = "\x1B[K";

// The cursor up one row, spelled without a count.
inline constexpr char kUpOneRow[] = "\x1B[A";

// "ESC[" + the numbers joined by ";" + "m": Sgr({44, 37, 1}) is "ESC[44;37;1m".
std::string Sgr(std::initializer_list<int> numbers);

// The cursor to a column and row (1-based): "ESC[<row>;<column>H".
std::string At(int column, int row);
// The cursor `cells` to the right: "ESC[<cells>C".
std::string Forward(int cells);
// The cursor `rows` up: "ESC[<rows>A".
std::string Up(int rows);

}  // namespace kav::ansi
