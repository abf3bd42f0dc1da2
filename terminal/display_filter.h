// Texts meant to carry colour codes (the lines of a text file and of the
// board's log in the viewers, menu texts and prompts) as they go to both
// sides: only the display sequences of the DOS ANSI console pass, so that a
// file can colour and place its text but never drive the caller's terminal.
//
// Kept as they stand: ESC [ <digits and ";"> <final> with one of the finals
// the console and StripAnsi know: m (colours), H (cursor position), A B C D
// (cursor moves), J (erase the screen), K (erase the line), s u (save and
// restore the cursor). The console's other spelling of the cursor position,
// ESC [ row ; column f, passes as the same move with H, so that StripAnsi
// (which knows no f) takes it out whole. A sequence longer than
// kMaxDisplayParameters parameter characters is dropped.
//
// Dropped whole, on both sides:
//  - every other ESC [ sequence: device queries (ESC [ 6 n, ESC [ c), modes
//    (ESC [ ? 25 l), sequences with private or intermediate characters;
//  - the string sequences OSC (ESC ]: title, clipboard), DCS (ESC P), SOS
//    (ESC X), PM (ESC ^) and APC (ESC _), up to and including their end
//    (BEL or ESC \), or to the end of the text when they have none;
//  - every other escape (ESC c, ESC 7, ESC ( 0, ...): the ESC, its
//    intermediate characters and its final character;
//  - an ESC [ broken off by a character that cannot stand in a sequence:
//    what came of it is dropped and that character is taken as text; an ESC
//    or ESC [ at the very end of the text;
//  - ENQ (code 5), which asks a terminal for its answerback: the answer
//    would come back as keys.
// Every other byte passes: the CP437 characters, and the other control codes
// as the DOS console has them (CR, LF, BS, TAB and BEL act, the rest show
// their glyphs). The text is taken on its own: a sequence begun in one text
// is not continued in the next.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kav {

inline constexpr size_t kMaxDisplayParameters = 32;

std::string FilterDisplaySequences(std::string_view text);

}  // namespace kav
