// Whole kav-edit runs on a test session: the program's core is linked only
// by the tests that run it.
#pragma once

#include <string>
#include <vector>

#include "testing/session.h"

namespace kav::testing {

// Runs kav-edit with these arguments on the session's fakes to its exit code.
int RunKavEdit(Session& session, const std::vector<std::string>& arguments);

}  // namespace kav::testing
