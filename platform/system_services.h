// The environment and the sysop's command interpreter, behind interfaces.
#pragma once

#include <optional>
#include <string>

namespace kav {

class Environment {
 public:
  virtual ~Environment() = default;
  virtual std::optional<std::string> Get(const std::string& name) const = 0;
};

class CommandShell {
 public:
  virtual ~CommandShell() = default;
  // Runs an interactive command interpreter on the local terminal until it
  // ends; the terminal is handed over and taken back. COMSPEC when set, else
  // $SHELL, else /bin/sh. Its result is not looked at.
  virtual void RunInteractive() = 0;
};

}  // namespace kav
