// The rules of `list --where FIELD=TEXT`: a text field holds TEXT (case
// ignored), a number field equals it.
#pragma once

#include <string>
#include <vector>

#include "records/user_record.h"

namespace kav {
class ShellIo;
struct NamedUserField;
}  // namespace kav

namespace kav::kavuser {

struct Filter {
  const NamedUserField* field;
  std::string text;  // CP437; upper-cased for a text
};

// The rules of the --where values; a usage error names the first bad one.
std::vector<Filter> ParseFilters(ShellIo& io, const std::vector<std::string>& wheres);

// Whether `record` keeps every rule.
bool Keeps(const std::vector<Filter>& filters, const UserRecord& record);

}  // namespace kav::kavuser
