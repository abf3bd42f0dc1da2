// The rules that choose users, as a table over one board: each operator on
// a text, a number and a date (the century from the record's century text,
// else the date edits' window, across the century), flags and bits by name,
// published names, several rules at once, and the rules that are refused.
#include "companions/kavuser/where_filter.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "companions/kavuser/kavuser_rig_test.h"

namespace kav {
namespace {

class WhereRulesTest : public KavuserTest {
 protected:
  WhereRulesTest() {
    // The fake clock's year is 1994: a two-digit year up to 94 is 20xx.
    Give(0, 100, "12-31-99", "19");  // 1999
    Give(1, 10, "01-15-05", "19");   // 1905: the record's own century text
    Give(2, 50, "06-30-98", "");     // 1998 by the window
    Give(3, 65535, "", "20");        // no date
    users_[0].FlagsA = 0x01;         // A1
    users_[1].FlagsD = 0x80;         // D8
    users_[3].Options1 = kOptDeleted;
    // Values no entry gives on this board (2.50, no CONFIG.ELE).
    users_[1].DateFormat = 5;
    users_[2].Sex = 3;
    WriteBoard();
  }

  void Give(size_t user, uint16_t security, const std::string& date, const std::string& century) {
    users_[user].Security = security;
    users_[user].LastDate.Set(date);
    users_[user].LastDateCentury.Set(century);
    users_[user].Options1 = 0;
  }

  // The record numbers `list --json` gives for these parameters.
  std::vector<int> Chosen(std::vector<std::string> options) {
    std::vector<std::string> arguments = {"list", "--json"};
    for (const std::string& option : options) {
      if (option != "--deleted") arguments.push_back("--where");
      arguments.push_back(option);
    }
    const Result result = Run(arguments);
    EXPECT_EQ(result.code, 0) << result.err;
    std::vector<int> records;
    for (const auto& user : nlohmann::json::parse(result.out)) records.push_back(user["record"]);
    return records;
  }
};

TEST_F(WhereRulesTest, EachRuleChoosesTheUsersItSays) {
  struct Case {
    std::vector<std::string> rules;
    std::vector<int> records;
  };
  const Case cases[] = {
      // Texts: = holds, == is the whole value, order as upper-cased texts.
      {{"Name=an"}, {1}},
      {{"Name==ann lee"}, {1}},
      {{"Name==ann"}, {}},
      {{"Name!=ANN LEE"}, {0, 2, 3}},
      {{"Name<C"}, {1, 2}},
      {{"Name>=cy"}, {0, 3}},
      {{"Location==town 3"}, {2}},
      // Numbers as numbers, beyond the field's range too.
      {{"Security=10"}, {1}},
      {{"Security>50"}, {0, 3}},
      {{"Security>=50"}, {0, 2, 3}},
      {{"Security<=10"}, {1}},
      {{"Security<11"}, {1}},
      {{"Security!=10"}, {0, 2, 3}},
      {{"Security>99999"}, {}},
      {{"Security>-1"}, {0, 1, 2, 3}},
      // Any value the field's type holds, also one no entry may give.
      {{"DateFormat=5"}, {1}},
      {{"DateFormat=1"}, {0, 2, 3}},
      {{"Sex=3"}, {2}},
      {{"Sex!=3"}, {0, 1, 3}},
      {{"DateFormat=0"}, {}},
      // Dates as dates: 1999, 1905 (its century text), 1998 (the window).
      {{"LastDate>12-31-98"}, {0}},
      {{"LastDate<01-01-1950"}, {1}},
      {{"LastDate<01-01-00"}, {0, 1, 2}},
      {{"LastDate>=06-30-1998"}, {0, 2}},
      {{"LastDate==06-30-98"}, {2}},
      {{"LastDate!=06-30-98"}, {0, 1, 3}},
      {{"LastDate=05"}, {1}},
      {{"LastDate=="}, {3}},
      // Flags and bits by name, in any case; the board's published names.
      {{"A1"}, {0}},
      {{"!A1"}, {1, 2, 3}},
      {{"d8"}, {1}},
      {{"FlagsA==X-------"}, {0}},
      {{"FlagsD!=--------"}, {1}},
      {{"Deleted"}, {3}},
      {{"!deleted"}, {0, 1, 2}},
      {{"Deleted=yes"}, {3}},
      {{"Deleted!=yes"}, {0, 1, 2}},
      {{"Attribute==1"}, {3}},
      {{"LastDate!="}, {0, 1, 2}},
      {{"Organisation=="}, {0, 1, 2, 3}},
      // Several rules all hold; --deleted keeps the marked users only.
      {{"Security>=50", "!Deleted"}, {0, 2}},
      {{"Name<C", "Security>10"}, {2}},
      {{"Security>=50", "LastDate<01-01-1999", "!A1"}, {2}},
      {{"--deleted"}, {3}},
      {{"--deleted", "Security<100"}, {}},
  };
  for (const Case& test : cases) {
    std::string shown;
    for (const std::string& rule : test.rules) shown += rule + " ";
    EXPECT_EQ(Chosen(test.rules), test.records) << shown;
  }
}

TEST_F(WhereRulesTest, ARuleThatIsNoneIsAUsageError) {
  struct Case {
    std::string rule;
    std::string err;
  };
  const Case cases[] = {
      {"Security>abc", "kavuser: Security: abc is not a number (see kavuser --help)\n"},
      {"FlagsA<X-------",
       "kavuser: FlagsA: flags have no order (==, != or a flag by name, A1) (see kavuser "
       "--help)\n"},
      {"LastDate>1-1-99",
       "kavuser: LastDate: 1-1-99 is not a date (MM-DD-YY or MM-DD-YYYY) (see kavuser --help)\n"},
      {"LastDate<",
       "kavuser: LastDate:  is not a date (MM-DD-YY or MM-DD-YYYY) (see kavuser --help)\n"},
      {"Nope==1", "kavuser: unknown field Nope (see kavuser --help)\n"},
      {"Deleted<yes", "kavuser: Deleted: =yes, =no, !=yes or !=no (see kavuser --help)\n"},
      {"Security",
       "kavuser: --where takes FIELD=TEXT, FIELD==VALUE, FIELD!=VALUE, FIELD<VALUE, "
       "FIELD<=VALUE, FIELD>VALUE, FIELD>=VALUE or a flag (A1, !D8), not Security "
       "(see kavuser --help)\n"},
      {"Security=>100", "kavuser: Security: a number from 0 to 65535 (see kavuser --help)\n"},
      {"Sex=male", "kavuser: Sex: a number from 0 to 255 (see kavuser --help)\n"},
      {"DateFormat=256", "kavuser: DateFormat: a number from 0 to 255 (see kavuser --help)\n"},
      {"Credit=2147483648",
       "kavuser: Credit: a number from -2147483648 to 2147483647 (see kavuser --help)\n"},
  };
  for (const Case& test : cases) {
    const Result result = Run({"list", "--where", test.rule});
    EXPECT_EQ(result.code, 2) << test.rule;
    EXPECT_EQ(result.err, test.err) << test.rule;
    EXPECT_EQ(result.out, "") << test.rule;
  }
}

}  // namespace
}  // namespace kav
