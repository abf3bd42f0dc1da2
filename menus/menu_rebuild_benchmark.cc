// The line operations on a menu of 1000 lines: each must be one pass over
// the file (read once, written once, one rename). The counters give the
// file layer's steps per operation; the time is that of a whole operation
// on the host's disk, flush included.
#include <benchmark/benchmark.h>

#include <string>

#include "menus/menu_rebuild.h"
#include "records/menu_record.h"
#include "testing/record_images.h"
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

}  // namespace
}  // namespace kav
