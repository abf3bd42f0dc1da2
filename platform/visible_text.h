// Texts for the host's standard output and standard error, the one way the
// program writes to the sysop's terminal outside the screen model.
//
// Such a text (a run-time error report naming a configured path, say) may
// hold any byte a board's files hold. Written raw, an ESC or a BEL in it
// would drive the sysop's terminal (set its title, write its clipboard, ask
// it questions whose answers come back as keys). So every byte is written as
// the glyph the screen shows for it, in UTF-8: the control codes 1-31 and 127
// as their CP437 pictures (ESC as "←", BEL as "•"), the upper half as its
// CP437 characters. The code 0, a blank on the screen, is written as "␀" so
// that it is seen. No byte of the result is a control code.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kav {

// The visible UTF-8 form of a CP437 text.
std::string VisibleText(std::string_view cp437);

}  // namespace kav

namespace kav {

// The CP437 text a visible form stands for, the inverse of VisibleText: each
// character of the UTF-8 text becomes the byte whose glyph it is ("␀" the
// code 0, "☺" the code 1). nullopt when the text is not UTF-8, holds a
// character the code page has no glyph for, or holds a control code itself
// (which no visible form does).
std::optional<std::string> TextFromVisible(std::string_view utf8);

}  // namespace kav
