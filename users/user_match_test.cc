// The record matcher of the user search on record images: each mode, the
// case rules and the keys of the search menu.
#include "users/user_match.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "records/user_record.h"
#include "testing/user_board.h"

namespace kav {
namespace {

using testing::TestUser;

// --- The match of each mode ---

struct MatchCase {
  const char* what;
  SearchMode mode;
  std::string text;
  // Applied to a fresh test user, so a case sets only the fields its result depends on.
  std::function<void(UserRecord&)> set;
  bool matches;
};

TEST(RecordMatchesTest, EachModeLooksForTheTextAnywhereInItsField) {
  using R = UserRecord&;
  // The escapes are code page 437: 81 and 9A are small and capital u umlaut, 94 and 99 the same
  // for o, and each pair matches. 83, a with circumflex, stays as it is when upper-cased and so
  // does not turn into 8E, capital A umlaut. In the flag cases bit 0 is the first character: 0x05
  // reads X-X----- and 0x0C reads --XX----, so only the second holds XX.
  const std::vector<MatchCase> cases = {
      {"name, inner text, any case", SearchMode::kName, "smi",
       [](R r) { r.Name.Set("John Smith"); }, true},
      {"name, upper-cased text", SearchMode::kName, "N SM", [](R r) { r.Name.Set("John Smith"); },
       true},
      {"name, absent", SearchMode::kName, "smythe", [](R r) { r.Name.Set("John Smith"); }, false},
      {"name, a national letter of either case", SearchMode::kName, "m\x81ll",
       [](R r) { r.Name.Set("J\x9ARGEN M\x9ALLER"); }, true},
      {"name, its capital finds the small one", SearchMode::kName, "\x99RG",
       [](R r) { r.Name.Set("J\x94rg"); }, true},
      {"name, a circumflex has no capital", SearchMode::kName, "\x8E",
       [](R r) { r.Name.Set("\x83"); }, false},
      {"name, only the length counts", SearchMode::kName, "tail",
       [](R r) {
         // The second Set shortens the name to two characters. Whatever the first one may have
         // left behind them lies past the stored length and must not be found.
         r.Name.Set("Bo tail");
         r.Name.Set("Bo");
       },
       false},
      {"handle", SearchMode::kHandle, "zed", [](R r) { r.Handle.Set("Big Zed"); }, true},
      {"birthdate", SearchMode::kBirth, "-60", [](R r) { r.Birthdate.Set("07-04-60"); }, true},
      {"location", SearchMode::kLocation, "oslo", [](R r) { r.Location.Set("Oslo, Norway"); },
       true},
      {"location, national letters", SearchMode::kLocation, "z\x81rich",
       [](R r) { r.Location.Set("Z\x9ARICH"); }, true},
      {"comment", SearchMode::kComment, "NICE", [](R r) { r.Comment.Set("a nice man"); }, true},
      {"phone, data phone", SearchMode::kPhone, "0001",
       [](R r) {
         // Only the data phone holds 0001, so the first of the two fields decides.
         r.DataPhone.Set("555-0001");
         r.HomePhone.Set("777-1234");
       },
       true},
      {"phone, home phone when the data phone lacks it", SearchMode::kPhone, "777",
       [](R r) {
         // The data phone has no 777, so the match has to come from going on to the home phone.
         r.DataPhone.Set("555-0001");
         r.HomePhone.Set("777-1234");
       },
       true},
      {"phone, in neither", SearchMode::kPhone, "999",
       [](R r) {
         // Neither number holds 999, so both fields are searched before the answer is no.
         r.DataPhone.Set("555-0001");
         r.HomePhone.Set("777-1234");
       },
       false},
      {"security 1", SearchMode::kSecurity, "1", [](R r) { r.Security = 1; }, true},
      {"security 10", SearchMode::kSecurity, "1", [](R r) { r.Security = 10; }, true},
      {"security 100", SearchMode::kSecurity, "1", [](R r) { r.Security = 100; }, true},
      {"security 21", SearchMode::kSecurity, "1", [](R r) { r.Security = 21; }, true},
      {"security 65535", SearchMode::kSecurity, "655", [](R r) { r.Security = 65535; }, true},
      {"security 2", SearchMode::kSecurity, "1", [](R r) { r.Security = 2; }, false},
      {"flags x, none set", SearchMode::kFlags, "x", [](R) {}, false},
      {"flags x, one set in group C", SearchMode::kFlags, "x", [](R r) { r.FlagsC = 0x10; }, true},
      {"flags XX, two apart", SearchMode::kFlags, "XX", [](R r) { r.FlagsA = 0x05; }, false},
      {"flags XX, two neighbours", SearchMode::kFlags, "XX", [](R r) { r.FlagsD = 0x0C; }, true},
      {"flags XX, neighbours across two groups", SearchMode::kFlags, "XX",
       [](R r) {
         // Bit 7 is the last character of group A and bit 0 the first of group B. Joined, the two
         // strings would hold XX; searched one by one, neither does.
         r.FlagsA = 0x80;
         r.FlagsB = 0x01;
       },
       false},
      {"flags -x", SearchMode::kFlags, "-x", [](R r) { r.FlagsB = 0x02; }, true},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Built anew for each case so that no field set by one carries over to the next. The case with
    // no flag set changes nothing and relies on the test user having all flags clear.
    UserRecord record = TestUser(5, "Plain User");
    c.set(record);
    EXPECT_EQ(RecordMatches(EncodeUserRecord(record), c.mode, c.text), c.matches);
  }
}

TEST(SearchModeTest, KeysOfTheMenu) {
  EXPECT_EQ(SearchModeFor('N'), SearchMode::kName);
  EXPECT_EQ(SearchModeFor('H'), SearchMode::kHandle);
  EXPECT_EQ(SearchModeFor('B'), SearchMode::kBirth);
  EXPECT_EQ(SearchModeFor('L'), SearchMode::kLocation);
  EXPECT_EQ(SearchModeFor('P'), SearchMode::kPhone);
  EXPECT_EQ(SearchModeFor('A'), SearchMode::kSecurity);
  EXPECT_EQ(SearchModeFor('C'), SearchMode::kComment);
  EXPECT_EQ(SearchModeFor('F'), SearchMode::kFlags);
  // A key outside the menu gives no mode rather than a default one.
  EXPECT_EQ(SearchModeFor('X'), std::nullopt);
}

}  // namespace
}  // namespace kav
