// The two marker files of the working directory: empty files whose presence
// carries state between screens and between programs. Their names are CP437.
//  - the redraw marker, made by the sysop's chat and shell and taken by the
//    screen loops that then draw themselves again;
//  - the users-unlocked marker, made by the reset of locked users and erased
//    at start-up, on leaving either viewer and at every orderly ending of a
//    run (the ending step, terminal/run_ending.h).
#pragma once

namespace kav {

class FileLayer;

inline constexpr char kUnlockedMarkerName[] = "\xFE\xFA\xFE\xFA\xFE\xFA\xFE\xFA.\xFE\xFA\xFE";
inline constexpr char kRedrawMarkerName[] = "kaved\xFA\xFE\xFA.\xFE\xFA\xFE";

// Erases the users-unlocked marker if it is there.
void EraseUnlockedMarker(FileLayer& files);

}  // namespace kav
