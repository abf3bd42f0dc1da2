// Stored passwords of the system's own files (line 3 of KAV-EDIT.CFG, the
// line of PASSWORD.KAV).
//
// A stored line is one of:
//  - the no-password sentinel, scrambled: no password is set;
//  - a yescrypt hash ("$y$...", 73 characters) of the upper-cased password:
//    how every password set by this system is kept;
//  - an older scrambled password (each character raised by the scrambling
//    addend, modulo 256), still accepted when typed.
// Passwords are compared upper-cased, so they are not case-sensitive.
#pragma once

#include <string>
#include <string_view>

namespace kav {

// The build's scrambling addend (the KAVEDIT_SCRAMBLE_ADDEND setting).
inline constexpr int kScrambleAddend = KAVEDIT_SCRAMBLE_ADDEND;
static_assert(kScrambleAddend >= 1 && kScrambleAddend <= 255);

inline constexpr char kNoPasswordSentinel[] = "40417300281074290618352";

std::string ScramblePassword(std::string_view text);
std::string UnscramblePassword(std::string_view text);

// The stored line meaning "no password".
std::string NoPasswordLine();
// True when the stored line says no password is set.
bool IsNoPasswordLine(std::string_view stored);
// True when the stored line is a hash made by StorePassword.
bool IsHashedLine(std::string_view stored);

// The line to store for a new password: the hash of its upper-cased form, or
// NoPasswordLine() for an empty one.
std::string StorePassword(std::string_view password);

// True when `typed` (case ignored) is the password the stored line keeps.
// A no-password line matches nothing: callers test IsNoPasswordLine first.
// A hash of settings other than those StorePassword uses (another cost, a
// longer line) matches nothing either and is never computed.
bool PasswordMatches(std::string_view typed, std::string_view stored);

}  // namespace kav
