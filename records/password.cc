#include "records/password.h"

#include <crypt.h>

#include <cerrno>
#include <cstring>

#include "platform/ending.h"
#include "platform/text.h"

namespace kav {
namespace {

constexpr char kHashPrefix[] = "$y$";
// The settings of every hash this system makes (yescrypt at libxcrypt's
// default cost, 16 MB). A stored line is only ever hashed with these: a
// hostile file naming a higher cost would make the reset of locked users
// claim gigabytes of memory and minutes of work for each typed password.
constexpr std::string_view kHashSettings = "$y$j9T$";
// The longest line a hash of these settings takes (73 characters).
constexpr size_t kLongestHash = 80;

std::string Shift(std::string_view text, int amount) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>((static_cast<unsigned char>(c) + amount) & 0xFF);
  return result;
}

// Compares without an early exit, so the time taken tells nothing.
bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

}  // namespace

std::string ScramblePassword(std::string_view text) { return Shift(text, kScrambleAddend); }
std::string UnscramblePassword(std::string_view text) { return Shift(text, 256 - kScrambleAddend); }

std::string NoPasswordLine() { return ScramblePassword(kNoPasswordSentinel); }

bool IsNoPasswordLine(std::string_view stored) {
  return UnscramblePassword(stored) == kNoPasswordSentinel;
}

bool IsHashedLine(std::string_view stored) { return stored.substr(0, 3) == kHashPrefix; }

std::string StorePassword(std::string_view password) {
  if (password.empty()) return NoPasswordLine();
  char salt[CRYPT_GENSALT_OUTPUT_SIZE];
  // A password that cannot be hashed must not be stored as "no password".
  if (crypt_gensalt_rn(kHashPrefix, 0, nullptr, 0, salt, sizeof salt) == nullptr) {
    FailRuntime(errno != 0 ? errno : EINVAL, "hash password");
  }
  crypt_data data;
  std::memset(&data, 0, sizeof data);
  std::string upper = UpperString(password);
  const char* hash = crypt_r(upper.c_str(), salt, &data);
  std::memset(data.input, 0, sizeof data.input);
  if (hash == nullptr || hash[0] == '*' || std::string_view(hash).substr(0, 7) != kHashSettings) {
    FailRuntime(errno != 0 ? errno : EINVAL, "hash password");
  }
  return hash;
}

bool PasswordMatches(std::string_view typed, std::string_view stored) {
  if (IsNoPasswordLine(stored)) return false;
  std::string upper = UpperString(typed);
  if (IsHashedLine(stored)) {
    if (stored.substr(0, kHashSettings.size()) != kHashSettings || stored.size() > kLongestHash) {
      return false;
    }
    crypt_data data;
    std::memset(&data, 0, sizeof data);
    std::string setting(stored);
    const char* hash = crypt_r(upper.c_str(), setting.c_str(), &data);
    bool same = hash != nullptr && hash[0] != '*' && SameText(hash, stored);
    std::memset(data.input, 0, sizeof data.input);
    return same;
  }
  return SameText(upper, UnscramblePassword(stored));
}

}  // namespace kav
