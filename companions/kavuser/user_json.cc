#include "companions/kavuser/user_json.h"

#include <array>
#include <charconv>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/base64.h"
#include "platform/visible_text.h"
#include "records/user_field_names.h"

namespace kav {
namespace {

// Each CP437 byte as it stands inside a JSON string: its visible form, with
// the two characters JSON escapes escaped (a visible form holds no control
// code, so nothing else needs it).
const std::array<std::string, 256>& JsonCharacters() {
  static const std::array<std::string, 256> table = [] {
    std::array<std::string, 256> out;
    for (int byte = 0; byte < 256; ++byte) {
      const char c = static_cast<char>(byte);
      out[byte] = c == '"' ? "\\\"" : c == '\\' ? "\\\\" : VisibleText(std::string_view(&c, 1));
    }
    return out;
  }();
  return table;
}

void AppendString(std::string& out, std::string_view cp437) {
  const std::array<std::string, 256>& characters = JsonCharacters();
  out += '"';
  for (unsigned char byte : cp437) out += characters[byte];
  out += '"';
}

void AppendNumber(std::string& out, int64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

// The member names with their quotes, colon and blank, made once.
const std::vector<std::string>& MemberHeads() {
  static const std::vector<std::string> heads = [] {
    std::vector<std::string> out;
    for (const NamedUserField& field : NamedUserFields()) {
      out.push_back(std::string(", \"") + field.name + "\": ");
    }
    return out;
  }();
  return heads;
}

std::string Where(size_t index) { return "user " + std::to_string(index + 1); }

}  // namespace

void AppendUserJson(std::string& out, int64_t number, const UserRecord& record,
                    std::string_view image) {
  out += "{\"record\": ";
  AppendNumber(out, number);
  const std::vector<std::string>& heads = MemberHeads();
  size_t i = 0;
  for (const NamedUserField& field : NamedUserFields()) {
    out += heads[i++];
    if (field.kind == NamedFieldKind::kNumber) {
      AppendNumber(out, NamedFieldNumber(record, field));
    } else {
      AppendString(out, NamedFieldText(record, field));
    }
  }
  if (!image.empty()) {
    out += ", \"raw\": \"";
    out += EncodeBase64(image);
    out += '"';
  }
  out += '}';
}

std::string ExportHead() {
  return std::string("{\"format\": \"") + kExportFormat +
         "\", \"version\": " + std::to_string(kExportVersion) + ", \"users\": [\n";
}

std::string ExportTail() { return "]}\n"; }

ImportedDocument ReadExportDocument(std::string_view text) {
  using nlohmann::json;
  ImportedDocument document;
  const json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded()) {
    document.error = "not a JSON document";
    return document;
  }
  if (!root.is_object() || !root.contains("format") || root["format"] != kExportFormat) {
    document.error = std::string("not a \"") + kExportFormat + "\" document";
    return document;
  }
  if (!root.contains("version") || root["version"] != kExportVersion) {
    document.error = "version " + std::to_string(kExportVersion) + " is the one understood";
    return document;
  }
  for (const auto& [key, value] : root.items()) {
    if (key != "format" && key != "version" && key != "users") {
      document.error = "unknown member \"" + key + "\"";
      return document;
    }
  }
  if (!root.contains("users") || !root["users"].is_array()) {
    document.error = "no \"users\" array";
    return document;
  }
  std::set<int64_t> numbers;
  const json& users = root["users"];
  for (size_t index = 0; index < users.size(); ++index) {
    const json& object = users[index];
    const std::string where = Where(index);
    if (!object.is_object()) {
      document.error = where + ": not an object";
      return document;
    }
    ImportedUser user;
    for (const auto& [key, value] : object.items()) {
      if (key == "record") {
        if (!value.is_number_integer() || value.get<int64_t>() < 0) {
          document.error = where + ": \"record\" is not a record number";
          return document;
        }
        user.record = value.get<int64_t>();
        if (!numbers.insert(*user.record).second) {
          document.error = where + ": record " + std::to_string(*user.record) + " given twice";
          return document;
        }
        continue;
      }
      if (key == "raw") {
        std::optional<std::string> bytes;
        if (value.is_string()) bytes = DecodeBase64(value.get<std::string>());
        if (!bytes || bytes->size() != kUserRecordSize) {
          document.error = where + ": \"raw\" is not a record's 1016 bytes in Base64";
          return document;
        }
        user.raw = std::move(bytes);
        continue;
      }
      const NamedUserField* field = nullptr;
      for (const NamedUserField& candidate : NamedUserFields()) {
        if (key == candidate.name) field = &candidate;
      }
      if (field == nullptr) {
        document.error = where + ": unknown field \"" + key + "\"";
        return document;
      }
      if (field->kind == NamedFieldKind::kNumber) {
        if (!value.is_number_integer()) {
          document.error = where + ": " + key + ": not a whole number";
          return document;
        }
        user.fields.emplace_back(key, value.is_number_unsigned()
                                          ? std::to_string(value.get<uint64_t>())
                                          : std::to_string(value.get<int64_t>()));
        continue;
      }
      std::optional<std::string> cp437;
      if (value.is_string()) cp437 = TextFromVisible(value.get<std::string>());
      if (!cp437) {
        document.error = where + ": " + key + ": not a text of the board's characters";
        return document;
      }
      user.fields.emplace_back(key, std::move(*cp437));
    }
    document.users.push_back(std::move(user));
  }
  return document;
}

}  // namespace kav
