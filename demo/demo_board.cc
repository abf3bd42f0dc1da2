/*
 * Builds a complete demo bulletin board on disk: users, menus, texts, door files and an activity
 * log. Constant tables and small builder functions produce the records and lines, and
 * WriteDemoBoard encodes them and writes them through one FileLayer, whose drive C: is a folder
 * under the given root. DemoUsers is the common source: the user base, the door files and the
 * callers in the log come from it, some by record position, so the order of its rows matters.
 * Values that look random come from index arithmetic or a fixed seed and are the same on each run.
 */
#include "demo/demo_board.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>

#include "platform/dos_path.h"
#include "platform/file_layer.h"
#include "platform/system_services.h"
#include "records/access_file.h"
#include "records/board_records.h"
#include "records/config.h"
#include "records/extra_info_file.h"
#include "records/flag_file.h"
#include "records/menu_record.h"

namespace kav {
namespace {

// Only drive C: exists, and it is the demo's drive_c folder.
class DemoEnvironment : public Environment {
 public:
  explicit DemoEnvironment(std::string drive_c) : drive_c_(std::move(drive_c)) {}
  // Knows one variable and reports all others as unset. The environment of the running process is
  // not consulted here, so a variable of the same name set on the machine does not change the
  // answer.
  std::optional<std::string> Get(const std::string& name) const override {
    if (name == "KAVEDIT_DRIVE_C") return drive_c_;
    return std::nullopt;
  }

 private:
  std::string drive_c_;
};

// ---------------------------------------------------------------- users

constexpr uint8_t kUsual1 = kOptScreenClearing | kOptMorePrompt | kOptAnsi | kOptFullScreenEditor;
// The usual and the plain sets come in pairs, one for Options1 and one for Options2, and table
// rows OR further bits onto them. MakeUser copies the two bytes separately, so a flag must be
// added to the byte it belongs to. The plain pair leaves out kOptAnsi and the full-screen editor
// and viewer, for the callers whose comments speak of plain text or a terminal without ANSI.
constexpr uint8_t kUsual2 = kOptHotKeys | kOptFullScreenViewer;
constexpr uint8_t kPlain1 = kOptScreenClearing | kOptMorePrompt;
constexpr uint8_t kPlain2 = 0;

// One row of the user table. Rows are filled by position, so a new member needs a value at the
// same place in all of them. The password is not a column, because MakeUser derives it from the
// name. The flags member holds the letters A to D in that order with one bit for each flag: {3, 1,
// 0, 0} means A1, A2 and B1.
struct UserRow {
  const char* name;
  const char* handle;
  const char* location;
  const char* org;
  const char* data_phone;
  const char* home_phone;
  const char* birthdate;
  const char* first_date;
  const char* last_date;
  const char* last_time;
  uint16_t security;
  uint8_t flags[4];
  uint8_t options1;
  uint8_t options2;
  char protocol;
  uint8_t sex;
  uint8_t date_format;
  const char* comment;
};

// CP437 in the names: 0x94 o-umlaut, 0x81 u-umlaut, 0x8F A-ring, 0x87
// c-cedilla, 0x8A e-grave, 0x82 e-acute, 0xA4 n-tilde.
// clang-format off
const UserRow kUsers[] = {
    // name, handle, location, org, data phone, home phone,
    // birthdate, first date, last date, last time, security, flags A-D,
    // options 1 and 2, protocol, sex, date format, comment
    {kDemoSysopName, "Lightkeeper", "Gloucester, MA", "Lighthouse Point BBS", "508-555-0100",
     "508-555-0199",
     "06-14-52", "03-01-91", "10-10-93", "19:58", 65535, {255, 255, 255, 255},
     kUsual1 | kOptNoKill | kOptXferPriority, kUsual2 | kOptHiddenFromUserfile | kOptPagePriority,
     'Z', 1, kDateMmDdYy, "Sysop"},
    {kDemoConfigLockedUser, "Sandy K", "Rockport, MA", "", "508-555-0117", "508-555-0163",
     "11-02-61", "04-12-91", "10-10-93", "12:20", 1000, {255, 15, 3, 0},
     kUsual1 | kOptNoKill, kUsual2 | kOptPagePriority, 'Z', 2, kDateMmDdYy,
     "Co-sysop, message areas"},
    {kDemoFileLockedUser, "", "Salem, MA", "North Shore Computer Club", "508-555-0141",
     "508-555-0122",
     "02-28-47", "05-30-91", "10-08-93", "21:14", 500, {127, 7, 1, 0},
     kUsual1 | kOptNoKill, kUsual2, 'Z', 1, kDateMmDdYy, "Club treasurer - do not touch"},
    {"Linda Castellano", "", "Boston, MA", "", "617-555-0142", "617-555-0178",
     "09-21-66", "01-15-92", "10-10-93", "20:41", 100, {3, 1, 0, 0},
     kUsual1, kUsual2, 'Z', 2, kDateMmDdYy, ""},
    {"J\x94rg M\x81ller", "", "Hamburg, Germany", "", "+49-40-5550173", "+49-40-5550174",
     "04-03-63", "07-19-92", "10-09-93", "02:11", 100, {3, 1, 0, 0},
     kUsual1, kUsual2, 'Z', 1, kDateDdMmYy, "Fido point 2:240/5.3"},
    {"\x8Fsa \x8Fngstr\x94m", "", "Uppsala, Sweden", "", "+46-18-555019", "+46-18-555020",
     "12-24-70", "02-02-93", "10-07-93", "23:02", 100, {3, 1, 0, 0},
     kUsual1, kUsual2 | kOptAvatar, 'Y', 2, kDateYyMmDd, ""},
    {"Fran\x87ois Lef\x8Avre", "Frenchie", "Montr\x82" "al, QC", "", "514-555-0190", "514-555-0191",
     "08-30-58", "11-11-91", "10-06-93", "18:45", 100, {3, 1, 0, 0},
     kUsual1, kUsual2, 'Z', 1, kDateDdMmYy, ""},
    {"Jos\x82 Pe\xA4" "a", "", "San Antonio, TX", "", "210-555-0133", "210-555-0134",
     "01-17-69", "06-06-93", "10-09-93", "16:30", 50, {1, 0, 0, 0},
     kUsual1, kUsual2, 'X', 1, kDateMmDdYy, ""},
    {kDemoOtherNodeUser, "Mick", "Chicago, IL", "", "312-555-0107", "312-555-0108",
     "03-17-60", "09-09-91", "10-10-93", "20:35", 100, {3, 1, 0, 0},
     kUsual1, kUsual2, 'Z', 1, kDateMmDdYy, ""},
    {"Karen Nguyen", "", "San Jose, CA", "Silicon Valley ANSI Guild", "408-555-0151",
     "408-555-0152",
     "05-05-72", "08-21-92", "10-04-93", "22:10", 200, {7, 3, 1, 0},
     kUsual1 | kOptXferPriority, kUsual2, 'Z', 2, kDateMmDdYy, "Supporter since 1992"},
    {"Robert Thompson", "Bobcat", "Portland, ME", "", "207-555-0188", "207-555-0189",
     "10-10-55", "03-03-92", "10-02-93", "07:55", 100, {3, 1, 0, 0},
     kPlain1, kPlain2, 'K', 1, kDateMmDdYy, "Uses a VT100 terminal, no ANSI"},
    {"Gary Pruitt", "", "Nashua, NH", "", "603-555-0129", "603-555-0130",
     "07-07-64", "10-01-91", "02-14-93", "11:11", 100, {3, 1, 0, 0},
     kUsual1 | kOptDeleted, kUsual2, 'Z', 1, kDateMmDdYy, "Deleted at his own request"},
    {"Patricia Holloway", "", "Providence, RI", "", "401-555-0166", "401-555-0167",
     "02-11-49", "12-01-91", "10-05-93", "09:20", 100, {3, 1, 0, 0},
     kUsual1, kUsual2, 'Z', 2, kDateMmDdYy, ""},
    {"Steven Marsh", "Captain Zero", "Hartford, CT", "", "203-555-0111", "203-555-0112",
     "06-01-75", "05-05-93", "10-09-93", "01:47", 100, {3, 1, 0, 0},
     kUsual1, kUsual2 | kOptAvatar, 'Z', 1, kDateMmDdYy, "Door game addict"},
    {"Debra Kline", "", "Albany, NY", "", "518-555-0173", "518-555-0174",
     "09-09-59", "01-20-92", "09-28-93", "14:05", 100, {3, 1, 0, 0},
     kUsual1, kUsual2, 'Z', 2, kDateMmDdYy, ""},
    {"William Kessler", "", "Worcester, MA", "Kessler & Sons Hardware", "508-555-0157",
     "508-555-0158",
     "12-12-44", "02-14-91", "10-08-93", "10:31", 200, {7, 3, 1, 0},
     kUsual1, kUsual2, 'Z', 1, kDateMmDdYy, "Registered shareware author"},
    {"Angela Ruiz", "", "Miami, FL", "", "305-555-0120", "305-555-0121",
     "04-22-68", "07-04-92", "10-03-93", "19:12", 100, {3, 1, 0, 0},
     kUsual1, kUsual2, 'Y', 2, kDateMmDdYy, ""},
    {"James Whitaker", "Darkstar", "Lowell, MA", "", "508-555-0144", "508-555-0145",
     "11-30-74", "03-15-93", "10-10-93", "03:33", 100, {3, 1, 0, 0},
     kUsual1, kUsual2 | kOptAvatar, 'Z', 1, kDateMmDdYy, ""},
    {"Nancy Iverson", "", "Duluth, MN", "", "218-555-0138", "218-555-0139",
     "08-08-53", "10-10-92", "09-30-93", "20:00", 100, {3, 1, 0, 0},
     kUsual1, kUsual2, 'Z', 2, kDateMmDdYy, ""},
    {"Christopher Lam", "", "Seattle, WA", "", "206-555-0161", "206-555-0162",
     "01-01-70", "04-04-93", "10-07-93", "12:48", 100, {3, 1, 0, 0},
     kUsual1, kUsual2, 'Z', 1, kDateMmDdYy, ""},
    {"Barbara Stein", "", "Newport, RI", "", "401-555-0102", "401-555-0103",
     "05-19-45", "06-30-91", "09-15-93", "08:02", 100, {3, 1, 0, 0},
     kPlain1, kPlain2, 'X', 2, kDateMmDdYy, "Prefers plain text"},
    {"Daniel Okafor", "", "Atlanta, GA", "", "404-555-0184", "404-555-0185",
     "03-03-71", "08-08-93", "10-09-93", "15:26", 50, {1, 0, 0, 0},
     kUsual1, kUsual2, 'Z', 1, kDateMmDdYy, ""},
    {"Susan Pelletier", "", "Bangor, ME", "", "207-555-0148", "207-555-0149",
     "10-31-62", "02-22-92", "10-06-93", "21:44", 100, {3, 1, 0, 0},
     kUsual1, kUsual2, 'Z', 2, kDateMmDdYy, ""},
    {"Richard Haines", "The Wizard", "Burlington, VT", "", "802-555-0115", "802-555-0116",
     "07-04-66", "09-01-91", "10-10-93", "00:15", 200, {7, 3, 1, 0},
     kUsual1 | kOptQuietMode, kUsual2, 'Z', 1, kDateMmDdYy, "Runs the Vermont echo feed"},
    {"Jennifer Ross", "", "Concord, NH", "", "603-555-0170", "603-555-0171",
     "02-14-73", "05-25-93", "10-01-93", "17:17", 100, {3, 1, 0, 0},
     kUsual1, kUsual2, 'Z', 2, kDateMmDdYy, ""},
    {"Mark Dubois", "", "Quebec City, QC", "", "418-555-0126", "418-555-0127",
     "06-24-57", "01-05-92", "10-04-93", "13:39", 100, {3, 1, 0, 0},
     kUsual1, kUsual2, 'Z', 1, kDateDdMmYy, ""},
    {"Elizabeth Carver", "", "Springfield, MA", "Pioneer Valley Library", "413-555-0159",
     "413-555-0160",
     "09-12-50", "11-20-91", "10-08-93", "11:58", 100, {3, 1, 0, 0},
     kUsual1, kUsual2, 'Z', 2, kDateMmDdYy, ""},
    {"Paul Jankowski", "", "Buffalo, NY", "", "716-555-0135", "716-555-0136",
     "12-05-63", "03-30-92", "10-09-93", "22:22", 100, {3, 1, 0, 0},
     kUsual1, kUsual2, 'Z', 1, kDateMmDdYy, ""},
    {"Laura Fitzgerald", "", "Cambridge, MA", "MIT", "617-555-0119", "617-555-0131",
     "04-16-76", "09-15-93", "10-10-93", "16:04", 50, {1, 0, 0, 0},
     kUsual1, kUsual2, 'Z', 2, kDateMmDdYy, "Asked for upload access"},
    {"Kevin Murphy", "Modem Man", "Brockton, MA", "", "508-555-0105", "508-555-0106",
     "08-19-77", "06-01-93", "08-12-93", "04:44", 5, {0, 0, 0, 0},
     kUsual1, kUsual2, 'Z', 1, kDateMmDdYy, "Locked out: uploaded a trojan, 08-12-93"},
    {"Sharon Wexler", "", "New Haven, CT", "", "203-555-0181", "203-555-0182",
     "11-11-61", "10-30-92", "10-05-93", "20:20", 100, {3, 1, 0, 0},
     kUsual1, kUsual2, 'Z', 2, kDateMmDdYy, ""},
    {"Brian Castillo", "", "Tucson, AZ", "", "602-555-0168", "602-555-0169",
     "01-28-69", "07-07-93", "10-07-93", "05:05", 100, {3, 1, 0, 0},
     kUsual1, kUsual2, 'Z', 1, kDateMmDdYy, ""},
    {"Donna McAllister", "", "Halifax, NS", "", "902-555-0123", "902-555-0124",
     "03-08-54", "12-12-91", "10-02-93", "10:10", 100, {3, 1, 0, 0},
     kUsual1, kUsual2, 'Z', 2, kDateMmDdYy, ""},
    {"Jeffrey Sato", "", "Honolulu, HI", "", "808-555-0176", "808-555-0177",
     "05-27-67", "04-18-92", "10-06-93", "03:58", 100, {3, 1, 0, 0},
     kUsual1, kUsual2, 'Z', 1, kDateMmDdYy, ""},
    {"Michelle Barnes", "", "Dover, DE", "", "302-555-0146", "302-555-0147",
     "07-15-72", "02-01-93", "10-09-93", "18:18", 100, {3, 1, 0, 0},
     kUsual1, kUsual2, 'Z', 2, kDateMmDdYy, ""},
    {"G\x94ran Lindqvist", "", "Stockholm, Sweden", "", "+46-8-5550181", "+46-8-5550182",
     "10-01-65", "05-01-92", "10-08-93", "01:01", 100, {3, 1, 0, 0},
     kUsual1, kUsual2, 'Z', 1, kDateYyMmDd, ""},
    {"Heather Quinn", "", "Pittsfield, MA", "", "413-555-0113", "413-555-0114",
     "12-31-74", "08-30-93", "10-10-93", "11:30", 100, {3, 1, 0, 0},
     kUsual1, kUsual2, 'Z', 2, kDateMmDdYy, ""},
    {"Ray Novak", "", "Lynn, MA", "", "617-555-0192", "617-555-0193",
     "09-09-78", "10-09-93", "10-09-93", "23:47", 10, {0, 0, 0, 0},
     kUsual1, kUsual2, 'Z', 1, kDateMmDdYy, "New caller, not yet validated"},
    {"Carol Brandt", "", "Keene, NH", "", "603-555-0186", "603-555-0187",
     "04-04-48", "01-01-92", "10-03-93", "09:09", 100, {3, 1, 0, 0},
     kUsual1 | kOptQuietMode, kUsual2, 'Z', 2, kDateMmDdYy, ""},
};
// clang-format on

// A whole-record image the way the board leaves one: a text shortened in
// place keeps its old characters behind the new length.
void SetOverwritten(FixedText<35>& text, const char* before, const char* now) {
  // The longer text has to go in first. With 27 characters before and 17 now, the ten that no
  // longer count stay behind the name in the record image. In the other order the record would
  // simply end up with the longer name.
  text.Set(before);
  text.Set(now);
}

// Turns a table row into a full record. Names, dates, flags and options are copied from the row;
// the statistics have no column and are computed from index, which must be the row's position in
// the table. Limits, credit, group and the SubDate field follow from the security level, with
// steps at 200 and 1000.
UserRecord MakeUser(const UserRow& row, int index) {
  UserRecord user;
  user.Name.Set(row.name);
  user.Location.Set(row.location);
  user.Org.Set(row.org);
  user.Handle.Set(row.handle);
  user.Comment.Set(row.comment);
  // Every demo password is the user's first name, so trials can log in.
  const std::string name = row.name;
  // Uses the text before the first space. A name without a space would be taken whole, because
  // find then returns npos. Renaming a row so that its first word changes also changes the
  // password that goes with it.
  user.PasswordCrc = UpperNameChecksum(name.substr(0, name.find(' ')));
  user.DataPhone.Set(row.data_phone);
  user.HomePhone.Set(row.home_phone);
  user.LastTime.Set(row.last_time);
  user.LastDate.Set(row.last_date);
  user.Options1 = row.options1;
  user.Options2 = row.options2;
  user.FlagsA = row.flags[0];
  user.FlagsB = row.flags[1];
  user.FlagsC = row.flags[2];
  user.FlagsD = row.flags[3];
  const int i = index;
  user.Security = row.security;
  // These figures are plain arithmetic on the index, so they look varied but do not change between
  // runs. Index 12 gets 3 + 636 % 311 = 17 calls, 348 % 180 = 168 messages and 168 * 7 + 36 = 1212
  // read. Moving a row gives it other figures. Index 0, the sysop, has a fixed count because the
  // formula would leave him with 3 calls.
  user.NumberOfCalls = index == 0 ? 1204 : 3 + (i * 53) % 311;
  user.Msgs = static_cast<uint16_t>((i * 29) % 180);
  user.Read = user.Msgs * 7 + i * 3;
  user.Uploads = (i * 7) % 23;
  user.Downloads = (i * 13) % 97;
  // Derived from the file counts, so Uploads and Downloads must be set first. Index 12 has 84 % 23
  // = 15 uploads and 156 % 97 = 59 downloads, which gives 3165 and 11033 here. TodayK is filled
  // for every fourth index and kept under 400: 11033 % 400 = 233.
  user.UploadK = user.Uploads * 211;
  user.DownloadK = user.Downloads * 187;
  user.TodayK = (i % 4 == 0) ? user.DownloadK % 400 : 0;
  user.Credit = row.security >= 200 ? 500 : 0;
  user.TimeUsedToday = static_cast<int16_t>((i % 5) * 9);
  // One row in nine, at index 4, 13, 22 and so on, gets a 43-line screen, so that the user base
  // does not hold a single screen length throughout.
  user.ScreenLength = (i % 9 == 4) ? 43 : 24;
  // Needs NumberOfCalls to be set already. The remainder is at most 29 and so fits the byte;
  // LastDobCheck below does the same with 10.
  user.LastPwdChange = static_cast<uint8_t>(user.NumberOfCalls % 30);
  user.Group = row.security >= 1000 ? 0 : 1;
  user.FirstDate.Set(row.first_date);
  user.Birthdate.Set(row.birthdate);
  // Levels below 200 get a date with blank digits rather than an empty text, so the field keeps
  // its eight characters and its dashes.
  user.SubDate.Set(row.security >= 200 ? "12-31-94" : "  -  -  ");
  user.Language = 0;
  user.DateFormat = row.date_format;
  user.ForwardTo.Set("");
  // Area numbers start at 1, hence the 1 added to the remainder: message areas run from 1 to 6 and
  // file areas from 1 to 4.
  user.MsgArea = static_cast<uint16_t>(1 + i % 6);
  user.FileArea = static_cast<uint16_t>(1 + i % 4);
  user.Protocol = row.protocol;
  user.FileGroup = 1;
  user.LastDobCheck = static_cast<uint8_t>(user.NumberOfCalls % 10);
  user.Sex = row.sex;
  user.MsgGroup = 1;
  return user;
}

// ---------------------------------------------------------------- the log

struct Day {
  // The pointers refer to string literals, so a Day stays valid after the local arrays in LogDays,
  // from which it was filled, are gone.
  const char* weekday;
  int day;
  const char* month;
};

// Eight weeks of the board's life, Monday 16 August to Sunday 10 October
// 1993 (the last calls the users' records show).
std::vector<Day> LogDays() {
  // Begins with Monday because the first day, 16 August, is one, and i % 7 walks on from there.
  // DemoLogLines compares against the text "Mon" to place the weekly event, so the spelling
  // matters there too.
  const char* const weekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  struct Month {
    const char* name;
    int days;
  } months[] = {{"Aug", 31}, {"Sep", 30}, {"Oct", 31}};
  std::vector<Day> days;
  int month = 0;
  int day = 16;
  for (int i = 0; i < 56; ++i) {
    days.push_back({weekdays[i % 7], day, months[month].name});
    // The day is stepped after it has been stored, and the month turns once the count passes its
    // length. August gives 16 days, September 30 and October 10, which makes the 56. The table
    // ends with October, so it covers at most 16 + 30 + 31 = 77 days; a longer log needs another
    // month in it.
    if (++day > months[month].days) {
      day = 1;
      ++month;
    }
  }
  return days;
}

// The weekly maintenance event that opens each Monday's entry, before the
// first empty line: a block longer than a page of the log viewer.
const char* const kWeeklyEvent[] = {
    "Event WEEKLY started",
    "Packing message base, area 1 (Local Chatter)",
    "Packing message base, area 2 (Sysop Corner)",
    "Packing message base, area 3 (RA_UTIL)",
    "Packing message base, area 4 (NET_DEV)",
    "Packing message base, area 5 (Regional)",
    "Packing message base, area 6 (For Sale)",
    "Packing message base, area 7 (Games)",
    "Packing message base, area 8 (Netmail)",
    "Renumbering messages",
    "Purging users who have not called in 180 days",
    "Sorting file areas 1 to 12",
    "Building FILES.BBS listings",
    "Compiling the nodelist",
    "Backing up USERS.BBS and USERSIDX.BBS",
    "Backing up MESSAGES.RA and MSGINFO.BBS",
    "Checking disk space: 41 MB free on C:",
    "Resetting the daily time limits",
    "Event WEEKLY ended",
};

// The lengths of this and the next three arrays are repeated as numbers in the Roll calls of
// DemoLogLines: 10 downloads, 5 uploads, 5 protocols and 6 rates. An added entry is not picked
// until its Roll is raised, and removing one without lowering the Roll would let the index run
// past the end. Entries that occur twice or more set the odds: Zmodem comes up in 3 of 5 cases and
// 2400 baud in 3 of 6.
const char* const kDownloads[] = {"RAUTIL12.ZIP", "PKZ204G.EXE", "TDRAW463.ZIP", "FDSETUP.ZIP",
                                  "QEDIT30.ZIP",  "LORD300.ZIP", "NODEDIFF.A93", "TELIX322.ZIP",
                                  "4DOS50.ZIP",   "ANSIART7.ZIP"};
const char* const kUploads[] = {"MYGAME10.ZIP", "FAMTREE.ZIP", "RECIPES3.ZIP", "BATUTIL.ZIP",
                                "ASTRO21.ZIP"};
const char* const kProtocols[] = {"Zmodem", "Zmodem", "Ymodem", "Xmodem", "Zmodem"};
const char* const kRates[] = {"2400", "2400", "9600", "14400", "1200", "2400"};

// Deterministic: a fixed engine with a fixed seed, used through its raw
// output only (the standard distributions differ between libraries).
class Dice {
 public:
  // Gives a number from 0 to sides - 1 by taking the remainder of one engine output, so an output
  // of 37 makes Roll(10) return 7. The argument must be positive, since the remainder by zero is
  // undefined. A call uses up exactly one output whatever the argument is.
  int Roll(int sides) { return static_cast<int>(engine_() % static_cast<unsigned>(sides)); }

 private:
  // The seed belongs to the object, so a new Dice starts the same sequence again. DemoLogLines
  // makes its own, which is why calling it twice gives the same log.
  std::mt19937 engine_{1993};
};

// Formats seconds since midnight. Hours wrap at 24, so 90000 seconds come out as 01:00:00 and the
// text keeps its eight characters; the date in front of it is the caller's business and does not
// move on.
std::string ClockText(int seconds) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600 % 24, seconds / 60 % 60,
                seconds % 60);
  return text;
}

}  // namespace

// Returns the records in table order, so a row's place in the table is its record number in the
// user file. Other code counts on that: WriteDemoBoard takes the sysop from record 0, and the
// caller on line is found through kDemoCallerRecord. The new-user record comes one past the table.
std::vector<UserRecord> DemoUsers() {
  std::vector<UserRecord> users;
  int index = 0;
  for (const UserRow& row : kUsers) users.push_back(MakeUser(row, index++));
  // Goes by position and must hit the thirteenth row of the table. A row inserted before it would
  // make this rename another user. MakeUser has already set the password, which still fits because
  // the final name equals the one in the row.
  SetOverwritten(users[12].Name, "Patricia Holloway-Whitfield", "Patricia Holloway");
  // The record the new-user command adds last, never filled in.
  UserRecord fresh = users.back();
  // The record starts as a copy of the last table row, so a field that SetNewUserValues does not
  // set keeps that row's value.
  SetNewUserValues(fresh);
  users.push_back(fresh);
  return users;
}

// Writes the log day by day into one list of lines. A day has a header line, on Mondays the weekly
// event, one mail session and then 6 to 9 calls, with empty lines closing the blocks. A running
// clock in seconds since midnight moves forward through the calls, and the last call of the last
// day is forced to be the demo's caller, left on line so that the log agrees with the door files.
std::vector<std::string> DemoLogLines() {
  std::vector<std::string> lines = {
      std::string("RemoteAccess 2.02 activity log - ") + kDemoBbsName + ", node 1",
      "==================================================================",
  };
  const std::vector<UserRecord> users = DemoUsers();
  // Holds pointers into users, which is const and lives as long as this function runs, so they
  // stay valid. A change that appends to users after this point could move the records and leave
  // the pointers dangling.
  std::vector<const UserRecord*> callers;
  for (const UserRecord& user : users) {
    // Leaves out users who could not have called: the deleted one, the locked-out one at level 5
    // and the record that was never filled in. A different number of callers changes who is picked
    // below, but not the other random values, since the pick uses one engine output in any case.
    if (!(user.Options1 & kOptDeleted) && user.Security > 5 && user.Name.text() != "New User") {
      callers.push_back(&user);
    }
  }
  // All random values come from this one sequence, so an added, removed or moved Roll changes
  // everything after it in the log. Where a line needs several values, they are rolled into
  // constants first. Their order is then fixed by the statements, whereas the order inside one
  // string expression could differ between compilers.
  Dice dice;
  const std::vector<Day> days = LogDays();
  for (const Day& day : days) {
    // Pads the day to two digits, giving for example "16 Aug " or "01 Sep ", with the trailing
    // space that the clock text is appended to.
    const std::string stamp =
        std::string(day.day < 10 ? "0" : "") + std::to_string(day.day) + " " + day.month + " ";
    lines.push_back(std::string("----------  ") + day.weekday + " " + stamp + "93, " +
                    "RemoteAccess 2.02 (node 1)");
    // Runs on Mondays from 00:05:00. The 19 lines lie 20 to 109 seconds apart, so the last one
    // comes no later than 00:37:42, well before the mail session. No empty line is added in
    // between, which keeps the event and the day's header in one block.
    if (std::strcmp(day.weekday, "Mon") == 0) {
      int second = 5 * 60;
      for (const char* line : kWeeklyEvent) {
        lines.push_back("~ " + stamp + ClockText(second) + " " + line);
        second += 20 + dice.Roll(90);
      }
    }
    lines.push_back("");
    // Falls between 02:40:00 and 02:59:59. The four lines of the session use fixed offsets from
    // this start, up to 38 seconds, and do not move the clock, which is set anew for the day's
    // calls.
    int now = 2 * 3600 + 40 * 60 + dice.Roll(1200);
    // One mail session in the small hours.
    const std::string node = "1:234/" + std::to_string(10 + dice.Roll(80));
    lines.push_back("* " + stamp + ClockText(now) + " Incoming call 9600/V32bis/V42bis");
    lines.push_back("* " + stamp + ClockText(now + 4) + " EMSI session with " + node);
    // Lies between 4000 and 9998 and so has four digits in all cases. Together with the literal
    // "0000" that makes an eight-character packet name.
    const int packet = 4000 + dice.Roll(5999);
    const int packet_k = 3 + dice.Roll(40);
    lines.push_back("* " + stamp + ClockText(now + 31) + " Received 0000" + std::to_string(packet) +
                    ".PKT (" + std::to_string(packet_k) + "k)");
    lines.push_back("* " + stamp + ClockText(now + 38) + " Session with " + node + " ended");
    lines.push_back("");
    now = 7 * 3600 + dice.Roll(3600);
    const int calls = 6 + dice.Roll(4);
    for (int call = 0; call < calls; ++call) {
      // Compares addresses, which works because day is a reference into days. With a loop variable
      // that is a copy, the test would not succeed and the log would lack its last call.
      const bool last_call_of_demo = (&day == &days.back()) && call == calls - 1;
      const UserRecord& user = last_call_of_demo
                                   ? users[kDemoCallerRecord]
                                   : *callers[dice.Roll(static_cast<int>(callers.size()))];
      // Rolled for the last call as well and then replaced there, so the number of engine outputs
      // used up to this point does not depend on which call it is.
      std::string rate = kRates[dice.Roll(6)];
      if (last_call_of_demo) {
        // As the door files and the caller's record have it: 2400 baud, 20:41.
        rate = "2400";
        // Sets the connect time to 20:40:55. The earlier calls cannot have passed it: the first
        // starts by 07:59:59, and eight calls of at most 5560 seconds bring the clock to 20:21:19
        // at the latest. The 6 to 15 seconds added below then put the on-line line between
        // 20:41:01 and 20:41:10, inside the minute that is wanted.
        now = std::max(now, 20 * 3600 + 40 * 60 + 55);
      }
      lines.push_back("+ " + stamp + ClockText(now) + " Connect " + rate);
      now += 6 + dice.Roll(10);
      lines.push_back("+ " + stamp + ClockText(now) + " " + user.Name.text() + " on-line at " +
                      rate + " baud");
      lines.push_back(": " + stamp + ClockText(now + 1) + " Calling from " + user.Location.text());
      // Leaves without an off-line line, and with it the loop over days ends too, since this is
      // the last day. The empty line after the loops closes the block that this call leaves open.
      if (last_call_of_demo) break;  // still on line
      now += 30 + dice.Roll(120);
      const int read = 1 + dice.Roll(40);
      const int read_area = 1 + dice.Roll(6);
      lines.push_back(": " + stamp + ClockText(now) + " Read " + std::to_string(read) +
                      " messages in area " + std::to_string(read_area));
      // One roll of ten decides what the caller does: 0 to 3 is a download, 4 and 5 an upload, 6
      // the questionnaire, 7 a chat with the sysop, and 8 and 9 a message. Branches use different
      // numbers of rolls, so changing these limits changes the rest of the log as well.
      const int activity = dice.Roll(10);
      if (activity < 4) {
        now += 60 + dice.Roll(400);
        const char* file = kDownloads[dice.Roll(10)];
        const char* protocol = kProtocols[dice.Roll(5)];
        const int cps = 180 + dice.Roll(1400);
        lines.push_back("# " + stamp + ClockText(now) + " Download " + file + " (" + protocol +
                        ", " + std::to_string(cps) + " cps)");
      } else if (activity < 6) {
        now += 60 + dice.Roll(400);
        const char* file = kUploads[dice.Roll(5)];
        const int size_k = 20 + dice.Roll(900);
        const char* protocol = kProtocols[dice.Roll(5)];
        lines.push_back("# " + stamp + ClockText(now) + " Upload " + file + " (" +
                        std::to_string(size_k) + "k, " + protocol + ")");
      } else if (activity == 6) {
        now += 120 + dice.Roll(200);
        lines.push_back(": " + stamp + ClockText(now) + " Questionnaire NEWUSER.Q-A executed");
      } else if (activity == 7) {
        now += 60 + dice.Roll(100);
        lines.push_back(": " + stamp + ClockText(now) + " Paged sysop for chat");
        now += 20;
        lines.push_back(": " + stamp + ClockText(now) + " Sysop entered DOS shell");
        now += 60 + dice.Roll(300);
        lines.push_back(": " + stamp + ClockText(now) + " Sysop returned from DOS shell");
      } else {
        now += 60 + dice.Roll(300);
        const int message = 1200 + dice.Roll(800);
        const int area = 1 + dice.Roll(6);
        lines.push_back(": " + stamp + ClockText(now) + " Entered message #" +
                        std::to_string(message) + " in area " + std::to_string(area));
      }
      now += 60 + dice.Roll(900);
      // One call in six ends with a lost carrier instead of a normal log-off. Either way the call
      // is closed by one line and an empty line, and the clock moves on by 5 to 65 minutes before
      // the next one.
      if (dice.Roll(6) == 0) {
        lines.push_back("! " + stamp + ClockText(now) + " Lost carrier");
      } else {
        lines.push_back("+ " + stamp + ClockText(now) + " User off-line");
      }
      lines.push_back("");
      now += 300 + dice.Roll(3600);
    }
  }
  lines.push_back("");
  return lines;
}

namespace {

// ---------------------------------------------------------------- menus

MenuRecord Line(uint8_t type, const char* display, const char* hot_key, const char* data,
                uint8_t foreground, uint16_t min_security = 0) {
  MenuRecord line;
  BlankMenuLine(line);
  // Comes first because it fills the whole record; the assignments after it replace just the
  // fields that the menu tables give. Node, group, time and flag fields keep what BlankMenuLine
  // put there until a menu function changes them by index.
  line.ActionType = type;
  line.Display.Set(display);
  line.HotKey.Set(hot_key);
  line.Data.Set(data);
  line.Foreground = foreground;
  line.MinSecurity = min_security;
  // A line with a minimum level also gets the highest possible maximum, so that the two form a
  // range open to the top. Without a minimum the maximum stays as BlankMenuLine left it.
  if (min_security > 0) line.MaxSecurity = 65535;
  return line;
}

// Builds the record that stands for the menu's prompt. It has the same layout as a menu line but
// no action, and the ActionType field carries the highlight colour instead. The two colour
// arguments are both small numbers, so swapping them by mistake compiles without complaint.
MenuRecord Prompt(const char* text, uint8_t highlight, uint8_t foreground) {
  MenuRecord prompt;
  BlankMenuLine(prompt);
  prompt.ActionType = highlight;
  prompt.Display.Set(text);
  prompt.Foreground = foreground;
  return prompt;
}

// Hot keys with no printable character. Both this and kEnter are used on lines with an empty
// display text, so the line acts without showing anything in the menu.
const char kAutoExec[] = "\x01";
const char kEnter[] = "\r";

MenuFile MainMenu() {
  MenuFile file;
  file.prompt = Prompt("^Main Menu^ (^?^=Help) Select: ;", 15, 14);
  file.lines = {
      Line(5, "", kAutoExec, "MAIN", 7),
      Line(0, "", "", "", 7),
      Line(1, "  ^M^essage Areas                ;", "M", "MESSAGE", 11),
      Line(1, "^F^ile Areas", "F", "FILE", 11),
      Line(5, "  ^B^ulletins                    ;", "B", "BULLETIN", 11),
      Line(45, "^N^ews of the board", "N", "NEWS", 11),
      Line(11, "  ^P^age the sysop              ;", "P", "", 11),
      Line(52, "^W^ho is on line", "W", "", 11),
      Line(13, "  ^U^ser list                   ;", "U", "", 11),
      Line(14, "^S^tatistics of this call", "S", "", 11),
      Line(63, "  ^L^anguage                    ;", "L", "", 11),
      Line(64, "^D^ate format", "D", "", 11),
      Line(12, "  ^Q^uestionnaire               ;", "Q", "NEWUSER", 11),
      Line(9, "^G^oodbye (log off)", "G", "", 12),
      Line(1, "  ^O^ptions of your account      ;", "O", "SETTINGS", 11),
      Line(7, "^!^ Sysop shell", "!", "*C /C COMMAND.COM", 13, 1000),
      Line(2, "  ^Y^ Sysop menu", "Y", "SYSOP", 13, 1000),
      Line(5, "", "?", "MAINHELP", 7),
  };
  // A flag's number minus one is its bit: A8 is 1 << 7 = 0x80 in byte 0, the byte for letter A.
  // Index 15 is the shell and index 16 the sysop menu. The flag comes on top of the level of 1000
  // that both lines already ask for.
  file.lines[15].FlagsOn[0] = 0x80;  // flag A8: the sysop's own
  file.lines[16].FlagsOn[0] = 0x80;
  file.lines[16].Nodes.fill(0);
  // Node numbers are used as bit positions directly, so node 1 is bit 1, or 0x02, unlike the
  // flags, which count from bit 0. All nodes are cleared first, otherwise the bits set by
  // BlankMenuLine would still count.
  file.lines[16].Nodes[0] = 0x02;  // only on node 1, the console's
  // Paging: weekdays 08:00 to 22:00, weekends 10:00 to 18:00.
  for (size_t day = 0; day < 7; ++day) {
    // The days of this array begin with Sunday, so 0 and 6 are the weekend; the weekday list of
    // the log begins with Monday instead. Times are minutes since midnight: 8 * 60 = 480 and 22 *
    // 60 = 1320 on weekdays, 600 and 1080 at the weekend. Index 6 is the line that pages the
    // sysop.
    const bool weekend = day == 0 || day == 6;
    file.lines[6].StartTime[day] = weekend ? 600 : 480;
    file.lines[6].StopTime[day] = weekend ? 1080 : 1320;
  }
  return file;
}

// Every setting a caller may change, one action type each.
MenuFile SettingsMenu() {
  // The last two lines share one action: Q shows in the menu, while Enter does the same without a
  // display text. Hot keys differ from line to line, which is why some settings use signs such as
  // # or * instead of a letter.
  MenuFile file;
  file.prompt = Prompt("^Settings^ Select: ;", 14, 7);
  file.lines = {
      Line(0, "^Your Account", "", "", 14),
      Line(0, "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4", "", "", 6),
      Line(16, "  ^C^ity you call from          ;", "C", "", 7),
      Line(17, "^P^assword", "P", "", 7),
      Line(18, "  ^S^creen length               ;", "S", "", 7),
      Line(19, "^L^ screen clearing", "L", "", 7),
      Line(20, "  ^M^ore prompt                 ;", "M", "", 7),
      Line(21, "^A^NSI graphics", "A", "", 7),
      Line(61, "  A^v^atar codes                ;", "V", "", 7),
      Line(41, "^E^ditor: full screen or line", "E", "", 7),
      Line(42, "  ^H^ot keys                    ;", "H", "", 7),
      Line(62, "^R^eader: full screen", "R", "", 7),
      Line(53, "  ^D^o not disturb              ;", "D", "", 7),
      Line(57, "^N^umber (home/voice)", "N", "", 7),
      Line(58, "  ^B^usiness/data number        ;", "B", "", 7),
      Line(74, "^W^here mail goes (address)", "W", "", 7),
      Line(60, "  ^!^ Handle                    ;", "!", "", 7),
      Line(65, "^F^lags", "F", "", 7),
      Line(66, "  ^T^ext file shells            ;", "T", "", 7),
      Line(67, "^O^ auto forwarding", "O", "", 7),
      Line(72, "  ^#^ Protocol                  ;", "#", "", 7),
      Line(73, "^*^ Echomail in mailbox scan", "*", "", 7),
      Line(3, "^Q^uit back", "Q", "", 15),
      Line(3, "", kEnter, "", 7),
  };
  // Index 17 is the line for the flags. The two assignments have the same effect as passing 1000
  // to Line as its last argument.
  file.lines[17].MinSecurity = 1000;  // only the sysop sets flags
  file.lines[17].MaxSecurity = 65535;
  return file;
}

// The sysop's own menu: on node 1 only, for the A8 flag, with a few lines
// for two groups and one never offered to flag B1.
MenuFile SysopMenu() {
  MenuFile file;
  // The colour is a text attribute with the background in the upper four bits: 31 = 1 * 16 + 15,
  // blue behind bright white.
  file.prompt = Prompt("^Sysop^ Select: ;", 31, 13);  // highlight white on blue
  file.prompt.Data.Set("/NO");
  file.lines = {
      Line(39, "", kAutoExec, "C:\\RA\\DOC\\RULES.TXT", 7),
      Line(0, "^Sysop Menu^", "", "", 13),
      Line(8, "  ^V^ersion information          ;", "V", "", 13),
      Line(10, "^U^sage graph", "U", "", 13),
      Line(51, "  ^T^oday's callers             ;", "T", "", 13),
      Line(47, "^L^og entry", "L", "Sysop was here", 13),
      Line(15, "  ^X^ Exit to DOS (errorlevel 9);", "X", "9", 12),
      Line(30, "^D^irectory of C:\\RA", "D", "C:\\RA\\*.*", 13),
      Line(38, "  ^R^ead a text in an area      ;", "R", "", 13),
      Line(46, "^S^ysop's notebook", "S", "C:\\RA\\DOC\\SYSOP.TXT", 13),
      Line(40, "  ^B^ulletin with hot keys      ;", "B", "BULLETIN", 13),
      Line(29, "^M^ove a file", "M", "", 13),
      Line(48, "  ^G^et the node list           ;", "G", "C:\\FD\\NODELIST.ZIP", 13),
      Line(55, "^A^ny file at all", "A", "", 13),
      Line(56, "  ^N^odelist browser            ;", "N", "", 13),
      Line(59, "^F^ind a file everywhere", "F", "", 13),
      Line(54, "  ^P^age another node           ;", "P", "", 13),
      Line(68, "^C^reate a conference", "C", "", 13),
      Line(69, "  ^J^oin a conference           ;", "J", "", 13),
      Line(70, "^K^ill a conference", "K", "", 13),
      Line(28, "  ^O^ combined areas            ;", "O", "", 13),
      Line(44, "^E^mpty the combined areas", "E", "", 13),
      Line(6, "  ^W^ho selects what           ;", "W", "", 13),
      Line(4, "^Q^uit to the main menu", "Q", "MAIN", 15),
  };
  // Puts the same lock on all lines, including the title and the one run on entry, so a caller who
  // gets here without the level, the flag or the node is offered nothing. The prompt is a record
  // of its own and is not covered. The settings below touch other fields and add to this lock.
  for (MenuRecord& line : file.lines) {
    line.MinSecurity = 1000;
    line.MaxSecurity = 65535;
    line.FlagsOn[0] = 0x80;
    line.Nodes.fill(0);
    line.Nodes[0] = 0x02;
  }
  // Index 6 is the exit to DOS. FlagsOff is laid out like FlagsOn, so byte 1 with bit 0 stands for
  // B1.
  file.lines[6].FlagsOff[1] = 0x01;  // never for flag B1
  file.lines[17].Groups.fill(0);     // conferences for groups 1 and 5 only
  // Groups are bit positions like the nodes: 0x22 is bit 1 plus bit 5. The next two lines copy the
  // whole set, so the create, join and kill lines of the conferences, index 17 to 19, stay alike
  // if this value is changed.
  file.lines[17].Groups[0] = 0x22;
  file.lines[18].Groups = file.lines[17].Groups;
  file.lines[19].Groups = file.lines[17].Groups;
  // Index 15 is the search for a file everywhere, which here asks for a fast line and for time
  // left on top of the common lock.
  file.lines[15].MinSpeed = 9600;
  file.lines[15].TimeLeft = 10;
  return file;
}

// The German menus, in their own folder.
MenuFile GermanMainMenu() {
  // Data names refer to files in the German folders: DATEIEN must match DATEIEN.MNU and NEUES must
  // match NEUES.ASC, both written by WriteDemoBoard. MAIN can be the name of a menu in either
  // language because the directories differ.
  MenuFile file;
  file.prompt = Prompt("^Hauptmen\x81^ Auswahl: ;", 15, 14);
  file.lines = {
      Line(40, "", kAutoExec, "MAIN", 7),
      Line(1, "  ^D^ateien                      ;", "D", "DATEIEN", 11),
      Line(45, "^N^eues vom Board", "N", "NEUES", 11),
      Line(11, "  ^S^ysop rufen                 ;", "S", "", 11),
      Line(63, "^W^echsel der Sprache", "W", "", 11),
      Line(9, "  ^A^uf Wiedersehen             ;", "A", "", 12),
      Line(5, "", "?", "HILFE", 7),
  };
  return file;
}

// The word with the u-umlaut is split into two literals on purpose. A hex escape takes as many hex
// digits as follow, so the c of the second part would otherwise be read as part of the escape. The
// user table splits two of its names for the same reason.
MenuFile GermanFileMenu() {
  MenuFile file;
  file.prompt = Prompt("^Dateien^ Auswahl: ;", 14, 10);
  file.lines = {
      Line(31, "  ^L^iste der Dateien           ;", "L", "", 10),
      Line(32, "^H^erunterladen", "H", "", 10),
      Line(33, "  ^B^ereitstellen (Upload)      ;", "B", "", 10),
      Line(37, "^N^eue Dateien", "N", "", 10),
      Line(1,
           "  ^Z^ur\x81"
           "ck                      ;",
           "Z", "MAIN", 15),
      Line(1, "", " ", "MAIN", 7),
  };
  return file;
}

MenuFile FileMenu() {
  MenuFile file;
  file.prompt = Prompt("^File Menu^ Select: ;", 14, 10);
  file.lines = {
      Line(0, "^File Areas", "", "", 10),
      Line(0, "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4", "", "", 2),
      Line(50, "  ^A^rea change                 ;", "A", "", 10),
      Line(31, "^L^ist files", "L", "", 10),
      Line(32, "  ^D^ownload                    ;", "D", "/F", 10),
      Line(33, "^U^pload", "U", "", 10),
      Line(35, "  ^K^eyword search              ;", "K", "", 10),
      Line(36, "^F^ile name search", "F", "", 10),
      Line(37, "  ^N^ew files since last call   ;", "N", "", 10),
      Line(71, "^T^agged files", "T", "", 10),
      Line(34, "  ^V^iew an archive             ;", "V", "", 10),
      Line(1, "^M^ain menu", "M", "MAIN", 15),
      Line(3, "", kEnter, "", 7),
  };
  // Index 4 is the download and index 5 the upload. A flag byte of 3 has bit 1 set and so includes
  // A2; a caller with flag byte 1 has A1 alone and is not offered uploads, which fits the user
  // whose comment asks for that access.
  file.lines[4].MinSpeed = 1200;    // no downloads at 300 baud
  file.lines[5].FlagsOn[0] = 0x02;  // flag A2: upload access
  return file;
}

MenuFile MessageMenu() {
  MenuFile file;
  file.prompt = Prompt("^Message Menu^ Select: ;", 14, 11);
  file.prompt.Background = 1;
  file.lines = {
      Line(0, "^Message Areas", "", "", 11),
      Line(0, "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4", "", "", 3),
      Line(49, "  ^A^rea change                 ;", "A", "", 11),
      Line(23, "^R^ead messages", "R", "", 11),
      Line(24, "  ^S^can messages               ;", "S", "", 11),
      Line(25, "^Q^uick-scan messages", "Q", "", 11),
      Line(27, "  ^E^nter a message             ;", "E", "", 11),
      Line(22, "^C^heck your mail", "C", "", 11),
      Line(43, "  ^N^ew messages in all areas   ;", "N", "", 11),
      Line(26, "^K^ill a message", "K", "", 11),
      Line(1, "^M^ain menu", "M", "MAIN", 15),
      Line(1, "", " ", "MAIN", 7),
  };
  // Index 6 is entering a message. New callers in the demo have level 10 and stay below the limit,
  // while those at 50 and above may post.
  file.lines[6].MinSecurity = 50;  // no posting before validation
  file.lines[6].MaxSecurity = 65535;
  return file;
}

// ---------------------------------------------------------------- texts

const char kEsc[] = "\x1B";

// Puts the escape character before the rest of an ANSI sequence. In the screens below, [0m resets
// the colours, [2J clears the screen, and codes such as [1;36m select bright text with a colour.
std::string Esc(const std::string& sequence) { return kEsc + sequence; }

// Resets the colours before clearing, so that the cleared screen does not take over a colour left
// by the text before it, and resets them again at the end. The sequences take no room on screen,
// so a line has to be counted without them when the frame is to stay straight.
std::vector<std::string> MainScreenAnsi() {
  return {
      Esc("[0m") + Esc("[2J") + Esc("[1;36m") +
          "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
          "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB",
      Esc("[1;36m") + "\xBA " + Esc("[1;33m") + "  L i g h t h o u s e   P o i n t  " +
          Esc("[1;36m") + "\xBA",
      Esc("[1;36m") + "\xBA " + Esc("[0;37m") + "     Gloucester, Massachusetts     " +
          Esc("[1;36m") + "\xBA",
      Esc("[1;36m") +
          "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
          "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC" +
          Esc("[0m"),
  };
}

std::vector<std::string> MainScreenAscii() {
  return {
      "+-------------------------------------+",
      "|    L i g h t h o u s e   P o i n t  |",
      "|      Gloucester, Massachusetts      |",
      "+-------------------------------------+",
  };
}

std::vector<std::string> MainHelp() {
  return {
      "Main menu help",
      "--------------",
      "Press the highlighted letter of a command. M and F take you to the",
      "message and file sections; G logs you off. Hot keys are on for new",
      "callers; turn them off with the settings of your account.",
  };
}

std::vector<std::string> Bulletin() {
  return {
      "                      LIGHTHOUSE POINT BBS - BULLETIN #1",
      "                      ==================================",
      "",
      "  Welcome aboard!  This board runs 24 hours a day on two lines:",
      "",
      "      Node 1  508-555-0100   2400 - 14400 bps",
      "      Node 2  508-555-0101   2400 bps",
      "",
      "  New callers get 60 minutes a day and 1 MB of downloads. Validation",
      "  normally takes a day or two; please fill in the new user",
      "  questionnaire (Q on the main menu) so the sysop knows who you are.",
      "",
      "  Upload ratio: one upload for every 20 downloads. Supporters (a $20",
      "  donation a year keeps the phone bill paid) get 120 minutes a day,",
      "  no ratio and access to the CD-ROM areas.",
      "",
      "  Mail: we are a Fidonet node (1:234/100) and carry 80 echoes. Ask",
      "  Sandy (co-sysop) if you would like another echo added.",
      "",
      "  Be kind, no pirated software, no flames. Enjoy your stay!",
      "",
      "                                                 -- Dale, your sysop",
  };
}

std::vector<std::string> News() {
  // The body colour begins with 0, which drops the bright attribute that the other four switch on
  // with 1. That is why it can follow them directly, also in the middle of a line after the red
  // letter.
  const std::string title = Esc("[1;33m");
  const std::string head = Esc("[1;36m");
  const std::string body = Esc("[0;37m");
  const std::string bright = Esc("[1;37m");
  const std::string red = Esc("[1;31m");
  return {
      Esc("[0m") + Esc("[2J") + title + "  \xDB\xDB\xDB  Lighthouse Point News  \xDB\xDB\xDB",
      title +
          "  \xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF"
          "\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF",
      "",
      head + "  10-10-93  " + bright + "Second node is up!",
      body + "  Node 2 answers at 508-555-0101. It is a 2400 for now; a 14400",
      body + "  modem is on order and should arrive before Thanksgiving.",
      "",
      head + "  10-04-93  " + bright + "New door games",
      body + "  Legend of the Red Dragon 3.00 is installed (main menu, " + red + "X" + body + ").",
      body + "  The scores are reset every Monday at midnight.",
      "",
      head + "  09-27-93  " + bright + "Upgrade to RemoteAccess 2.02",
      body + "  The board now runs RemoteAccess 2.02. If anything looks odd, leave",
      body + "  a comment to the sysop. Your settings and mail were carried over.",
      "",
      head + "  09-13-93  " + bright + "Hard disk crash (fixed)",
      body + "  The file areas were restored from tape; a handful of uploads from",
      body + "  09-11 and 09-12 were lost. Please upload them again, thank you!",
      "",
      head + "  09-01-93  " + bright + "Fido echoes",
      body + "  SYSOP, RA_UTIL, NET_DEV and 5 regional echoes were added.",
      "",
      Esc("[0m"),
  };
}

// An excerpt of the weekly nodelist: a long text file (a few thousand
// lines) to page, skip, go to and search through in the text viewer.
std::vector<std::string> NodelistExcerpt() {
  // Names, towns and the rest are picked by remainders of the entry number, so the list is the
  // same each time. The multipliers 7 and 5 share no factor with 12, and 3 shares none with 8, so
  // every word in those lists is used. The remainders must keep matching the array lengths: 12,
  // 12, 8, 8 and 4.
  const char* const first[] = {"Harbor", "Cedar",  "Summit", "Raven", "Tidal",  "Granite",
                               "Misty",  "Copper", "Lone",   "North", "Silver", "Timber"};
  const char* const second[] = {"Point", "Ridge", "Bay",  "Hollow", "Crossing", "Valley",
                                "Falls", "Creek", "Peak", "Harbor", "Station",  "Junction"};
  const char* const towns[] = {"Port_Angeles_WA", "Sequim_WA",    "Tacoma_WA",     "Olympia_WA",
                               "Everett_WA",      "Bremerton_WA", "Bellingham_WA", "Aberdeen_WA"};
  const char* const sysops[] = {"Ron_Carter", "Ann_Dwyer", "Gus_Moreno", "Lil_Baxter",
                                "Ted_Okafor", "Meg_Lund",  "Cal_Ortiz",  "Ida_Sorensen"};
  const char* const flags[] = {"9600,CM,XA,V32B,V42B", "2400,XA,V22", "14400,CM,XA,V32B,V42B,HST",
                               "9600,XW,V32,MNP"};
  std::vector<std::string> lines = {
      ";A Zone 1 Nodelist excerpt for Friday, October 8, 1993 -- Day number 281 : 52314",
      ";A",
      ";S The nets of Region 17 as this week's nodelist lists them, kept here so",
      ";S the sysop can look up a node without unpacking the whole list.",
      ";A",
  };
  int net = 230;
  // Makes 26 nets of 100 entries, numbered 231 to 256, because net is raised before the first host
  // is written. A host takes two lines with the separator above it, so the whole list has 5 + 2600
  // + 26 + 2 = 2633 lines.
  for (int n = 0; n < 2600; ++n) {
    const int number = n % 100;
    const std::string name = std::string(first[(n * 7) % 12]) + "_" + second[(n * 5) % 12] + "_BBS";
    // Stays between 1000 and 9999, so the last group has four digits without padding. Entry 1 gets
    // 1000 + 37 = 1037 and is called Copper_Valley_BBS, from index 7 of the first list and index 5
    // of the second.
    const std::string phone = "1-206-555-" + std::to_string(1000 + (n * 37) % 9000);
    const std::string tail =
        std::string(towns[n % 8]) + "," + sysops[(n * 3) % 8] + "," + phone + "," + flags[n % 4];
    if (number == 0) {
      ++net;
      lines.push_back(";");
      lines.push_back("Host," + std::to_string(net) + "," + name + "," + tail);
      continue;
    }
    // A hub goes before a node that is down: entry 1025 is number 25 of its net and also a
    // multiple of 41, and it becomes a Hub. An ordinary node has an empty kind, so its line starts
    // with the comma.
    const char* kind = number % 25 == 0 ? "Hub" : (n % 41 == 0 ? "Down" : "");
    lines.push_back(std::string(kind) + "," + std::to_string(number) + "," + name + "," + tail);
  }
  lines.push_back(";");
  lines.push_back(";E End of the excerpt");
  return lines;
}

// A sysop's notebook of a few hundred lines of plain text, built from a
// fixed set of paragraphs so that it reads like prose and stays the same.
std::vector<std::string> SysopNotebook() {
  const char* const chapters[] = {
      "Daily routine",
      "Validating new callers",
      "Message areas and echomail",
      "File areas",
      "Door games",
      "Backups",
      "Modems and lines",
      "The nodelist",
      "Security levels and flags",
      "Locked accounts",
      "Events and maintenance",
      "Trouble shooting",
  };
  const char* const sentences[] = {
      "Check the log every morning for lost carriers and failed mail sessions.",
      "New callers are given level 10 until their questionnaire has been read.",
      "A validated caller gets level 100 with flags A1, A2 and B1.",
      "Supporters get level 200, flags A1 to A3, B1, B2 and C1, and no ratio.",
      "Keep at least 40 MB free on drive C: or the mail tosser will stop.",
      "The nightly event packs the message base at 03:30 and then tosses mail.",
      "Never edit USERS.BBS while a caller is on line on the other node.",
      "The access templates in ACCESS.KAV save typing when validating users.",
      "Flag D8 marks the sysop's own account; give it to nobody else.",
      "Uploads go to the new uploads area first and are tested for viruses.",
      "The CD-ROM areas are offered to supporters only (flag C1).",
      "When a modem hangs, the DTR drop in the event usually brings it back.",
      "Back up the board directory to tape every Sunday night.",
      "The nodelist arrives on Friday and is compiled in the weekend event.",
      "Callers who upload damaged archives get a warning before a lockout.",
      "A locked-out account keeps its messages but cannot log on.",
      "Door games run through DOOR.SYS and DORINFO1.DEF in the node directory.",
      "Deleted users are packed out at the end of every month.",
      "The co-sysop moderates the local message areas and the Fido echoes.",
      "Remember to rotate the log when it grows past a few hundred kilobytes.",
  };
  std::vector<std::string> lines = {
      std::string(kDemoBbsName) + " - The Sysop's Notebook",
      std::string(std::strlen(kDemoBbsName) + 23, '='),
      "",
  };
  constexpr size_t kWidth = 72;
  int next = 0;
  int chapter_number = 1;
  for (const char* chapter : chapters) {
    const std::string heading = std::to_string(chapter_number++) + ". " + chapter;
    lines.push_back(heading);
    lines.push_back(std::string(heading.size(), '-'));
    lines.push_back("");
    for (int paragraph = 0; paragraph < 4; ++paragraph) {
      std::string line;
      // A paragraph has 4 to 6 sentences, depending on where the running counter stands. The
      // counter is not reset between paragraphs or chapters: the first takes sentences 0, 7, 14
      // and 1, and the second starts at 28 % 20 = 8 with 28 % 3 = 1, so it has five.
      const int count = 4 + (next % 3);
      for (int s = 0; s < count; ++s) {
        std::string sentence = sentences[next % 20];
        next += 7;  // 7 and 20 share no factor: every sentence comes round in turn
        size_t start = 0;
        while (start < sentence.size()) {
          size_t end = sentence.find(' ', start);
          if (end == std::string::npos) end = sentence.size();
          const std::string word = sentence.substr(start, end - start);
          // Breaks before a word that would take the line past 72 characters, counting the space
          // in front of it: 68 characters still take a word of three letters but not one of four.
          // The check for an empty line keeps a very long word from producing an empty line before
          // it. Text runs on from sentence to sentence within the paragraph.
          if (!line.empty() && line.size() + 1 + word.size() > kWidth) {
            lines.push_back(line);
            line.clear();
          }
          line += (line.empty() ? "" : " ") + word;
          // Steps over the space. After the last word end equals the size, so start moves past it
          // and the loop stops.
          start = end + 1;
        }
      }
      // Writes what is left over. The line cannot be empty here, since a word is added after each
      // break and a paragraph has at least four sentences.
      lines.push_back(line);
      lines.push_back("");
    }
  }
  lines.push_back("-- end of notebook --");
  return lines;
}

// ---------------------------------------------------------------- system files

std::string Template(const char* name, uint16_t security, std::array<uint8_t, 4> flags) {
  // Returns the encoded bytes and not the record, because DemoAccessFile pastes them straight into
  // the file image.
  AccessTemplate record;
  record.Name.Set(name);
  record.FlagsA = flags[0];
  record.FlagsB = flags[1];
  record.FlagsC = flags[2];
  record.FlagsD = flags[3];
  record.Security = security;
  return EncodeAccessTemplate(record);
}

// The templates the demo's users were set up with, and a few more; the
// numbers between them are empty, as a sysop's file grows.
std::string DemoAccessFile() {
  std::string file = NewAccessFile();
  // Overwrites the slot of a template in place. The replacement has to be exactly
  // kAccessRecordSize bytes long, or all later templates would shift. The image from NewAccessFile
  // must already reach as far as the highest number used, 100; a position past its end makes
  // replace throw.
  auto put = [&](int number, const std::string& record) {
    file.replace(static_cast<size_t>(number) * kAccessRecordSize, kAccessRecordSize, record);
  };
  put(0, Template("New caller (unvalidated)", 10, {0, 0, 0, 0}));
  put(1, Template("Validated caller", 100, {3, 1, 0, 0}));
  put(2, Template("Supporter", 200, {7, 3, 1, 0}));
  put(3, Template("Co-sysop", 1000, {255, 15, 3, 0}));
  put(4, Template("Locked out", 5, {0, 0, 0, 0}));
  put(5, Template("Trial caller, downloads only", 50, {1, 0, 0, 0}));
  put(10, Template("Club member (North Shore Computer Club)", 500, {127, 7, 1, 0}));
  put(20, Template("Fidonet point", 150, {3, 3, 0, 0}));
  put(99, Template("Guest account", 20, {1, 0, 0, 0}));
  put(100, Template("Sysop", 65535, {255, 255, 255, 255}));
  return file;
}

FlagLines FlagDescriptions() {
  // The index is the letter times 8 plus the flag's number minus one: 0 to 7 are A1 to A8, 16 is
  // C1 and 31 is D8. The texts match the menus, where A2 opens uploads and A8 the sysop's lines.
  // Indexes not set here keep the value a new FlagLines has.
  FlagLines lines;
  lines[0] = "Validated caller";
  lines[1] = "Upload access";
  lines[2] = "Supporter: no download ratio";
  lines[3] = "Door games";
  lines[4] = "QWK offline mail door";
  lines[5] = "Extra time online (90 minutes a day)";
  lines[6] = "Club file areas";
  lines[7] = "Co-sysop functions";
  lines[8] = "Fidonet echomail areas";
  lines[9] = "Supporter message areas";
  lines[10] = "Club message areas";
  lines[11] = "Co-sysop message areas (moderators only, do not give to callers)";
  lines[16] = "CD-ROM file areas";
  lines[17] = "Adult door games (18 and over)";
  lines[31] = "Sysop's own account";
  return lines;
}

ExtraInfoRecord Notes(const char* name, const char* date, const char* time, const char* by,
                      const char* comment1, const char* comment2) {
  // The record names its user by text and not by record number, so a user renamed in the table
  // must be renamed in ExtraInfoFile too.
  ExtraInfoRecord record;
  record.UpdatedDate.Set(date);
  record.UpdatedTime.Set(time);
  record.Comment1.Set(comment1);
  record.Comment2.Set(comment2);
  record.AccountName.Set(name);
  record.UpdatedBy.Set(by);
  return record;
}

// The system's own notes about a few users.
std::string ExtraInfoFile() {
  // The file is the encoded records one after the other, with nothing before or between them.
  return EncodeExtraInfo(Notes(kDemoSysopName, "10-10-93", "19:58", kDemoSysopName,
                               "Sysop account: never lower the security", "")) +
         EncodeExtraInfo(Notes("Kevin Murphy", "08-12-93", "04:50", kDemoSysopName,
                               "Uploaded TETRIS4.ZIP with a trojan inside, 08-12-93",
                               "Locked out until he calls voice: 508-555-0105")) +
         EncodeExtraInfo(Notes("Laura Fitzgerald", "10-10-93", "16:10", kDemoSysopName,
                               "Asked for upload access; verified by voice call",
                               "Give template 1 when her first upload checks out"));
}

// Writes files and keeps the list of them for the summary, in the order in which they were
// written. It holds references, so the FileLayer and the summary must outlive it; in
// WriteDemoBoard both are declared before it.
class Writer {
 public:
  Writer(FileLayer& files, DemoBoardSummary& summary) : files_(files), summary_(summary) {}
  void Write(const std::string& dos_name, const std::string& bytes) {
    files_.ReplaceWhole(dos_name, bytes);
    Note(dos_name);
  }
  // Also used alone for files that other functions write themselves, such as the configuration and
  // the flag texts. It has to come after the writing, as it reads the size at that moment; a file
  // without a size is listed with -1.
  void Note(const std::string& dos_name) {
    summary_.files.push_back({dos_name, files_.SizeOf(dos_name).value_or(-1)});
  }

 private:
  FileLayer& files_;
  DemoBoardSummary& summary_;
};

// Adds no separator, so kDemoBoardDirectory has to end with one. Subfolders are passed as part of
// the name, as in DOC\\SYSOP.TXT.
std::string Board(const char* name) { return std::string(kDemoBoardDirectory) + name; }

}  // namespace

// Writes the whole board below root and returns what was written. Folders come first, then the
// editor's own files, the user base, the menus and texts, the door files and the log. Files of the
// same name are replaced as a whole, but other files already in the folders are left alone.
DemoBoardSummary WriteDemoBoard(const std::string& root) {
  namespace fs = std::filesystem;
  // Made absolute before anything is derived from it, so the FileLayer, the drive C: folder and
  // the summary do not depend on the current directory later on.
  const fs::path base = fs::absolute(root);
  const fs::path system = base / "system";
  const fs::path drive_c = base / "drive_c";
  for (const fs::path& folder :
       {system, drive_c / "RA" / "MENUS", drive_c / "RA" / "TEXT", drive_c / "RA" / "DOC",
        drive_c / "RA" / "MENUS.DE", drive_c / "RA" / "TEXT.DE"}) {
    // Creates missing parents as well, so base, drive_c and RA need no entry of their own, and a
    // folder that already exists is no error. A new subfolder used in a file name below has to be
    // added to the list.
    fs::create_directories(folder);
  }
  DemoEnvironment environment(drive_c.string());
  FileLayer files(system.string(), environment);
  DemoBoardSummary summary;
  summary.root = base.string();
  Writer out(files, summary);

  const std::vector<UserRecord> users = DemoUsers();
  summary.users = users.size();

  // The system's own files.
  CreateDefaultConfig(files);
  // Loads the defaults just written and changes some of the fields, so the settings not mentioned
  // here keep their default values. The size is noted after SaveConfig, when the file has its
  // final contents.
  ConfigRecord config = LoadConfig(files);
  config.SysopName = users[0].Name.text();
  config.BbsName = kDemoBbsName;
  config.UsersPath = config.MainPath = config.ConfigPath = kDemoBoardDirectory;
  // Validated: caller, upload, echomail, CD-ROM; alternate: the supporters'
  // level of Karen Nguyen and William Kessler; lockout: nothing.
  config.Validated = {100, {3, 1, 1, 0}};
  // Kept equal to the Supporter template in DemoAccessFile, and the lockout line equal to its
  // Locked out template; a change to one belongs in the other as well.
  config.Alternate = {200, {7, 3, 1, 0}};
  config.Lockout = {5, {0, 0, 0, 0}};
  // One locked user is named here in the configuration and another in KAV-LOCK.DAT below, so the
  // demo has a case for each of the two places.
  config.LockedUsers[0] = kDemoConfigLockedUser;
  // Names nobody may register as; entries 4 to 6 stay free.
  config.LockedUsers[1] = "Sysop";
  config.LockedUsers[2] = "Co-Sysop";
  config.RaLogName = kDemoLogName;
  SaveConfig(files, config);
  out.Note(kConfigFileName);
  // The seven YES lines are told apart by position alone and follow the order listed in the
  // comment lines of the file.
  out.Write(kControlFileName,
            JoinDosLines({"; kav-edit.ctl: one line per feature, NO switches it off:",
                          "; user editor, menu editor, sysinfo editor, configuration,",
                          "; log viewer, text viewer, reset of locked users", "YES", "YES", "YES",
                          "YES", "YES", "YES", "YES"}));
  out.Write("KAV-LOCK.DAT",
            JoinDosLines({"; Extra locked users, one name a line", kDemoFileLockedUser}));
  out.Write(kAccessFileName, DemoAccessFile());
  WriteFlagLines(files, FlagDescriptions());
  out.Note(kFlagFileName);
  out.Write(kExtraInfoFileName, ExtraInfoFile());

  // The board's configuration and user base.
  out.Write(Board("CONFIG.RA"), MakeConfigRa("C:\\RA"));
  std::string users_file;
  std::string index_file;
  // Both files are built in the same loop, so entry n of the index belongs to user record n.
  // Sorting or skipping in just one of them would break that match.
  for (const UserRecord& user : users) {
    users_file += EncodeUserRecord(user);
    index_file += EncodeIndexRecord(IndexRecordFor(user));
  }
  out.Write(Board(kUsersFileName), users_file);
  out.Write(Board(kUsersIndexFileName), index_file);
  const UserRecord& caller = users[kDemoCallerRecord];
  // Writes three records in a row. The empty one in the middle has to stay, because it holds the
  // place of a node without a caller and keeps the other user in the third position.
  out.Write(Board(kUsersOnlineFileName), EncodeOnlineRecord(caller.Name.text()) +
                                             EncodeOnlineRecord("") +
                                             EncodeOnlineRecord(kDemoOtherNodeUser));

  // The system information and the language with its menus and texts.
  SysInfoRecord sysinfo;
  sysinfo.TotalCalls = 14873;
  sysinfo.LastCaller.Set(caller.Name.text());
  // The board keeps the last caller's handle behind it (here the name, as
  // for a caller without a handle); the editor writes these bytes back as read.
  const std::string handle = caller.Name.text();
  // Stores the text with its length in front: a name of 16 characters gives Rest[0] = 16 and fills
  // Rest[1] to Rest[16]. The name has to fit into Rest with that extra byte, as copy does not
  // check.
  sysinfo.Rest[0] = static_cast<uint8_t>(handle.size());
  std::copy(handle.begin(), handle.end(), sysinfo.Rest.begin() + 1);
  out.Write(Board("SYSINFO.BBS"), EncodeSysInfo(sysinfo));
  LanguageRecord english;
  english.Name.Set("English");
  // The language record and the writes below use the same directory constants, so the board finds
  // the menus and texts where they are put. The German record works the same way.
  english.MenuDirectory.Set(kDemoMenuDirectory);
  english.TextDirectory.Set(kDemoTextDirectory);
  LanguageRecord german;
  german.Name.Set("Deutsch");
  german.MenuDirectory.Set(kDemoGermanMenuDirectory);
  german.TextDirectory.Set(kDemoGermanTextDirectory);
  out.Write(Board("LANGUAGE.RA"), EncodeLanguageRecord(english) + EncodeLanguageRecord(german));
  const std::string menus = kDemoMenuDirectory;
  out.Write(menus + "MAIN.MNU", EncodeMenuFile(MainMenu()));
  out.Write(menus + "FILE.MNU", EncodeMenuFile(FileMenu()));
  out.Write(menus + "MESSAGE.MNU", EncodeMenuFile(MessageMenu()));
  out.Write(menus + "SETTINGS.MNU", EncodeMenuFile(SettingsMenu()));
  out.Write(menus + "SYSOP.MNU", EncodeMenuFile(SysopMenu()));
  const std::string german_menus = kDemoGermanMenuDirectory;
  out.Write(german_menus + "MAIN.MNU", EncodeMenuFile(GermanMainMenu()));
  out.Write(german_menus + "DATEIEN.MNU", EncodeMenuFile(GermanFileMenu()));
  const std::string german_texts = kDemoGermanTextDirectory;
  out.Write(german_texts + "MAIN.ASC", JoinDosLines({"Willkommen am Leuchtturm!", ""}));
  out.Write(german_texts + "NEUES.ASC",
            JoinDosLines({"Neues vom Board", "---------------",
                          "Die zweite Leitung l\x84uft seit Oktober."}));
  out.Write(Board("DOC\\RULES.TXT"),
            JoinDosLines({"House rules: be kind, no warez, one account a caller."}));
  const std::string texts = kDemoTextDirectory;
  // The opening screen exists twice under one name, as .ANS with colours and as .ASC in plain
  // characters, so that callers without ANSI have a version of it too.
  out.Write(texts + "MAIN.ANS", JoinDosLines(MainScreenAnsi()));
  out.Write(texts + "MAIN.ASC", JoinDosLines(MainScreenAscii()));
  out.Write(texts + "MAINHELP.ASC", JoinDosLines(MainHelp()));
  out.Write(texts + "BULLETIN.ASC", JoinDosLines(Bulletin()));
  out.Write(texts + "NEWS.ANS", JoinDosLines(News()));
  out.Write(Board("DOC\\SYSOP.TXT"), JoinDosLines(SysopNotebook()));
  out.Write(Board("DOC\\NODELIST.TXT"), JoinDosLines(NodelistExcerpt()));

  // The door files for the caller on node 1.
  out.Write(Board("EXITINFO.BBS"), MakeExitInfo(caller, kDemoCallerRecord));
  const std::string sysop = config.SysopName;
  const std::string name = caller.Name.text();
  DoorFileFields door;
  door.bbs_name = kDemoBbsName;
  // Splits at the first space, so everything after it counts as the last name. The sysop and the
  // caller on line therefore need names of two words; a single word would be put whole into both
  // fields, since npos + 1 wraps to 0.
  door.sysop_first_name = sysop.substr(0, sysop.find(' '));
  door.sysop_last_name = sysop.substr(sysop.find(' ') + 1);
  door.port = 1;
  // Has to agree with the last call in the log, which DemoLogLines fixes at 2400 baud for the same
  // caller.
  door.line_rate = 2400;
  door.caller_first_name = name.substr(0, name.find(' '));
  door.caller_last_name = name.substr(name.find(' ') + 1);
  door.caller_location = caller.Location.text();
  door.graphics = 1;
  door.security = caller.Security;
  door.minutes_left = 45;
  out.Write(Board("DORINFO1.DEF"), DoorFileText(door));

  // Builds the users a second time inside, with the same result as above, so the names in the log
  // match the user file. The count for the summary includes the header and the empty lines.
  const std::vector<std::string> log = DemoLogLines();
  summary.log_lines = log.size();
  out.Write(Board(kDemoLogName), JoinDosLines(log));
  return summary;
}

}  // namespace kav
