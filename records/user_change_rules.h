// What a change to one field of a user record carries along, as the board
// keeps its record: no terminal, no files, no clock of its own.
//
// The password. PasswordCrc (383) holds the checksum of the password
// upper-cased by the board's rule (records/name_case.h). A board set to
// keep passwords (2.50 and later, CONFIG.RA's SavePasswords) also keeps the
// password itself, upper-cased, as text at 969 (KeptPassword, string[15]);
// a board set not to keeps none there. So a change of password, by what
// the board's setting says (records/board_user_rules.h):
//  - kept: the kept copy becomes the new password, also where it was empty;
//  - not kept: the kept copy is emptied (all 16 bytes zeroed), as the board
//    does, so that no password stays in clear;
//  - not known (no CONFIG.RA): the record shows it. Any length byte from 1
//    to 15 is a kept copy, which the change carries over to; 0, or a
//    length byte above 15 (no kept copy of this board's), leaves those
//    bytes alone, so the system never starts keeping a password in clear
//    on a guess.
// A checksum set directly (no password typed) can no longer match a kept
// copy, which is emptied.
//
// The century texts. Newer boards (2.60 and later) keep, beside each of the
// four dates "MM-DD-YY", a string[2] with its century ("19" or "20"):
// LastDate 985, FirstDate 988, Birthdate 991, SubDate 994. Older boards
// leave those bytes 0. A date edited by the sysop brings its century text
// along when that text holds two digits; an empty text (length byte 0)
// gets one too when the board keeps century texts (some record of its
// holds one), and is left empty on a board that does not; any other text
// is not the board's and is left as it is. A new user on a board that
// keeps them gets the century of each date that has a year. Dates in the
// past (last call, first call, birth) are of this century up to this
// year's two digits and of the last one after; a subscription date may lie
// ahead, so it counts as this century up to fifty years ahead.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "records/board_user_rules.h"
#include "records/user_record.h"

namespace kav {

// A new password, as typed (at most 15 characters are kept): PasswordCrc
// becomes the checksum of the text upper-cased by `rules.name_case`, and
// the kept copy follows `rules.kept` as the file comment says; a copy
// written holds the upper-cased text with the characters behind it zeroed,
// so that no part of the old password stays (an empty entry empties it).
// No other byte of the record changes.
void SetUserPassword(UserRecord& record, std::string_view typed, const PasswordRules& rules);

// The kept-copy half of SetUserPassword alone: `upper_password` (already
// upper-cased) goes into `kept` by `rule`.
void FollowKeptPassword(FixedText<15>& kept, std::string_view upper_password, KeptPasswords rule);

// After PasswordCrc was set to a checksum directly: the kept copy is
// emptied (all its bytes zeroed).
void ForgetKeptPassword(UserRecord& record);

enum class UserDate { kLastDate, kFirstDate, kBirthdate, kSubDate };

// The century text a date should have, with `this_year` the current year's
// two digits (0 to 99): "20" or "19" by the rule of the file comment, or
// nullopt when the date has no two-digit year at its characters 7 and 8
// (a blank date "  -  -  ", an empty or short text).
std::optional<std::string> CenturyOfDate(UserDate which, std::string_view date, int this_year);

// Whether the century text holds two digits (length byte 2), as the
// board's do.
bool IsCenturyText(const FixedText<2>& century);
// Whether `record` holds a century text of the board's at any of its dates.
bool HasCenturyText(const UserRecord& record);

// Whether the board keeps century texts, asked only when the answer
// matters (it may read the whole user file); empty: not known.
using BoardKeepsCenturyTexts = std::function<bool()>;

// After the sysop edited date `which` of `record`: when the date has a
// year, its century text gets CenturyOfDate if it holds two digits, or if
// it is empty (length byte 0) and the record itself or `board_keeps` says
// the board keeps century texts; otherwise nothing changes.
void FollowDateCentury(UserRecord& record, UserDate which, int this_year,
                       const BoardKeepsCenturyTexts& board_keeps = {});

// A new user's century texts: each date with a year whose text is empty
// gets CenturyOfDate when `board_keeps` says the board keeps century texts
// (asked only when such a date is there); nothing else changes.
void FollowNewUserCenturies(UserRecord& record, int this_year,
                            const BoardKeepsCenturyTexts& board_keeps);

}  // namespace kav
