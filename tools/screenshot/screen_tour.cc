/*
 * Holds the list of screens to picture and drives the real program to each of them. CaptureStop
 * builds a demo board, queues the stop's keys followed by a callback, and runs kav-edit; the
 * callback copies the screen and ends the run. Everything has to be queued before the run starts.
 */
#include "tools/screenshot/screen_tour.h"

#include <optional>
#include <stdexcept>

#include "demo/demo_board.h"
#include "platform/ending.h"
#include "testing/program_run.h"
#include "testing/session.h"

namespace kav {

const std::vector<TourStop>& ScreenTour() {
  // Enter passes the banner.
  static const std::vector<TourStop> stops = {
      {"main-menu",
       "The main menu, in local mode",
       {"/L"},
       {"\r"},
       "The Kavorite User/Menu Editor"},
      {"user-editor",
       "The user editor on the sysop's record",
       {"/L"},
       {"\r", "U"},
       "Users Name: Dale Whitcomb"},
      {"menu-line-editor",
       "The menu line editor on a line of the main menu",
       {"/L"},
       {"\r", "M", "\r", "main\r", "3\r"},
       "Goto another menu"},
      {"log-viewer",
       "The board log viewer at the log's first block",
       {"/L"},
       {"\r", "L"},
       "Log Viewer - Orvel Dansky"},
      {"configuration-menu", "The configuration menu", {"/L"}, {"\r", "C"}, "Configuration Menu"},
  };

  return stops;
}

Screen CaptureStop(const TourStop& stop) {
  testing::TestBoard board;
  WriteDemoBoard(board.Path(""));
  testing::Session session(board);
  std::optional<Screen> taken;
  for (const std::string& keys : stop.keys) session.script().Local(keys);
  // Queued last, so it runs only after all keys were taken. The screen is copied before
  // EndProgram, while it still shows the stop.
  session.script().Then([&] {
    taken = session.local();
    EndProgram(0);
  });
  int exit_code = 0;
  try {
    exit_code = testing::RunKavEdit(session, stop.arguments);
  } catch (const std::exception& error) {
    throw std::runtime_error(stop.name + ": " + error.what());
  }
  // An empty `taken` means that the program ended by itself before reaching the callback.
  if (!taken) {
    throw std::runtime_error(stop.name + ": kav-edit ended (exit code " +
                             std::to_string(exit_code) + ") before its keys were all taken");
  }
  return *taken;
}

}  // namespace kav
