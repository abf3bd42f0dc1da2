// The caller's character set and Enter forms: the setting, the bytes that
// go out, the keys that come in, and what every wait of the terminal layer
// makes of them on both screens.
#include "terminal/caller_charset.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ending.h"
#include "terminal/field_editors.h"
#include "terminal/terminal.h"
#include "testing/record_images.h"
#include "testing/session.h"

namespace kav {
namespace {

using testing::Bytes;
using testing::RowAt;
using testing::Session;
using testing::TestBoard;
using testing::TextAt;

const char* Name(CallerCharset charset) {
  return charset == CallerCharset::kUtf8 ? "utf-8" : "cp437";
}

// The match is on the whole value after upper-casing, with nothing trimmed: "Utf8" becomes UTF8
// and is taken, while " utf-8" keeps its leading space, matches neither spelling and falls back to
// CP437 as an unknown name does.
TEST(CallerCharsetTest, TheSettingNamesUtf8OrLeavesCp437) {
  struct Case {
    std::optional<std::string> value;
    CallerCharset charset;
  } cases[] = {
      {std::nullopt, CallerCharset::kCp437}, {"utf-8", CallerCharset::kUtf8},
      {"UTF-8", CallerCharset::kUtf8},       {"utf8", CallerCharset::kUtf8},
      {"Utf8", CallerCharset::kUtf8},        {"cp437", CallerCharset::kCp437},
      {"", CallerCharset::kCp437},           {"latin1", CallerCharset::kCp437},
      {"utf-16", CallerCharset::kCp437},     {" utf-8", CallerCharset::kCp437},
  };
  for (const Case& c : cases) {
    testing::FakeEnvironment environment;
    // Set is skipped for a case without a value, so the variable stays unset and the lookup that
    // finds nothing is tested apart from the empty string, which goes through the comparison.
    if (c.value) environment.Set(kCallerCharsetVariable, *c.value);
    EXPECT_EQ(CallerCharsetFrom(environment), c.charset) << c.value.value_or("(unset)");
  }
}

// The clear rows follow the match count in CallerOutput. In ESC ESC [2J the second ESC breaks the
// match but restarts it at one byte instead of zero, so the clear is still found and homed. In ESC
// [22J the second 2 stands where J is due, the count falls to zero and no home is added.
TEST(CallerCharsetTest, Utf8CarriesEveryCharacterByteAndLeavesControlsAndSequences) {
  struct Case {
    const char* name;
    std::string cp437;
    std::string utf8;
  } cases[] = {
      {"a box", "\xC9\xCD\xBB", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"},
      {"a field's fill after a colour", "\x1B[35;1m\xB0\xB0\x1B[37;1m",
       "\x1B[35;1m\xE2\x96\x91\xE2\x96\x91\x1B[37;1m"},
      {"a letter and a cursor move", "Zo\x89\x1B[24;8H", "Zo\xC3\xAB\x1B[24;8H"},
      {"the house and the last byte", "\x7F\xFF", "\xE2\x8C\x82\xC2\xA0"},
      {"control bytes", Bytes("\x00\x01\x04\x07\b\t\r\n\x1A\x1B\x1F"),
       Bytes("\x00\x01\x04\x07\b\t\r\n\x1A\x1B\x1F")},
      {"plain text", "Press Enter To Continue ...", "Press Enter To Continue ..."},
      {"a clear takes the cursor home", "\x1B[2J\x1B[31;1mA\x1B[2J",
       "\x1B[2J\x1B[H\x1B[31;1mA\x1B[2J\x1B[H"},
      {"an Escape inside a clear's start", "\x1B\x1B[2J", "\x1B\x1B[2J\x1B[H"},
      {"other erases are left", "\x1B[K\x1B[2K\x1B[22J", "\x1B[K\x1B[2K\x1B[22J"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeForCaller(c.cp437, CallerCharset::kUtf8), c.utf8) << c.name;
  }
  // A CP437 caller's terminal homes on the clear itself: its bytes are the text's.
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeForCaller(c.cp437, CallerCharset::kCp437), c.cp437) << c.name;
  }
  // Every byte from 0x7F up becomes its own character, of two or three bytes.
  for (int byte = 0x7F; byte < 0x100; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    const std::string sent = EncodeForCaller(one, CallerCharset::kUtf8);
    EXPECT_GE(sent.size(), 2u) << byte;
    // Turning the sent bytes back into the same single byte also proves that no two CP437 bytes
    // share an encoding.
    EXPECT_EQ(Utf8ToCp437(sent), one) << byte;
  }
}

TEST(CallerOutputTest, AClearSplitOverTwoTextsIsStillFollowedByTheHome) {
  const std::string clear = "\x1B[2J";
  // Splits 1 to 3 are the inner boundaries of the four-byte clear. At 2 the texts are "x ESC ["
  // and "2Jy": the count of two matched bytes has to survive between the calls, and the home must
  // come straight after J, ahead of the y.
  for (size_t split = 1; split < 4; ++split) {
    CallerOutput output(CallerCharset::kUtf8);
    std::string sent = output.Encode("x" + clear.substr(0, split));
    sent += output.Encode(clear.substr(split) + "y");
    EXPECT_EQ(sent, "x\x1B[2J\x1B[Hy") << split;
  }
  CallerOutput cp437(CallerCharset::kCp437);
  std::string sent = cp437.Encode("\x1B[2");
  sent += cp437.Encode("J");
  EXPECT_EQ(sent, clear);
}

// Fold remembers the raw key, not the one it returns. An LF is handed out as CR without setting
// the flag, so LF CR gives two Enters; in CR CR LF the second CR sets the flag again, which
// swallows the LF. DEL is recognised as a received byte before decoding, so the house, decoded to
// 7F from E2 8C 82, still arrives as 7F.
TEST(CallerInputTest, KeysAsTheProgramTakesThem) {
  struct Case {
    const char* name;
    CallerCharset charset;
    std::string bytes;  // fed one byte at a time
    std::string keys;
  } cases[] = {
      {"CR LF is one Enter", CallerCharset::kCp437, "\r\n", "\r"},
      {"CR NUL is one Enter", CallerCharset::kCp437, Bytes("\r\0"), "\r"},
      {"a bare LF is an Enter", CallerCharset::kCp437, "\n", "\r"},
      {"two CRs are two Enters", CallerCharset::kCp437, "\r\r\n", "\r\r"},
      {"two LFs are two Enters", CallerCharset::kCp437, "\n\n", "\r\r"},
      {"LF CR is two Enters", CallerCharset::kCp437, "\n\r", "\r\r"},
      {"only the byte right after the CR goes", CallerCharset::kCp437, "\rx\n", "\rx\r"},
      {"a NUL on its own is a key", CallerCharset::kCp437, Bytes("a\0"), Bytes("a\0")},
      {"CP437 bytes are keys", CallerCharset::kCp437, "\x82\xB0", "\x82\xB0"},
      {"the same Enters in UTF-8", CallerCharset::kUtf8, Bytes("\r\na\r\0b\n"), "\ra\rb\r"},
      {"letters", CallerCharset::kUtf8, "Zo\xC3\xAB \xC3\x85", "Zo\x89 \x8F"},
      {"a shade and a box corner", CallerCharset::kUtf8, "\xE2\x96\x91\xE2\x94\x8C", "\xB0\xDA"},
      {"no CP437 form", CallerCharset::kUtf8, "a\xE2\x82\xAC\xF0\x9F\x98\x80z", "az"},
      {"a note and an arrow are no Enter and no Escape", CallerCharset::kUtf8,
       "\xE2\x99\xAA\xE2\x86\x90\xE2\x97\x98x", "x"},
      {"the house is DEL", CallerCharset::kUtf8, "\xE2\x8C\x82", "\x7F"},
      {"a DEL byte is a Backspace", CallerCharset::kCp437, "ab\x7F", "ab\b"},
      {"a DEL byte is a Backspace in UTF-8", CallerCharset::kUtf8, "ab\x7F", "ab\b"},
      {"a DEL cuts a character short", CallerCharset::kUtf8, "\xC3\x7F\xC3\xAB", "\b\x89"},
      {"CP437 bytes are not UTF-8", CallerCharset::kUtf8, "\x82\xB0q", "q"},
      {"a character cut short by Enter", CallerCharset::kUtf8, "\xC3\r\n", "\r"},
  };
  for (const Case& c : cases) {
    // Each case needs its own input object, because a pending CR or half a character would leak
    // into the next row.
    CallerInput input(c.charset);
    std::string keys;
    for (unsigned char byte : c.bytes) {
      // The test is on whether a key is present, not on its value: a lone NUL is a key with code 0
      // and must be appended.
      if (auto key = input.Take(byte)) keys += static_cast<char>(*key);
    }
    EXPECT_EQ(keys, c.keys) << c.name << " (" << Name(c.charset) << ")";
  }
}

TEST(CallerInputTest, APurgeDropsABegunCharacterButNotTheTailOfAnEnter) {
  CallerInput input(CallerCharset::kUtf8);
  // E2 96 91 is the light shade. With its first two bytes forgotten, 91 is a stray continuation
  // byte that decodes to nothing with a CP437 form.
  EXPECT_FALSE(input.Take(0xE2));
  EXPECT_FALSE(input.Take(0x96));
  input.DropPartial();
  EXPECT_FALSE(input.Take(0x91)) << "the rest of a purged character is no key";
  EXPECT_EQ(input.Take('\r'), '\r');
  input.DropPartial();
  EXPECT_FALSE(input.Take('\n')) << "the LF of an Enter taken before the purge";
  EXPECT_EQ(input.Take('\n'), '\r');
}

// --- Every wait of the terminal layer, with a caller on COM1 ---

struct Door {
  explicit Door(CallerCharset charset) : session(board) {
    if (charset == CallerCharset::kUtf8) session.CallerSpeaksUtf8();
    terminal = std::make_unique<Terminal>(session.platform());
    editors = std::make_unique<FieldEditors>(*terminal);
    EXPECT_TRUE(terminal->link().Open(1));
    terminal->SetTerminal(1, true, false);
    terminal->StartIdleWatch();
  }
  // The session is constructed from the board, so the board must stand first. Destruction runs in
  // reverse, which takes down the editors before the terminal they were made from and the terminal
  // before its session.
  TestBoard board;
  Session session;
  std::unique_ptr<Terminal> terminal;
  std::unique_ptr<FieldEditors> editors;
};

// One wait: what the caller types before its Enter, and what it returns.
struct Wait {
  const char* name;
  std::string typed;
  std::function<std::string(Door&)> run;
  std::string result;
};

// The editors supply the separators: 1231 comes back as 12-31, and 143 as 14:3, a time cut short
// by Enter and returned as it stands. WaitKey has to return CR whichever form of Enter arrives;
// PressEnter has no result, hence the empty string.
std::vector<Wait> EveryWait() {
  return {
      {"WaitKey", "", [](Door& d) { return std::string(1, d.terminal->WaitKey()); }, "\r"},
      {"PressEnter", "",
       [](Door& d) {
         d.terminal->PressEnter();
         return std::string();
       },
       ""},
      {"InputDate", "1231", [](Door& d) { return d.editors->InputDate(true, ""); }, "12-31"},
      {"InputTime", "143",
       [](Door& d) { return d.editors->InputTime(true, "", ErasedCells::kFill); }, "14:3"},
      {"InputText", "ab", [](Door& d) { return d.editors->InputText(10); }, "ab"},
      {"InputField", "ab", [](Door& d) { return d.editors->InputField(10, "", ""); }, "ab"},
      {"InputLine", "12", [](Door& d) { return d.editors->InputLine(10, "", "0123456789"); }, "12"},
      {"InputLong", "ab", [](Door& d) { return d.editors->InputLong(135, ""); }, "ab"},
  };
}

// Runs 2 character sets by 8 waits by 6 forms, each of the 96 combinations with its own Door, so
// that no folding state or screen row carries over from one to the next.
TEST(CallerEnterTest, EachFormOfEnterIsOneEnterInEveryWait) {
  struct Form {
    const char* name;
    std::string enter;
    bool split;  // the byte after the CR comes in a later read
  } forms[] = {
      {"CR", "\r", false},
      {"CR LF", "\r\n", false},
      {"CR NUL", Bytes("\r\0"), false},
      {"bare LF", "\n", false},
      {"CR, then LF", "\r\n", true},
      {"CR, then NUL", Bytes("\r\0"), true},
  };
  for (CallerCharset charset : {CallerCharset::kCp437, CallerCharset::kUtf8}) {
    for (const Wait& wait : EveryWait()) {
      for (const Form& form : forms) {
        const std::string where =
            std::string(wait.name) + ", " + form.name + " (" + Name(charset) + ")";
        Door door(charset);
        testing::Script& script = door.session.script();
        if (form.split) {
          // For "ab" with CR, then LF, the reads are "ab CR" and "LF". The first already ends the
          // wait, so the LF turns up in the pause that follows, and the memory of the CR has to
          // outlast the wait that took it.
          script.Caller(wait.typed + form.enter.substr(0, 1)).Caller(form.enter.substr(1));
        } else {
          script.Caller(wait.typed + form.enter);
        }
        // A pause right after: an Enter counted twice would end it at once,
        // and a stray LF or NUL would show in it.
        script.Caller("z").Caller("\r");
        std::string result;
        EXPECT_EQ(testing::EndingOf([&] {
                    result = wait.run(door);
                    door.terminal->PressEnter();
                  }),
                  -1)
            << where;
        EXPECT_EQ(result, wait.result) << where;
        EXPECT_TRUE(script.done()) << where << ": the pause took its own Enter";
        // The pause leaves the cursor on the line below its prompt. The z behind the prompt shows
        // that the pause was still waiting when z came; an Enter counted twice would have ended it
        // without the z.
        const int row = door.session.local().cursor_row() - 1;
        EXPECT_EQ(RowAt(door.session.local(), row), "Press Enter To Continue ...z") << where;
      }
    }
  }
}

// --- UTF-8 typed by the caller, in the editors that take any character ---

TEST(CallerUtf8Test, TypedCharactersAreStoredAsCp437AndEchoedOnBothScreens) {
  // In the shade split over two reads, the first read leaves E2 96 in the decoder and the 91
  // opening the second completes B0, so a partial character has to be kept from read to read. The
  // four-byte character is gathered over three reads and then dropped, giving xy.
  struct Case {
    const char* name;
    std::vector<std::string> reads;  // what each read of the line brings
    std::string text;
  } cases[] = {
      {"letters", {"Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m\r"}, "Zo\x89 \x8Fngstr\x94m"},
      {"a character split over two reads",
       {"a\xE2\x96",
        "\x91"
        "b\r"},
       "a\xB0"
       "b"},
      {"split after its first byte", {"\xC3", "\xA9\r"}, "\x82"},
      {"a four-byte character over three reads", {"x\xF0\x9F", "\x98", "\x80y\r"}, "xy"},
      {"no CP437 form",
       {"1\xE2\x82\xAC"
        "2\r\n"},
       "12"},
  };
  using Editor = std::function<std::string(FieldEditors&)>;
  const std::pair<const char*, Editor> editors[] = {
      {"InputText", [](FieldEditors& e) { return e.InputText(20); }},
      {"InputField", [](FieldEditors& e) { return e.InputField(20, "", ""); }},
      {"InputLine", [](FieldEditors& e) { return e.InputLine(20, "", ""); }},
      {"InputLong", [](FieldEditors& e) { return e.InputLong(135, ""); }},
  };
  for (const auto& [editor_name, editor] : editors) {
    for (const Case& c : cases) {
      const std::string where = std::string(editor_name) + ": " + c.name;
      Door door(CallerCharset::kUtf8);
      // GotoBoth takes the column first and TextAt the row first: both mean row 5, column 7.
      door.terminal->GotoBoth(7, 5);
      for (const std::string& read : c.reads) door.session.script().Caller(read);
      EXPECT_EQ(editor(*door.editors), c.text) << where;
      for (const Screen* screen : {&door.session.local(), &door.session.caller()}) {
        // One cell more than the text is compared and must be blank, which catches an echo that
        // spread one character over several cells.
        EXPECT_EQ(TextAt(*screen, 5, 7, static_cast<int>(c.text.size()) + 1), c.text + " ")
            << where;
      }
      EXPECT_EQ(door.session.link().unshown(), 0) << where;
    }
  }
}

TEST(CallerUtf8Test, TheSysopsKeysReachTheCallerInUtf8) {
  Door door(CallerCharset::kUtf8);
  door.session.script().Local("\x82\xB0\r");
  EXPECT_EQ(door.editors->InputText(10), "\x82\xB0");
  EXPECT_NE(door.session.link().sent().find("\xC3\xA9"), std::string::npos);
  EXPECT_NE(door.session.link().sent().find("\xE2\x96\x91"), std::string::npos);
  EXPECT_EQ(RowAt(door.session.caller(), 1), "\x82\xB0");
  EXPECT_EQ(RowAt(door.session.local(), 1), "\x82\xB0");

  // In the pause each side's keys are sent to the other, one at a time.
  door.session.script().Local("\x89").Local("\r");
  door.terminal->PressEnter();
  EXPECT_NE(door.session.link().sent().find("...\xC3\xAB"), std::string::npos);
  EXPECT_TRUE(testing::ScreenHas(door.session.caller(), "Press Enter To Continue ...\x89"));
}

TEST(CallerUtf8Test, PacedLinesPauseByTheLineNotByItsBytes) {
  std::vector<std::vector<int>> sleeps;
  for (CallerCharset charset : {CallerCharset::kCp437, CallerCharset::kUtf8}) {
    Door door(charset);
    door.terminal->set_line_rate(2400);
    door.terminal->WriteLinePaced(std::string(60, '\xCD'));
    door.terminal->WriteLinePaced("plain");
    sleeps.push_back(door.session.clock().sleeps());
  }
  // Sixty box characters are 180 bytes in UTF-8, yet the pause is 75 as for CP437, and "plain"
  // with five characters gets the same 75: neither the length nor the encoding of these lines
  // changes it.
  EXPECT_EQ(sleeps[0], (std::vector<int>{75, 75}));
  EXPECT_EQ(sleeps[1], sleeps[0]);
}

}  // namespace
}  // namespace kav
