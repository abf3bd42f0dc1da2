/*
 * Turns kav-edit's entries of the shared screen table into a list built once, and replays one
 * entry on a new demo board to copy its screen. The copy is made by a script step queued behind
 * the keys, which then ends the program. A run that finishes without that step becomes an error.
 */
#include "tools/screenshot/screen_tour.h"

#include <optional>
#include <stdexcept>

#include "demo/demo_board.h"
#include "platform/ending.h"
#include "core/testing/program_run.h"
#include "testing/screen_stops.h"
#include "testing/session.h"

namespace kav {

const std::vector<TourStop>& ScreenTour() {
  static const std::vector<TourStop> stops = [] {
    std::vector<TourStop> tour;
    for (const testing::ScreenStop& stop : testing::ScreenStops()) {
      if (stop.program != "kav-edit") continue;
      tour.push_back({stop.name, stop.caption, {"/L"}, stop.keys, stop.shows, stop.pictured});
    }
    return tour;
  }();
  return stops;
}

Screen CaptureStop(const TourStop& stop) {
  testing::TestBoard board;
  WriteDemoBoard(board.Path(""));
  testing::Session session(board);
  std::optional<Screen> taken;
  for (const std::string& keys : stop.keys) session.script().Local(keys);
  // The screen is copied before EndProgram, so an empty `taken` after the run means this step was
  // never reached.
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
  if (!taken) {
    throw std::runtime_error(stop.name + ": kav-edit ended (exit code " +
                             std::to_string(exit_code) + ") before its keys were all taken");
  }
  return *taken;
}

}  // namespace kav
