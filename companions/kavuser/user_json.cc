/*
 * Turns the image of a user record into a JSON object, and reads an export document back as a
 * stream of users. Writing walks a table of ready-made member heads, built once, and moves one
 * output pointer through a buffer the caller has sized. Reading is a chain: a source gives pieces
 * of bytes, a reader buffers them, the JSON parser pulls them through an iterator, and an event
 * handler follows the nesting depth. A user goes to the caller as soon as its object closes,
 * before the rest of the document is known, so only the error text returned at the end tells
 * whether the users taken count.
 */
#include "companions/kavuser/user_json.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_map>

#include "platform/base64.h"
#include "platform/text.h"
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
// The table is a function-local static, so the language makes it once, at the first call, even
// with several threads; later calls only check that it is there.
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
  // Zero-filled, because Put copies all 24 bytes: the ones after the text must hold defined values
  // even though the next write covers them.
  char text[24] = {};
  size_t size = 0;
};

Slot SlotOf(std::string_view text) {
  Slot slot;
  std::memcpy(slot.text, text.data(), std::min(text.size(), sizeof slot.text));
  slot.size = text.size();
  return slot;
}

// Writes 24 bytes whatever the text's length, so that much room is needed at `at`, and steps on by
// the length alone. For `, "Name": ` the step is 10, and what is written next covers the other 14
// bytes.
char* Put(char* at, const Slot& slot) {
  std::memcpy(at, slot.text, sizeof slot.text);
  return at + slot.size;
}

// `characters`: JsonCharacters(), looked up once per object rather than per
// text (each look is a check that the table is made).
[[gnu::always_inline]] inline char* PutString(char* at, std::string_view cp437,
                                              const std::array<JsonCharacter, 256>& characters) {
  *at++ = '"';
  // Read as unsigned char because the byte is the table's index: a plain char may be negative from
  // 0x80 up.
  for (unsigned char byte : cp437) {
    // Printable ASCII other than the quote and the backslash stands for itself, so the table is
    // left for the remaining bytes.
    if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\') {
      *at++ = static_cast<char>(byte);
      continue;
    }
    const JsonCharacter& character = characters[byte];
    // Three bytes are copied whatever the character's size, which spares a loop; the step below
    // takes only those that count. For 0x82 (é, 2 bytes in UTF-8) the third is overwritten by the
    // next character or by the closing quote.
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
  // The lowest bit comes first: 0x05 is written as X-X-----.
  for (int bit = 0; bit < 8; ++bit) *at++ = (flags >> bit & 1) != 0 ? 'X' : '-';
  *at++ = '"';
  return at;
}

[[gnu::always_inline]] inline char* PutNumber(char* at, int64_t value) {
  if (value >= 0 && value < 10) {  // most counters of most users
    *at = static_cast<char>('0' + value);
    return at + 1;
  }
  // The longest int64_t in decimal takes 20 characters, sign included, so 24 bytes are enough and
  // the error result needs no look. No terminating zero is written.
  return std::to_chars(at, at + 24, value).ptr;
}

// Indexes count from 0, messages from 1: index 2 is shown as "user 3".
std::string Where(size_t index) { return "user " + std::to_string(index + 1); }

// One member of the object: its field and its head, in one place; a bit
// by name after the byte that holds it.
struct Member {
  Slot head;  // `, "Name": `
  const NamedUserField* field;
  int bit = -1;  // the bit of a member true or false
};

// Built at the first call and kept. The entries point into what NamedUserFields() returns, so that
// table has to stay in place as long as this one is used.
const std::vector<Member>& Members() {
  static const std::vector<Member> members = [] {
    std::vector<Member> out;
    for (const NamedUserField& field : NamedUserFields()) {
      out.push_back({SlotOf(std::string(", \"") + field.name + "\": "), &field});
      // Only a number field gets a member for each of its bits. The bits of a flags field are
      // already readable in its string of eight characters.
      if (field.kind != NamedFieldKind::kNumber) continue;
      for (const FieldBit& bit : field.bits) {
        out.push_back({SlotOf(std::string(", \"") + bit.name + "\": "), &field, bit.bit});
      }
    }
    return out;
  }();
  return members;
}

}  // namespace

// The record number is written first and without a comma, which lets each later head begin with ",
// ". There is no check of the room left: a new field or a longer text must still fit in
// kMaxUserJson, with the surplus bytes the fixed-size copies write past their end.
char* WriteUserJson(char* at, int64_t number, std::string_view image, bool with_raw) {
  const std::array<JsonCharacter, 256>& characters = JsonCharacters();
  at = Put(at, "{\"record\": ");
  at = PutNumber(at, number);
  for (const Member& member : Members()) {
    at = Put(at, member.head);
    const NamedUserField& field = *member.field;
    if (member.bit >= 0) {
      // The byte is read again from the image for each of its bits: with the value 0x05 and bit 2,
      // 0x05 >> 2 is 1, so the member is true.
      const bool set = (NamedFieldNumberIn(image, field) >> member.bit & 1) != 0;
      at = Put(at, set ? std::string_view("true") : std::string_view("false"));
      continue;
    }
    switch (field.kind) {
      case NamedFieldKind::kNumber:
        at = PutNumber(at, NamedFieldNumberIn(image, field));
        break;
      case NamedFieldKind::kFlags:
        at = PutFlags(at, static_cast<uint8_t>(image[field.offset]));
        break;
      case NamedFieldKind::kProtocol:
        // The comparison serves as the length: 1 for a letter, 0 for a zero byte, which then gives
        // an empty string.
        at = PutString(at, image.substr(field.offset, image[field.offset] != '\0'), characters);
        break;
      default:
        at = PutString(at, NamedFieldViewIn(image, field), characters);
        break;
    }
  }
  if (with_raw) {
    at = Put(at, ", \"raw\": \"");
    // 1016 bytes make 1356 Base64 characters (339 groups of 4), by far the longest member. They
    // need no escaping, as the Base64 alphabet has neither quote nor backslash.
    at = Put(at, EncodeBase64(image.substr(0, kUserRecordSize)));
    *at++ = '"';
  }
  *at++ = '}';
  return at;
}

// Grows the text by the most an object can take, writes in place and cuts it back to the real end.
// The pointer is taken after the resize, which may have moved the text's memory.
void AppendUserJson(std::string& out, int64_t number, std::string_view image, bool with_raw) {
  const size_t before = out.size();
  out.resize(before + kMaxUserJson);
  char* end = WriteUserJson(out.data() + before, number, image, with_raw);
  out.resize(static_cast<size_t>(end - out.data()));
}

// Leaves the array open after a line break. The commas between the user objects are for the caller
// to write, since neither the head nor the tail has one.
std::string ExportHead() {
  return std::string("{\"format\": \"") + kExportFormat +
         "\", \"version\": " + std::to_string(kExportVersion) + ", \"users\": [\n";
}

std::string ExportTail() { return "]}\n"; }

namespace {

// The bytes of a document as the JSON reader pulls them, one at a time,
// from pieces the source hands over. A value (a string, a number) that runs
// on longer than kMaxValueBytes ends the input, so that no document can
// make the reader hold more than that.
class PieceReader {
 public:
  explicit PieceReader(DocumentSource& source) : source_(source), buffer_(1 << 16) {}

  // Fetches the next piece when the buffer is used up, so it has to be asked before Current(),
  // which does no check of its own. Once Read has given 0 the source is not asked again.
  bool AtEnd() {
    if (at_ < size_) return false;
    if (ended_) return true;
    size_ = source_.Read(buffer_.data(), buffer_.size());
    at_ = 0;
    ended_ = size_ == 0;
    return ended_;
  }
  char Current() const { return buffer_[at_]; }
  void Advance() {
    ++at_;
    // Counts the bytes since the parser's last event, white space and punctuation included. Past
    // the limit the buffer is emptied and the end declared, so the parser sees a document cut off
    // in the middle of a value and stops, while `overlong_` keeps the real reason for Error().
    if (++since_event_ > kMaxValueBytes) {
      overlong_ = true;
      ended_ = true;
      size_ = at_ = 0;
    }
  }
  // Called at every event of the reader.
  void Event() { since_event_ = 0; }
  bool overlong() const { return overlong_; }

 private:
  DocumentSource& source_;
  std::vector<char> buffer_;
  size_t at_ = 0;
  size_t size_ = 0;
  bool ended_ = false;
  size_t since_event_ = 0;
  bool overlong_ = false;
};

// A thin handle on the reader: copies share its position, so advancing one advances all of them.
// This is enough for a parser that goes through the input once, from front to back.
class PieceIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = char;

  PieceIterator() = default;
  explicit PieceIterator(PieceReader& reader) : reader_(&reader) {}
  char operator*() const { return reader_->Current(); }
  PieceIterator& operator++() {
    reader_->Advance();
    return *this;
  }
  // Two iterators are equal when both or neither are at the end, which is all that a comparison
  // with the end iterator needs. The comparison may read the next piece from the source.
  bool operator==(const PieceIterator& other) const { return AtEnd() == other.AtEnd(); }

 private:
  bool AtEnd() const { return reader_ == nullptr || reader_->AtEnd(); }
  PieceReader* reader_ = nullptr;
};

// Serves a text already in memory through the same interface as a streamed document. It keeps only
// a view, so the text must outlive it; an empty remainder gives 0, the sign of the end.
class TextSource : public DocumentSource {
 public:
  explicit TextSource(std::string_view text) : text_(text) {}
  size_t Read(char* into, size_t most) override {
    const size_t size = std::min(most, text_.size());
    std::memcpy(into, text_.data(), size);
    text_.remove_prefix(size);
    return size;
  }

 private:
  std::string_view text_;
};

// The reader's events, kept as the export's structure: the root object
// (depth 1), its "users" array (2), a user object (3), anything deeper
// skipped. The first fault of each kind is kept and decided at the end, in
// the order a whole-document reader would find them.
class DocumentEvents {
 public:
  using json = nlohmann::json;

  // Both arguments are kept as references and must live until the parse is over.
  DocumentEvents(PieceReader& reader, const UserTaker& take) : reader_(reader), take_(take) {}

  bool null() { return Value(Kind::kNull); }
  bool boolean(bool value) {
    boolean_ = value;
    return Value(Kind::kBoolean);
  }
  bool number_integer(json::number_integer_t value) {
    integer_ = value;
    return Value(Kind::kInteger);
  }
  bool number_unsigned(json::number_unsigned_t value) {
    unsigned_ = value;
    return Value(Kind::kUnsigned);
  }
  bool number_float(json::number_float_t value, const std::string&) {
    float_ = value;
    return Value(Kind::kFloat);
  }
  // Only the address is kept, as the parser owns the string and reuses it. It is good during this
  // event alone, so Value() has to do all its work with it before returning.
  bool string(std::string& value) {
    string_ = &value;
    return Value(Kind::kString);
  }
  // JSON text has no binary values; the method is here because the parser's interface asks for it.
  bool binary(json::binary_t&) { return Value(Kind::kNull); }
  // The depth is the one before this object opens. In {"users": [{"record": 1}]} the root opens at
  // 0, the array at 1 and the user at 2, so the members of the user are seen at 3.
  bool start_object(size_t) {
    reader_.Event();
    if (depth_ == 0) {
      root_is_object_ = true;
    } else if (depth_ == 2 && in_users_) {
      StartUser();
    } else {
      Nested();
    }
    ++depth_;
    return true;
  }
  bool end_object() {
    reader_.Event();
    --depth_;
    // The depth has already been lowered, so 2 inside "users" means that a user object, not
    // something nested in one, has just closed.
    if (depth_ == 2 && in_users_) EndUser();
    return true;
  }
  bool start_array(size_t) {
    reader_.Event();
    if (depth_ == 1 && key_ == "users") {
      if (users_seen_) Fault(document_twice_, "\"users\" given twice");
      users_seen_ = true;
      in_users_ = true;
    } else {
      Nested();
    }
    ++depth_;
    return true;
  }
  bool end_array() {
    reader_.Event();
    --depth_;
    if (depth_ == 1) in_users_ = false;
    return true;
  }
  // Names are kept only at the two depths that matter. Those deeper down are passed over, so
  // `member_` still names the user's own member while a nested value is skipped.
  bool key(std::string& key) {
    reader_.Event();
    if (depth_ == 1) {
      key_ = key;
      if (key != "format" && key != "version" && key != "users") {
        Fault(unknown_member_, "unknown member \"" + key + "\"");
      }
    } else if (depth_ == 3 && in_users_) {
      member_ = key;
    }
    return true;
  }
  // Returning false stops the parser. Nothing is thrown, and the fault is reported through
  // Error().
  bool parse_error(size_t, const std::string&, const nlohmann::detail::exception&) {
    syntax_error_ = true;
    return false;
  }

  // The document's fault, or empty (see ReadExportDocument).
  std::string Error() {
    // Faults of the whole document go before those of a single user: first syntax, then format and
    // version, then the root's members, and the users last. A document of another version is thus
    // refused for its version and not for a field unknown here.
    if (syntax_error_ || depth_ != 0) {
      return reader_.overlong() ? "a value longer than " + std::to_string(kMaxValueBytes) +
                                      " bytes: not a document of users"
                                : "not a JSON document";
    }
    if (!root_is_object_ || !format_ok_) {
      return std::string("not a \"") + kExportFormat + "\" document";
    }
    if (!version_ok_) return "version " + std::to_string(kExportVersion) + " is the one understood";
    if (!unknown_member_.empty()) return unknown_member_;
    if (!document_twice_.empty()) return document_twice_;
    if (!users_seen_ || !users_array_) return "no \"users\" array";
    std::optional<std::pair<size_t, std::string>> first = user_fault_;
    // A record number given twice, at the later of the two entries.
    std::sort(numbers_.begin(), numbers_.end());
    // Sorting pairs puts equal record numbers side by side, the earlier entry first, so `i` is the
    // later of two. With record 7 at indexes 0, 2 and 5, index 2 is the lowest repeat and the
    // message names user 3.
    for (size_t i = 1; i < numbers_.size(); ++i) {
      if (numbers_[i].first != numbers_[i - 1].first) continue;
      const size_t index = numbers_[i].second;
      // The fault at the lowest index wins. Numbers are collected only up to the first faulty
      // entry, so a repeat found here stands before that fault and takes its place.
      if (!first || index < first->first) {
        first = {{index,
                  Where(index) + ": record " + std::to_string(numbers_[i].first) + " given twice"}};
      }
    }
    return first ? first->second : "";
  }

 private:
  enum class Kind { kNull, kBoolean, kInteger, kUnsigned, kFloat, kString, kNested };

  // Takes a scalar to the handler for its depth; the caller must have stored the value first.
  // Returning true even after a fault keeps the parse going, so that a syntax error further on is
  // still found and can take precedence.
  bool Value(Kind kind) {
    reader_.Event();
    if (depth_ == 0) return true;  // a root that is no object
    if (depth_ == 1) {
      RootValue(kind);
    } else if (depth_ == 2 && in_users_) {
      UserFault(Where(users_) + ": not an object");
      // An entry that is no object still uses up its place, so the numbers in later messages match
      // the document.
      ++users_;
    } else if (depth_ == 3 && in_users_) {
      Member(kind);
    }
    return true;
  }

  // An object or array below the structure.
  void Nested() {
    if (depth_ == 1) {
      RootValue(Kind::kNested);
    } else if (depth_ == 2 && in_users_) {
      UserFault(Where(users_) + ": not an object");
      ++users_;
    } else if (depth_ == 3 && in_users_) {
      Member(Kind::kNested);
    }
  }

  void RootValue(Kind kind) {
    if (key_ == "format") {
      // The kind is tested first, since `string_` points to a valid text only during a string
      // event.
      format_ok_ = kind == Kind::kString && *string_ == kExportFormat;
    } else if (key_ == "version") {
      // The parser gives 1 as unsigned, a number with a minus sign as signed and 1.0 as a float,
      // so each form is compared with the version.
      version_ok_ = (kind == Kind::kInteger && integer_ == kExportVersion) ||
                    (kind == Kind::kUnsigned && unsigned_ == kExportVersion) ||
                    (kind == Kind::kFloat && float_ == kExportVersion);
    } else if (key_ == "users") {
      if (users_seen_) Fault(document_twice_, "\"users\" given twice");
      users_seen_ = true;
      users_array_ = false;
    }
    if (key_ == "users" && kind == Kind::kNested) users_array_ = false;
  }

  void StartUser() {
    user_ = ImportedUser{};
    user_faulty_ = false;
    member_.clear();
  }

  void EndUser() {
    const size_t index = users_++;
    // After the first fault in any entry no more users are handed on, though they are still
    // counted and their members still looked at.
    if (user_faulty_ || user_fault_) return;
    if (user_.record) numbers_.emplace_back(*user_.record, index);
    take_(index, user_);
  }

  // What a member's name stands for, found once for each name: the same
  // names come back in every object of a document.
  struct Meaning {
    bool record = false;
    bool raw = false;
    const NamedUserField* field = nullptr;
    std::optional<NamedUserBit> bit;
  };
  // Finds by the exact spelling, so "Name" and "NAME" take an entry each. The reference returned
  // holds until a later call empties the map, so it must not be kept from one member to the next.
  const Meaning& MeaningOf(const std::string& name) {
    if (const auto found = meanings_.find(name); found != meanings_.end()) return found->second;
    Meaning meaning;
    const std::string upper = UpperString(name);
    meaning.record = upper == "RECORD";
    meaning.raw = upper == "RAW";
    if (!meaning.record && !meaning.raw) {
      meaning.field = FindNamedUserField(name);
      if (meaning.field == nullptr) meaning.bit = FindListedBit(name);
    }
    // A document of ever new names keeps no more than these.
    if (meanings_.size() >= kMeaningsKept) meanings_.clear();
    return meanings_.emplace(name, meaning).first->second;
  }

  void Member(Kind kind) {
    const size_t index = users_;
    const Meaning& meaning = MeaningOf(member_);
    auto where = [&] { return Where(index); };
    if (meaning.record) {
      // A record number must be 0 or more and fit in int64_t. Larger unsigned values are refused
      // here, before the cast could turn them negative.
      if (kind == Kind::kInteger && integer_ >= 0) {
        user_.record = integer_;
      } else if (kind == Kind::kUnsigned && unsigned_ <= uint64_t{INT64_MAX}) {
        user_.record = static_cast<int64_t>(unsigned_);
      } else {
        return MemberFault(where() + ": \"record\" is not a record number");
      }
      return;
    }
    if (meaning.raw) {
      std::optional<std::string> bytes;
      if (kind == Kind::kString) bytes = DecodeBase64(*string_);
      if (!bytes || bytes->size() != kUserRecordSize) {
        return MemberFault(where() + ": \"raw\" is not a record's 1016 bytes in Base64");
      }
      user_.raw = std::move(bytes);
      return;
    }
    if (const NamedUserField* field = meaning.field) {
      if (field->kind == NamedFieldKind::kNumber) {
        if (kind == Kind::kInteger) {
          // Stored under the field's own name and not the spelling in the document, so an alias or
          // another case comes out the same. A number with a fraction, or one too large for 64
          // bits, arrives as a float and is refused below.
          user_.fields.emplace_back(field->name, std::to_string(integer_));
        } else if (kind == Kind::kUnsigned) {
          user_.fields.emplace_back(field->name, std::to_string(unsigned_));
        } else {
          MemberFault(where() + ": " + member_ + ": not a whole number");
        }
        return;
      }
      std::optional<std::string> cp437;
      if (kind == Kind::kString) cp437 = TextFromVisible(*string_);
      if (!cp437) {
        return MemberFault(where() + ": " + member_ + ": not a text of the board's characters");
      }
      user_.fields.emplace_back(field->name, std::move(*cp437));
      return;
    }
    if (meaning.bit) {
      if (kind != Kind::kBoolean)
        return MemberFault(where() + ": " + member_ + ": not true or false");
      user_.bits.emplace_back(meaning.bit->bit.name, boolean_);
      return;
    }
    MemberFault(where() + ": unknown field \"" + member_ + "\"");
  }

  void MemberFault(const std::string& fault) {
    user_faulty_ = true;
    UserFault(fault);
  }
  void UserFault(const std::string& fault) {
    // Entries are met in rising order, so keeping the first fault keeps the one with the lowest
    // index. `users_` is still the place of the entry being read, because it is raised only when
    // the entry ends.
    if (!user_fault_) user_fault_ = {{users_, fault}};
  }
  static void Fault(std::string& kept, const std::string& fault) {
    if (kept.empty()) kept = fault;
  }

  PieceReader& reader_;
  const UserTaker& take_;
  size_t depth_ = 0;
  bool syntax_error_ = false;
  bool root_is_object_ = false;
  bool format_ok_ = false;
  bool version_ok_ = false;
  bool users_seen_ = false;
  bool users_array_ = true;
  bool in_users_ = false;
  std::string key_;
  std::string unknown_member_;
  std::string document_twice_;
  size_t users_ = 0;
  ImportedUser user_;
  bool user_faulty_ = false;
  std::string member_;
  std::optional<std::pair<size_t, std::string>> user_fault_;
  std::vector<std::pair<int64_t, size_t>> numbers_;
  static constexpr size_t kMeaningsKept = 256;
  std::unordered_map<std::string, Meaning> meanings_;
  // The value of the event being looked at.
  bool boolean_ = false;
  int64_t integer_ = 0;
  uint64_t unsigned_ = 0;
  double float_ = 0;
  std::string* string_ = nullptr;
};

}  // namespace

// A bit whose field is not listed is answered like an unknown name, so the caller cannot tell the
// two apart.
std::optional<NamedUserBit> FindListedBit(std::string_view name) {
  std::optional<NamedUserBit> bit = FindNamedUserBit(name);
  if (bit && !bit->field->listed) return std::nullopt;
  return bit;
}

// `take` runs during the parse, before a wrong version further down or a repeated record number
// can be known. The caller must treat what it was given as provisional until an empty text comes
// back.
std::string StreamExportDocument(DocumentSource& source, const UserTaker& take) {
  PieceReader reader(source);
  DocumentEvents events(reader, take);
  // The parser's own result is not needed, as the events object has noted a syntax error. With
  // `strict` set, anything but white space after the root is such an error.
  nlohmann::json::sax_parse(PieceIterator(reader), PieceIterator(), &events,
                            nlohmann::json::input_format_t::json, /*strict=*/true);
  return events.Error();
}

ImportedDocument ReadExportDocument(std::string_view text) {
  ImportedDocument document;
  TextSource source(text);
  document.error = StreamExportDocument(
      source, [&](size_t, const ImportedUser& user) { document.users.push_back(user); });
  // Users read before the fault was found are dropped, so a caller sees either a whole document or
  // none of it.
  if (!document.error.empty()) document.users.clear();
  return document;
}

}  // namespace kav
