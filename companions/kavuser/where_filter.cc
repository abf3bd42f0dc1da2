#include "companions/kavuser/where_filter.h"

#include <optional>

#include "companions/kavuser/shell_messages.h"
#include "platform/text.h"
#include "platform/visible_text.h"
#include "records/user_field_names.h"

namespace kav::kavuser {

std::vector<Filter> ParseFilters(ShellIo& io, const std::vector<std::string>& wheres) {
  std::vector<Filter> filters;
  for (const std::string& where : wheres) {
    const size_t equals = where.find('=');
    if (equals == std::string::npos) UsageError(io, "--where takes FIELD=TEXT");
    const std::string name = where.substr(0, equals);
    const NamedUserField* field = FindNamedUserField(name);
    if (field == nullptr) UsageError(io, "unknown field " + ShownArgument(name));
    std::optional<std::string> text = TextFromVisible(where.substr(equals + 1));
    if (!text) UsageError(io, std::string(field->name) + ": characters outside the code page");
    if (field->kind == NamedFieldKind::kNumber) {
      if (std::optional<std::string> why = CheckNamedFieldEntry(*field, *text)) {
        UsageError(io, Shown(*why));
      }
      filters.push_back({field, StoredFormOf(*field, *text)});
    } else {
      filters.push_back({field, UpperString(*text)});
    }
  }
  return filters;
}

bool Keeps(const std::vector<Filter>& filters, const UserRecord& record) {
  for (const Filter& filter : filters) {
    const std::string value = NamedFieldText(record, *filter.field);
    if (filter.field->kind == NamedFieldKind::kNumber) {
      if (value != filter.text) return false;
    } else if (UpperString(value).find(filter.text) == std::string::npos) {
      return false;
    }
  }
  return true;
}

}  // namespace kav::kavuser
