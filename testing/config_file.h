// KAV-EDIT.CFG of a test board, written the way the system writes it
// (records/config.h): a test names fields, not line numbers. Test code only;
// a test of what the reading makes of odd lines writes its lines by hand.
#pragma once

#include <string>
#include <vector>

#include "platform/file_layer.h"
#include "records/config.h"
#include "records/password.h"
#include "testing/session.h"

namespace kav::testing {

inline constexpr char kConfigFile[] = "system/KAV-EDIT.CFG";

// The usual configuration of a test board: sysop `sysop`, no password, and
// C:\RA\ for the users, the board and its configuration.
inline ConfigRecord TestConfig(const std::string& sysop = "Sysop Sam") {
  ConfigRecord config;
  config.SysopName = sysop;
  config.ConfigPassword = NoPasswordLine();
  config.UsersPath = config.MainPath = config.ConfigPath = "C:\\RA\\";
  return config;
}

inline void WriteConfig(const TestBoard& board, const ConfigRecord& config) {
  board.Write(kConfigFile, JoinDosLines(FormatConfig(config)));
}

}  // namespace kav::testing
