// The user editor against boards of 40 and of 100 000 users: opening the
// editor must cost the same for both (the users are counted from the file's
// size), and stepping to another user costs one read.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/file_layer.h"
#include "records/user_files.h"
#include "testing/screen_rig.h"
#include "testing/session.h"
#include "users/user_edit_screen.h"
#include "users/user_editor.h"

namespace kav {
namespace {

constexpr char kUsersPath[] = "C:\\RA\\";

// A board whose USERS.BBS holds `users` records: the first few written, the
// rest a hole of zeros (a large board without the disk it would take).
void WriteBoard(testing::TestBoard& board, int64_t users) {
  board.WriteMinimalBoard("Sysop Sam", 3);
  UserRecord record;
  record.Name.Set("John Smith");
  record.Protocol = 'Z';
  std::string first;
  for (int i = 0; i < 3; ++i) first += EncodeUserRecord(record);
  board.Write("drive_c/RA/USERS.BBS", first);
  std::filesystem::resize_file(board.Path("drive_c/RA/USERS.BBS"),
                               static_cast<uintmax_t>(users) * kUserRecordSize);
}

// The loading pass's count and the entry's open and first read.
void BM_OpenUsers(benchmark::State& state) {
  testing::TestBoard board;
  WriteBoard(board, state.range(0));
  testing::Session session(board);
  for (auto _ : state) {
    benchmark::DoNotOptimize(CountUserRecords(session.files(), kUsersPath));
    UsersFile users(session.files(), kUsersPath);
    benchmark::DoNotOptimize(users.RecordCount());
    benchmark::DoNotOptimize(users.Load(0));
  }
}
BENCHMARK(BM_OpenUsers)->Arg(40)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// One step to the next user (wrapping round), as ">" reads it.
void BM_StepToNextUser(benchmark::State& state) {
  testing::TestBoard board;
  WriteBoard(board, state.range(0));
  testing::Session session(board);
  UsersFile users(session.files(), kUsersPath);
  const int64_t count = users.RecordCount();
  int64_t number = 0;
  for (auto _ : state) {
    number = (number + 1) % count;
    benchmark::DoNotOptimize(users.Load(number));
  }
}
BENCHMARK(BM_StepToNextUser)->Arg(40)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// The on-line test, run on every key of the edit screen, against a
// USERON.BBS of `range(0)` MB (one named node, the rest a hole of free
// nodes): the name on the first node, and a name on none (read to the end
// in blocks; the memory stays the same).
void BM_OnLineTest(benchmark::State& state) {
  testing::TestBoard board;
  board.WriteMinimalBoard("Sysop Sam", 3);
  board.Write("drive_c/RA/USERON.BBS", EncodeOnlineRecord("Dee Dunn"));
  std::filesystem::resize_file(board.Path("drive_c/RA/USERON.BBS"),
                               std::max<uintmax_t>(kOnlineRecordSize, uintmax_t{1} << 20) *
                                   static_cast<uintmax_t>(state.range(0)));
  testing::Session session(board);
  const char* name = state.range(1) != 0 ? "Dee Dunn" : "Eve Ernst";
  for (auto _ : state) {
    benchmark::DoNotOptimize(IsOnLine(session.files(), kUsersPath, name, "SYSOP", 4, -1));
  }
}
BENCHMARK(BM_OnLineTest)
    ->Args({1, 1})
    ->Args({1024, 1})
    ->Args({1, 0})
    ->Args({1024, 0})
    ->Unit(benchmark::kMillisecond);

// The editor's part of a local run, on the one-screen rig: the loading pass,
// the entry, the first screen, a step and out again (pauses on a fake
// clock). The whole run from start-up is core/kav_edit_benchmark's.
void BM_LocalRunIntoTheUserEditor(benchmark::State& state) {
  testing::TestBoard board;
  WriteBoard(board, state.range(0));
  for (auto _ : state) {
    testing::ScreenRig rig(board);
    rig.arguments = {"/L"};
    rig.session.script().Local(">").Local("\x1B");
    UserEditorState editor;
    LoadUserEditor(rig.context, editor);
    UserEditorEntry(rig.context, editor);
    benchmark::DoNotOptimize(editor.last_number);
  }
}
BENCHMARK(BM_LocalRunIntoTheUserEditor)->Arg(40)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kav
