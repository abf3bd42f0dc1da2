// What the menu editor's tests share: a board with a LANGUAGE.RA and a menu
// folder, a way through the language and directory screens to a menu's
// list, and readers of what the editor left in the files. Test code only.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/board_records.h"
#include "records/menu_record.h"
#include "testing/record_images.h"
#include "testing/session.h"

namespace kav::testing {

inline constexpr char kMenuFolder[] = "drive_c/RA/MENUS/";

// A menu line as a board leaves one: noise in every byte the editor does
// not set (the reserved bytes and the bytes behind each text), then the
// given fields.
inline MenuRecord BoardLine(unsigned seed, const std::string& display, const std::string& hot_key,
                            uint8_t type, const std::string& data = "") {
  MenuRecord line = DecodeMenuRecord(RandomImage(kMenuRecordSize, seed));
  line.Display.Set(display);
  line.HotKey.Set(hot_key);
  line.ActionType = type;
  line.Data.Set(data);
  return line;
}

class MenuBoardTest : public ::testing::Test {
 protected:
  MenuBoardTest() {
    board_.WriteMinimalBoard();
    WriteLanguages({{"English", "C:\\RA\\MENUS", "C:\\RA\\TEXT"}});
  }

  struct Language {
    std::string name;
    std::string menus;
    std::string text;
  };
  void WriteLanguages(const std::vector<Language>& languages) {
    std::string bytes;
    for (const Language& language : languages) {
      LanguageRecord record;
      record.Name.Set(language.name);
      record.MenuDirectory.Set(language.menus);
      record.TextDirectory.Set(language.text);
      bytes += EncodeLanguageRecord(record);
    }
    board_.Write("drive_c/RA/LANGUAGE.RA", bytes);
  }

  void WriteMenu(const std::string& name, const MenuFile& menu) {
    board_.Write(kMenuFolder + name, EncodeMenuFile(menu));
  }
  std::string MenuBytes(const std::string& name) const { return board_.Read(kMenuFolder + name); }
  MenuFile StoredMenu(const std::string& name) const { return DecodeMenuFile(MenuBytes(name)); }
  bool Logged(const std::string& event) const {
    return board_.Log().find(" : " + event + "\r\n") != std::string::npos;
  }

  // From the menu editor's start to the list of `name`: the first
  // language, the menu's name.
  static void OpenMenu(Script& script, const std::string& name) {
    script.Local("\r").Local(name + "\r");
  }
  // Leaves a list for good: Q, then N to "Load another menu?".
  static void LeaveList(Script& script) { script.Local("Q\r").Local("N"); }

  TestBoard board_;
};

}  // namespace kav::testing
