/*
 * Runs a fresh KavEdit on the session's platform, one that lives only for the call.
 */
#include "core/testing/program_run.h"

#include "core/kav_edit.h"

namespace kav::testing {

int RunKavEdit(Session& session, const std::vector<std::string>& arguments) {
  KavEdit program(session.platform());
  return program.Run(arguments);
}

}  // namespace kav::testing
