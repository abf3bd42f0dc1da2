// The watch window's drawings, as a UTF-8 terminal shows them: the first
// brings any screen to the model's, the next ones only what changed, and
// no cell's byte can drive the terminal.
#include "platform/watch_console.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/local_console.h"
#include "testing/utf8_terminal.h"

namespace kav {
namespace {

// The model's screen after `text` went through its ANSI driver.
Screen Drawn(const std::string& text) {
  LocalConsole console;
  console.Write(text);
  return console.screen();
}

TEST(WatchDrawingTest, AWatchingTerminalShowsEveryCellAndItsColours) {
  const struct Case {
    const char* name;
    std::string before;  // what the terminal showed (drawn from the model), or none
    bool first;
    std::string now;
    size_t most_bytes;  // of the drawing after `before`
  } cases[] = {
      {"colours, bright and blinking", "", true,
       "\x1B[0;1;33;44mYellow on blue\x1B[0;5;31mblinks\x1B[0;37m\x1B[25;70Hrow 25", 1 << 16},
      {"CP437 graphics and control codes as glyphs", "", true,
       "\xC9\xCD\xBB \xB0\xB1\xB2 \x01\x02 \x1B[3;1H\x7F\xFE", 1 << 16},
      {"one changed row is drawn alone", "line one\r\nline two", false, "line one\r\nline 2", 2000},
      {"nothing changed: only the cursor", "same", false, "same", 20},
  };
  for (const Case& c : cases) {
    const Screen now = Drawn(c.now);
    std::optional<Screen> before;
    LocalConsole watcher;
    testing::Utf8Terminal utf8;
    watcher.Write("\x1B[44mleft over\x1B[10;10Hfrom before");
    if (!c.first) {
      before = Drawn(c.before);
      watcher.Write(utf8.Decode(WatchDrawing(std::nullopt, *before)));
    }
    const std::string drawing = WatchDrawing(before, now);
    EXPECT_LE(drawing.size(), c.most_bytes) << c.name;
    for (char byte : drawing) {
      const unsigned char code = static_cast<unsigned char>(byte);
      EXPECT_TRUE(code >= 0x20 || code == 0x1B) << c.name << ": control byte " << int{code};
    }
    watcher.Write(utf8.Decode(drawing));
    EXPECT_EQ(utf8.unshown(), 0) << c.name;
    EXPECT_TRUE(watcher.screen() == now) << c.name << "\n"
                                         << watcher.screen().ToUtf8() << "\n---\n"
                                         << now.ToUtf8();
  }
}

}  // namespace
}  // namespace kav
