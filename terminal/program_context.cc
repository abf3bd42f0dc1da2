#include "terminal/program_context.h"

#include "platform/local_console.h"
#include "platform/safe_text.h"
#include "platform/text.h"

namespace kav {

void ShowStatusLine(Terminal& terminal, const RunState& run) {
  LocalConsole& console = terminal.console();
  // A console that only watches the caller's screen shows it as it is.
  if (!terminal.platform().console_watches_only) {
    console.SetTextColour(kBlack);
    console.SetTextBackground(kLightGrey);
    console.GotoXY(1, 25);
    console.DirectWrite(std::string(79, ' '));
    console.GotoXY(1, 25);
    console.DirectWrite("Name: " + SafeText(ProperName(run.user_name)) +
                        " - Com Port: " + std::to_string(terminal.state().port));
  }
  console.set_text_attr(terminal.start_attr());
  console.GotoXY(1, 1);
}

}  // namespace kav
