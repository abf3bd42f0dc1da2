#include "companions/kavuser/user_json.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/base64.h"
#include "platform/visible_text.h"
#include "records/user_field_names.h"

namespace kav {
namespace {

// Each CP437 byte as it stands inside a JSON string: its visible form, with
// the two characters JSON escapes escaped (a visible form holds no control
// code, so nothing else needs it). At most 3 bytes each.
struct JsonCharacter {
  char bytes[3];
  uint8_t size;
};
const std::array<JsonCharacter, 256>& JsonCharacters() {
  static const std::array<JsonCharacter, 256> table = [] {
    std::array<JsonCharacter, 256> out{};
    for (int byte = 0; byte < 256; ++byte) {
      const char c = static_cast<char>(byte);
      const std::string form = c == '"'    ? "\\\""
                               : c == '\\' ? "\\\\"
                                           : VisibleText(std::string_view(&c, 1));
      std::copy(form.begin(), form.end(), out[byte].bytes);
      out[byte].size = static_cast<uint8_t>(form.size());
    }
    return out;
  }();
  return table;
}

char* Put(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// A text of at most 24 bytes in a padded slot, copied with one fixed-size
// copy (a call of memcpy for each short text costs more than the copy).
struct Slot {
  char text[24] = {};
  size_t size = 0;
};

Slot SlotOf(std::string_view text) {
  Slot slot;
  std::memcpy(slot.text, text.data(), std::min(text.size(), sizeof slot.text));
  slot.size = text.size();
  return slot;
}

char* Put(char* at, const Slot& slot) {
  std::memcpy(at, slot.text, sizeof slot.text);
  return at + slot.size;
}

// `characters`: JsonCharacters(), looked up once per object rather than per
// text (each look is a check that the table is made).
[[gnu::always_inline]] inline char* PutString(char* at, std::string_view cp437,
                                              const std::array<JsonCharacter, 256>& characters) {
  *at++ = '"';
  for (unsigned char byte : cp437) {
    if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\') {
      *at++ = static_cast<char>(byte);
      continue;
    }
    const JsonCharacter& character = characters[byte];
    at[0] = character.bytes[0];
    at[1] = character.bytes[1];
    at[2] = character.bytes[2];
    at += character.size;
  }
  *at++ = '"';
  return at;
}

// A flag byte as its quoted flag string.
char* PutFlags(char* at, uint8_t flags) {
  *at++ = '"';
  for (int bit = 0; bit < 8; ++bit) *at++ = (flags >> bit & 1) != 0 ? 'X' : '-';
  *at++ = '"';
  return at;
}

[[gnu::always_inline]] inline char* PutNumber(char* at, int64_t value) {
  if (value >= 0 && value < 10) {  // most counters of most users
    *at = static_cast<char>('0' + value);
    return at + 1;
  }
  return std::to_chars(at, at + 24, value).ptr;
}

std::string Where(size_t index) { return "user " + std::to_string(index + 1); }

// One member of the object: its field and its head, in one place.
struct Member {
  Slot head;  // `, "Name": `
  const NamedUserField* field;
};

const std::vector<Member>& Members() {
  static const std::vector<Member> members = [] {
    std::vector<Member> out;
    for (const NamedUserField& field : NamedUserFields()) {
      out.push_back({SlotOf(std::string(", \"") + field.name + "\": "), &field});
    }
    return out;
  }();
  return members;
}

}  // namespace

char* WriteUserJson(char* at, int64_t number, std::string_view image, bool with_raw) {
  const std::array<JsonCharacter, 256>& characters = JsonCharacters();
  at = Put(at, "{\"record\": ");
  at = PutNumber(at, number);
  for (const Member& member : Members()) {
    at = Put(at, member.head);
    const NamedUserField& field = *member.field;
    switch (field.kind) {
      case NamedFieldKind::kNumber:
        at = PutNumber(at, NamedFieldNumberIn(image, field));
        break;
      case NamedFieldKind::kFlags:
        at = PutFlags(at, static_cast<uint8_t>(image[field.offset]));
        break;
      case NamedFieldKind::kProtocol:
        at = PutString(at, image.substr(field.offset, image[field.offset] != '\0'), characters);
        break;
      default:
        at = PutString(at, NamedFieldViewIn(image, field), characters);
        break;
    }
  }
  if (with_raw) {
    at = Put(at, ", \"raw\": \"");
    at = Put(at, EncodeBase64(image.substr(0, kUserRecordSize)));
    *at++ = '"';
  }
  *at++ = '}';
  return at;
}

void AppendUserJson(std::string& out, int64_t number, std::string_view image, bool with_raw) {
  const size_t before = out.size();
  out.resize(before + kMaxUserJson);
  char* end = WriteUserJson(out.data() + before, number, image, with_raw);
  out.resize(static_cast<size_t>(end - out.data()));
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
