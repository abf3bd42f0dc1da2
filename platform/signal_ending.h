// A run ended by a signal from outside: SIGTERM (the sysop's kill, a
// shutdown), SIGHUP (the terminal or the board's line went away), SIGINT and
// SIGQUIT (sent by another program; in raw mode Ctrl-C is a key).
//
// Such an ending owes what every other ending does: the users-unlocked
// marker erased (else a second copy of the program in the same folder, a
// door on another node, would find every user unlocked), each COM line given
// back the settings the board had on it, and the sysop's terminal given back
// in its own modes. Then the process dies of the same signal, so whoever
// started it sees why (exit status 128 + n).
//
// The handlers do only what is safe inside a signal handler: unlink() of
// host paths fixed beforehand, tcsetattr() with settings saved beforehand,
// and the console's restore function. The duties are changed with the
// ending signals blocked, so a handler never sees half a change.
#pragma once

#include <termios.h>

#include <string>

namespace kav {

// Installs the handlers of the four signals; later calls do nothing.
void InstallSignalEndings();

// A host file a signal ending erases (whether or not it exists then). At
// most kMaxErasedOnSignal files; more are ignored.
inline constexpr int kMaxErasedOnSignal = 4;
void EraseOnSignalEnding(const std::string& host_path);

// A terminal line (a COM port) that a signal ending gives back `settings`;
// the ticket is for ForgetLineOnSignalEnding, -1 when the table is full.
inline constexpr int kMaxLinesRestoredOnSignal = 8;
int RestoreLineOnSignalEnding(int fd, const termios& settings);
void ForgetLineOnSignalEnding(int ticket);

// The console's restore, run after the files and lines; nullptr for none.
// It must be safe to run inside a signal handler.
void SetConsoleRestoreOnSignalEnding(void (*restore)());

}  // namespace kav
