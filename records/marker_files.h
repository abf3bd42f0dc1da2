// The two marker files of the working directory: empty files whose presence
// carries state between screens and between programs. Their names are CP437.
//  - the redraw marker, made by the sysop's chat and shell and taken by the
//    screen loops that then draw themselves again;
//  - the users-unlocked marker, made by the reset of locked users and erased
//    at start-up, on leaving either viewer and at every ending of a run.
#pragma once

namespace kav {

inline constexpr char kUnlockedMarkerName[] = "\xFE\xFA\xFE\xFA\xFE\xFA\xFE\xFA.\xFE\xFA\xFE";
inline constexpr char kRedrawMarkerName[] = "kaved\xFA\xFE\xFA.\xFE\xFA\xFE";

}  // namespace kav
