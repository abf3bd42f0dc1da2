// The run state that start-up sets and every module reads: who is using the
// program, in which mode, with which features. The terminal state (port
// number, ANSI flag, no-echo flag) lives in the terminal layer.
#pragma once

#include <cstdint>
#include <string>

#include "records/config.h"

namespace kav {

struct RunState {
  bool local_mode = false;
  // The caller's name from the door file, or SysopName in local mode.
  std::string user_name;
  FeatureSwitches switches{true, true, true, true, true, true, true};
  uint16_t line_rate = 0;
};

}  // namespace kav
