// A run ended by a signal from outside: SIGTERM (the sysop's kill, a
// shutdown), SIGHUP (the terminal or the board's line went away), SIGINT and
// SIGQUIT (Ctrl-C and Ctrl-\ at a shell's terminal, or another program; in
// raw mode they are keys).
//
// Such a run ends as every other ending does, through the program's one
// ending step (platform/program_runner.h): the handler only notes the signal,
// and the run ends at its next safe point, every wait of the input pump and
// every host step of the file layer, where an ending may already come from
// any failed operation. EndIfSignalled() throws there the orderly ending
// "signal TERM" ("signal HUP", "signal INT", "signal QUIT"); it unwinds to the
// runner, whose ending step logs "Ended: signal TERM" and erases the marker,
// while a replace in progress erases its temporary on the way. The program's
// main then gives the terminal back, says so on standard error and dies of
// the same signal, so whoever started it sees why (exit status 128 + n).
//
// A step that keeps several files in step (the add of a user across its
// four files, one record of an import) holds a SignalEndingsWait: an ending
// signal then waits for the step's end and ends the run at the next safe
// point after it.
//
// Should the run not reach a safe point (stuck outside the program), a
// signal that comes kMaxEndingWaitMs or more after the first, outside such a
// step, ends it at once inside the handler, doing only what is safe there:
// unlink() of host paths fixed beforehand (the marker, the temporaries being
// written), tcsetattr() with settings saved beforehand, the console's
// restore function, and death by the signal. The duties are changed with the
// ending signals blocked, so a handler never sees half a change.
//
// SIGXFSZ is ignored: a write over the process's file-size limit then fails
// as a full disk does, and is reported as a run-time error.
#pragma once

#include <termios.h>

#include <string>

namespace kav {

// Installs the handlers of the four signals and ignores SIGXFSZ; later
// calls do nothing.
void InstallSignalEndings();

// Ends the run when an ending signal has come (see above), unless a
// SignalEndingsWait is held or the run's ending is already under way.
void EndIfSignalled();

// A descriptor that becomes readable when an ending signal has come, for a
// wait in poll() (a signal just before the poll would not break it); -1
// before InstallSignalEndings.
int EndingSignalFd();

// Held around a step that must not be cut short by a signal (see above).
// Scopes nest; a signal is noted meanwhile and ends the run afterwards.
class SignalEndingsWait {
 public:
  SignalEndingsWait();
  ~SignalEndingsWait();
  SignalEndingsWait(const SignalEndingsWait&) = delete;
  SignalEndingsWait& operator=(const SignalEndingsWait&) = delete;
};

// Whether the runner has taken an ending: while it has, the safe points let
// the run end its own way (the ending step writes its log line through the
// file layer). Each run starts with false.
void SetEndingUnderWay(bool under_way);

// The signal whose ending the run took (0 for none): the main dies of it
// once the terminal is given back.
int SignalThatEndedRun();

// "TERM", "HUP", "INT", "QUIT" for the ending signals; "" for others.
const char* EndingSignalName(int signal_number);

// How long a signal's ending may wait for a safe point before a further
// signal ends the run at once.
inline constexpr int kMaxEndingWaitMs = 2000;

// A host file a signal's immediate ending erases (whether or not it exists
// then). At most kMaxErasedOnSignal files; more are ignored (the ticket is
// then -1). The ticket is for ForgetErasedOnSignalEnding.
inline constexpr int kMaxErasedOnSignal = 8;
int EraseOnSignalEnding(const std::string& host_path);
void ForgetErasedOnSignalEnding(int ticket);

// A terminal line (a COM port, the console of a shell program) that a
// signal's immediate ending gives back `settings`; the ticket is for
// ForgetLineOnSignalEnding, -1 when the table is full.
inline constexpr int kMaxLinesRestoredOnSignal = 8;
int RestoreLineOnSignalEnding(int fd, const termios& settings);
void ForgetLineOnSignalEnding(int ticket);

// The console's restore, run by an immediate ending after the files and
// lines; nullptr for none. It must be safe to run inside a signal handler.
void SetConsoleRestoreOnSignalEnding(void (*restore)());

}  // namespace kav
