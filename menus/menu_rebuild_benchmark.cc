// The menu editor on a menu of 1000 lines. Each line operation must be one
// pass over the file (read once, written once, one rename): the counters
// give the file layer's steps per operation, the time is that of a whole
// operation on the host's disk, flush included. Opening the list must read
// only the records it shows: the records read and the time from the menu's
// name to the list's first pause.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "menus/menu_editor.h"
#include "menus/menu_rebuild.h"
#include "records/board_records.h"
#include "records/menu_record.h"
#include "testing/record_images.h"
#include "testing/screen_rig.h"
#include "testing/session.h"

namespace kav {
namespace {

constexpr char kMenu[] = "C:\\RA\\MENUS\\MAIN.MNU";
constexpr int kLines = 1000;

void RunEdit(benchmark::State& state, MenuEdit edit) {
  testing::TestBoard board;
  testing::MapEnvironment environment;
  environment.values["KAVEDIT_DRIVE_C"] = board.Path("drive_c");
  FileLayer files(board.Path("system"), environment);
  board.Write("drive_c/RA/MENUS/MAIN.MNU", testing::RandomImage((kLines + 1) * kMenuRecordSize, 7));
  int64_t reads = 0, writes = 0, renames = 0;
  files.set_fault_hook([&](FileOp op, const std::string&) {
    reads += op == FileOp::kRead;
    writes += op == FileOp::kWrite;
    renames += op == FileOp::kRename;
    return 0;
  });
  for (auto _ : state) {
    RebuildMenuFile(files, kMenu, edit);
    if (edit.edit != LineEdit::kMove) {
      // Keeps the menu at 1000 lines for the next run.
      state.PauseTiming();
      board.Write("drive_c/RA/MENUS/MAIN.MNU",
                  testing::RandomImage((kLines + 1) * kMenuRecordSize, 7));
      state.ResumeTiming();
    }
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["reads"] = static_cast<double>(reads) / runs;
  state.counters["writes"] = static_cast<double>(writes) / runs;
  state.counters["renames"] = static_cast<double>(renames) / runs;
  state.counters["bytes"] = static_cast<double>((kLines + 1) * kMenuRecordSize);
}

void BM_CopyLine(benchmark::State& state) { RunEdit(state, {LineEdit::kCopy, kLines, 1}); }
void BM_MoveLine(benchmark::State& state) { RunEdit(state, {LineEdit::kMove, kLines, 1}); }
void BM_EraseLine(benchmark::State& state) { RunEdit(state, {LineEdit::kErase, 1}); }
void BM_InsertLine(benchmark::State& state) {
  RunEdit(state, {LineEdit::kInsertBlank, 0, kLines / 2});
}
BENCHMARK(BM_CopyLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EraseLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertLine)->Unit(benchmark::kMillisecond);

void BM_OpenListToItsFirstPause(benchmark::State& state) {
  testing::TestBoard board;
  board.WriteMinimalBoard();
  LanguageRecord english;
  english.Name.Set("English");
  english.MenuDirectory.Set("C:\\RA\\MENUS\\");
  board.Write("drive_c/RA/LANGUAGE.RA", EncodeLanguageRecord(english));
  MenuFile menu = NewMenuFile();
  menu.lines.assign(kLines, NewBlankLine());
  board.Write("drive_c/RA/MENUS/MAIN.MNU", EncodeMenuFile(menu));
  int64_t reads = 0;
  for (auto _ : state) {
    testing::ScreenRig rig(board);
    testing::Session& session = rig.session;
    rig.arguments = {"/L", "/MENU"};
    std::chrono::steady_clock::time_point start;
    session.script().Local("\r").Then([&] {
      session.files().set_fault_hook([&](FileOp op, const std::string&) {
        reads += op == FileOp::kRead;
        return 0;
      });
      start = std::chrono::steady_clock::now();
    });
    session.script().Local("main\r").Then([&] {
      state.SetIterationTime(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      session.files().set_fault_hook(nullptr);
    });
    for (int pause = 0; pause < kLines / 20; ++pause) session.script().Local("x");
    session.script().Local("q\r").Local("n");
    MenuEditor(rig.context);
  }
  state.counters["records_read"] =
      static_cast<double>(reads) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OpenListToItsFirstPause)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kav
