// The screens of kav-edit as pictures, each reached the way a sysop reaches
// it: a fresh demo board, kav-edit started in local mode (/L), the stop's
// keys typed at the console one wait at a time, and the local screen (80 x
// 25, status line included) taken when the program next waits for a key.
//
// The stops are kav-edit's of the table of screens (testing/screen_stops.cc),
// which the goldens and HACKING.md's screens index read too; the README
// shows the pictured ones.
#pragma once

#include <string>
#include <vector>

#include "platform/screen.h"

namespace kav {

struct TourStop {
  std::string name;                    // the picture's file name, without ".png"
  std::string caption;                 // what the README says under it
  std::vector<std::string> arguments;  // kav-edit's parameters
  std::vector<std::string> keys;       // CP437 keys, each group handed over at one wait
  std::string shows;                   // a text that stands on the stop's screen
  bool pictured = false;               // the README shows it
};

const std::vector<TourStop>& ScreenTour();

// The local screen at the stop. Throws std::runtime_error when the run ends
// or gets stuck before the last keys were taken.
Screen CaptureStop(const TourStop& stop);

}  // namespace kav
