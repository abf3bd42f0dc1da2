// Fault hooks of the tests' own (header only): file-layer failures placed
// at one operation of a run.
#pragma once

#include <string>
#include <utility>

#include "platform/file_layer.h"

namespace kav::testing {

// Fails with `error` the read number `nth` (counted from 0) of the files
// whose host path holds `name`; every other operation goes through.
inline FileFaultHook FailNthRead(std::string name, int nth, int error) {
  return
      [name = std::move(name), nth, error, reads = 0](FileOp op, const std::string& path) mutable {
        if (op != FileOp::kRead || path.find(name) == std::string::npos) return 0;
        return reads++ == nth ? error : 0;
      };
}

}  // namespace kav::testing
