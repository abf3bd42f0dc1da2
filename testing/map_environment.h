// An environment of the test's own making (header only, so the platform's
// tests can use it without the session harness).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/system_services.h"

namespace kav::testing {

class MapEnvironment : public Environment {
 public:
  MapEnvironment() = default;
  explicit MapEnvironment(std::map<std::string, std::string> initial)
      : values(std::move(initial)) {}
  std::optional<std::string> Get(const std::string& name) const override {
    auto found = values.find(name);
    if (found == values.end()) return std::nullopt;
    return found->second;
  }
  std::map<std::string, std::string> values;
};

}  // namespace kav::testing
