// The field form as the caller sees it: each value drawn at its place with
// its fill, and each kind of edit (a plain entry, one asked again until it
// is whole or until it is not empty, a key of several values, a field with
// an edit of its own) with the bytes it sends and what it stores.
#include "terminal/field_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text.h"
#include "terminal/row24.h"
#include "testing/screen_rig.h"
#include "testing/session.h"

namespace kav {
namespace {

using testing::ScreenRig;
using testing::TestBoard;

const std::string kWhite = ansi::kBrightWhite;
const std::string kFill = ansi::kBrightMagenta;
const std::string kPark = ansi::At(8, 24);

std::string Shade(int cells) { return std::string(static_cast<size_t>(cells), '\xB0'); }

struct FormRig {
  TestBoard board;
  ScreenRig rig{board, /*door=*/true};
  std::vector<std::string> values = {"AB", "", "", "x"};

  FormField Field(char key, size_t index, int column, size_t limit) {
    FormField field;
    field.key = key;
    field.row = 5;
    field.column = column;
    field.shown = static_cast<int>(limit);
    field.limit = limit;
    field.get = [this, index] { return values[index]; };
    field.set = [this, index](const std::string& entry) { values[index] = entry; };
    return field;
  }
  FieldForm Form(std::vector<FormField> fields, FormStyle style = {}) {
    return FieldForm(rig.terminal, rig.editors, std::move(fields), style);
  }
  void Type(std::initializer_list<const char*> steps) {
    for (const char* step : steps) rig.session.script().Caller(step);
  }
  // What was sent since the last look.
  std::string Sent() {
    const std::string& sent = rig.session.link().sent();
    std::string fresh = sent.substr(seen);
    seen = sent.size();
    return fresh;
  }
  size_t seen = 0;
};

TEST(FieldFormTest, DrawsEachValueWithItsFillInOneWrite) {
  FormRig f;
  FormField hidden = f.Field('C', 2, 40, 4);
  hidden.hidden = true;
  FormField whole = f.Field('D', 3, 50, 1);
  whole.no_fill = true;
  FieldForm form = f.Form({f.Field('A', 0, 10, 5), hidden, whole});
  form.DrawValues();
  EXPECT_EQ(f.Sent(), kWhite + ansi::At(10, 5) + "AB" + kFill + Shade(3) + kWhite +
                          ansi::At(50, 5) + "x" + kPark);
}

TEST(FieldFormTest, EditsAPlainValueAndDrawsItAgain) {
  FormRig f;
  FieldForm form = f.Form({f.Field('A', 0, 10, 5)});
  f.Type({"C\r"});
  form.Edit('A');
  EXPECT_EQ(f.values[0], "ABC");
  const std::string sent = f.Sent();
  EXPECT_EQ(sent.substr(0, ansi::At(12, 5).size()), ansi::At(12, 5)) << "the cursor behind AB";
  EXPECT_NE(sent.find(std::string(ansi::kReset) + kWhite + ansi::At(10, 5) + "ABC" + kFill +
                      Shade(2) + kPark),
            std::string::npos)
      << sent;
}

TEST(FieldFormTest, AsksAMustFillFieldAgainUntilItIsWhole) {
  FormRig f;
  FormField flags = f.Field('B', 1, 20, 4);
  flags.must_fill = true;
  flags.upper_case = true;
  flags.allowed = "-X";
  int echoes = 0;
  flags.echo_entry = [&echoes](const std::string& entry) {
    ++echoes;
    return "[" + entry + "]";
  };
  FieldForm form = f.Form({flags});
  f.Type({"x-\r", "xx\r"});
  form.Edit('B');
  EXPECT_EQ(f.values[1], "X-XX") << "stored once, whole and upper-cased";
  EXPECT_EQ(echoes, 2);
  const std::string sent = f.Sent();
  EXPECT_NE(sent.find("[X-]" + ansi::At(22, 5)), std::string::npos) << "asked again behind X-";
  EXPECT_EQ(sent.substr(sent.size() - 6 - kPark.size()), "[X-XX]" + kPark)
      << "the echo stands; the cursor is parked";
}

TEST(FieldFormTest, RefusesAnEmptyValueAndAsksAgain) {
  FormRig f;
  FormField name = f.Field('A', 0, 10, 5);
  name.refusal_if_empty = "Name field can not be blank";
  FieldForm form = f.Form({name});
  f.Type({"\b\b\r", "Z\r"});
  form.Edit('A');
  EXPECT_EQ(f.values[0], "Z");
  const std::string sent = f.Sent();
  EXPECT_NE(sent.find(ansi::At(1, 24) + "Name field can not be blank" +
                      SelectPromptText(SelectAfter::kRefusal)),
            std::string::npos);
  EXPECT_EQ(f.rig.session.clock().sleeps(), (std::vector<int>{2000}));
}

TEST(FieldFormTest, EditEachAsksEveryValueOfTheKeyThenParksOnce) {
  FormRig f;
  FormField first = f.Field('G', 1, 20, 3);
  FormField second = f.Field('G', 2, 30, 3);
  first.show_stored = true;
  second.show_stored = true;
  FormStyle style;
  style.redraw_after_edit = false;
  FieldForm form = f.Form({first, second}, style);
  f.Type({"1\r", "2\r"});
  form.EditEach('G');
  EXPECT_EQ(f.values[1], "1");
  EXPECT_EQ(f.values[2], "2");
  const std::string sent = f.Sent();
  EXPECT_NE(sent.find(kWhite + ansi::At(20, 5) + "1" + kFill + Shade(2)), std::string::npos);
  const std::string last = kWhite + ansi::At(30, 5) + "2" + kFill + Shade(2) + kPark;
  EXPECT_TRUE(sent.ends_with(last)) << "each value drawn as stored, one park at the end";
  EXPECT_EQ(sent.find(kPark), sent.size() - kPark.size());
}

TEST(FieldFormTest, RunsAFieldsOwnEditInsteadOfTheEditor) {
  FormRig f;
  FormField stepped = f.Field('O', 3, 40, 1);
  int edits = 0;
  stepped.edit = [&edits] { ++edits; };
  FieldForm form = f.Form({stepped});
  form.Edit('O');
  EXPECT_EQ(edits, 1);
  EXPECT_EQ(f.Sent(), "") << "nothing but the field's own edit";
  EXPECT_EQ(f.values[3], "x");
}

}  // namespace
}  // namespace kav
