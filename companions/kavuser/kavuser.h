// kavuser: the board's users from the shell. Lists, shows, changes, adds,
// exports and imports the records of USERS.BBS and checks the user files,
// for a sysop at a shell or a script (cron, ssh).
//
// The users folder is line 4 of KAV-EDIT.CFG in the current folder (a DOS
// directory, through the drive mapping), or the host folder of `--users
// FOLDER`; USERON.BBS is read from the configuration's main folder (line 5),
// or from the `--users` folder. Every write goes through the file layer: a
// record in place under its lock, after the record on disk was compared
// with the one read (a record the board changed meanwhile is not written
// over), and its USERSIDX.BBS entry with it. Each change is one line of the
// activity log (KAVED.LOG in the current folder), "kavuser: <what> <record>
// <name>: <field> <old> -> <new>, ...", which never shows a password or
// its checksum. A user on line (USERON.BBS names them) is never written.
//
// Texts are CP437 in the records and UTF-8 on the terminal and in JSON;
// everything printed goes through VisibleText, so no record can send a
// control code to the sysop's terminal.
//
// Exit codes: 0 done; 1 refused, or `check` found a problem; 2 a usage error
// or a bad value (nothing written); after a file fault the run-time error
// report's number.
#pragma once

#include <string>
#include <vector>

namespace kav {

struct Platform;
class ShellIo;

// The whole run over the parameters (without the program's name).
int RunKavuser(Platform& platform, ShellIo& io, const std::vector<std::string>& arguments,
               std::string* report = nullptr);

// The --help text.
std::string KavuserUsage();

}  // namespace kav
