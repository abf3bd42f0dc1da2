// Everything outside the program that a run of it reaches, in one place: the
// real machine in the programs' main, fakes in the tests.
#pragma once

namespace kav {

class Clock;
class LocalConsole;
class LocalKeyboard;
class InputWaiter;
class SerialPortOpener;
class FileLayer;
class CommandShell;
class Environment;
class RunNotes;

struct Platform {
  Clock& clock;
  LocalConsole& console;
  LocalKeyboard& keyboard;  // yields nothing when the program runs without a terminal
  InputWaiter& waiter;
  SerialPortOpener& serial;
  FileLayer& files;
  CommandShell& shell;
  const Environment& environment;
  // What standard error gets at the end of the run (platform/run_notes.h).
  RunNotes& notes;
  // A door whose terminal is the caller's line, or that KAVEDIT_CONSOLE
  // keeps off it: the caller's screen is the only screen, and the console
  // (none, or a window the sysop watches on) shows it without the local
  // status line; no key comes from it.
  bool console_watches_only = false;
};

}  // namespace kav
