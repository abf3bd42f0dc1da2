// The banner, the local status line, the main menu and the common exit.
#include "core/activities.h"
#include "core/kav_edit.h"
#include "platform/ending.h"
#include "platform/local_console.h"
#include "platform/text.h"
#include "terminal/program_context.h"

namespace kav {
namespace {

struct MenuEntry {
  char key;
  Feature feature;
  const char* line;
};

constexpr MenuEntry kMenuEntries[] = {
    {'U', kFeatureUserEditor,
     "\x1B[29C\x1B[34m \x1B[34;1m  [\x1B[36mU\x1B[34;1m]\x1B[37;1mser Editor       "
     "\x1B[21C\x1B[34m"},
    {'M', kFeatureMenuEditor,
     "\x1B[29C\x1B[34m \x1B[34;1m  [\x1B[36mM\x1B[34;1m]\x1B[37;1menu Editor       "
     "\x1B[21C\x1B[34m"},
    {'S', kFeatureSysinfoEditor,
     "\x1B[29C\x1B[34m \x1B[34;1m  [\x1B[36mS\x1B[34;1m]\x1B[37;1mystem Info "
     "Editor\x1B[21C\x1B[34m"},
    {'C', kFeatureConfiguration,
     "\x1B[29C\x1B[34m \x1B[34;1m  [\x1B[36mC\x1B[34;1m]\x1B[37;1monfiguration     "
     "\x1B[21C\x1B[34m"},
    {'R', kFeatureResetLocked,
     "\x1B[29C\x1B[34m \x1B[34;1m  [\x1B[36mR\x1B[34;1m]\x1B[37;1meset Locked "
     "Users\x1B[21C\x1B[34m"},
    {'L', kFeatureLogViewer,
     "\x1B[29C\x1B[34m \x1B[34;1m  [\x1B[36mL\x1B[34;1m]\x1B[37;1mog Viewer\x1B[21C\x1B[34m"},
    {'F', kFeatureTextViewer,
     "\x1B[29C\x1B[34m \x1B[34;1m  [\x1B[36mF\x1B[34;1m]\x1B[37;1mile Viewer\x1B[21C\x1B[34m"},
};

std::string Repeat(std::string_view text, int count) {
  std::string result;
  for (int i = 0; i < count; ++i) result += text;
  return result;
}

}  // namespace

void KavEdit::ShowBanner() {
  terminal_.ClearBoth();
  terminal_.WriteLineBoth(
      "\x1B[1;1H\x1B[37;1m\x1B[33;1mThe KAVORITE User and Menu Editor For RemoteAccess 2.XX");
  terminal_.WriteLineBoth("\x1B[0m\x1B[37m" + ProgramVersionLine());
  terminal_.PressEnter();
}

void KavEdit::ShowStatusLine() { kav::ShowStatusLine(terminal_, run_); }

void KavEdit::DrawMainMenu() {
  terminal_.ClearBoth();
  ShowStatusLine();
  const std::string box_line = Repeat("\xC4", 48);
  const std::string pad(15, ' ');
  terminal_.WriteLinePaced("\x1B[40m" + pad + "\x1B[44;37;1m\xDA" + box_line + "\xBF\x1B[0m");
  terminal_.WriteLinePaced(pad +
                           "\x1B[44;37;1m\xB3          The Kavorite User/Menu Editor         "
                           "\x1B[44;37;1m\xB3\x1B[31;1m\xDB\x1B[0m");
  terminal_.WriteLinePaced(pad + "\x1B[44;37;1m\xC0" + box_line + "\xD9\x1B[31;1m\xDB\x1B[0m");
  terminal_.WriteLinePaced(std::string(14, ' ') + "\x1B[31;1m   " + Repeat("\xDF", 49) + "\x1B[0m");
  terminal_.WriteBoth("\x1B[6;1H");
  for (const MenuEntry& entry : kMenuEntries) {
    if (run_.switches[entry.feature]) terminal_.WriteLinePaced(entry.line);
  }
  terminal_.WriteLinePaced("");
  terminal_.WriteLinePaced("\x1B[29C\x1B[34;1m   [\x1B[36mQ\x1B[34m]\x1B[37muit to BBS\x1B[0m");
  terminal_.WriteLinePaced("");
  terminal_.WriteLinePaced("");
  terminal_.WriteBoth("\x1B[37;1m                  Select:");
}

void KavEdit::MainMenu() {
  DrawMainMenu();
  for (;;) {
    const TerminalState state = terminal_.state();
    terminal_.SetTerminal(state.port, state.ansi, true);
    if (terminal_.TakeRedrawMarker()) {
      DrawMainMenu();
      continue;
    }
    char key = terminal_.WaitKey();
    auto on = [this](Feature feature) { return run_.switches[feature]; };
    bool acted = true;
    if (key == 'U' && on(kFeatureUserEditor)) {
      log_.LogLine("User editor loaded ...");
      UserEditorEntry(*this);
    } else if (key == 'M' && on(kFeatureMenuEditor)) {
      log_.LogLine("Menu editor loaded ...");
      MenuEditor(*this);
    } else if (key == 'C' && on(kFeatureConfiguration)) {
      log_.LogLine("Configuration loaded ...");
      ConfigurationMenu(*this);
      config_ = LoadConfig(platform_.files);
    } else if (key == 'S' && on(kFeatureSysinfoEditor)) {
      log_.LogLine("Sysinfo editor loaded ...");
      SysinfoEditor(*this);
    } else if (key == 'L' && on(kFeatureLogViewer)) {
      log_.LogLine("Log viewer loaded ...");
      BoardLogViewer(*this);
    } else if (key == 'F' && on(kFeatureTextViewer)) {
      TextFileViewer(*this);
    } else if (key == 'R' && on(kFeatureResetLocked)) {
      ResetLockedUsers(*this);
    } else if (key == 'Q') {
      ExitSequence(false);
    } else {
      acted = false;
    }
    if (acted) DrawMainMenu();
  }
}

void KavEdit::ExitSequence(bool forced) {
  if (forced) terminal_.ClearBoth();
  terminal_.WriteLinePaced("");
  terminal_.WriteLinePaced(
      "\x1B[37;1mThanks for using The Kavorite User & Menu Editor! Returning To BBS!");
  LocalConsole& console = platform_.console;
  const int column = console.WhereX();
  const int row = console.WhereY();
  console.GotoXY(1, 25);
  console.DeleteLine();
  console.GotoXY(column, row);
  terminal_.EraseUnlockedMarker();
  EndProgram(0);
}

}  // namespace kav
