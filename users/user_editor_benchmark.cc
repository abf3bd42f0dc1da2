// The user editor against boards of 40 and of 100 000 users: opening the
// editor must cost the same for both (the users are counted from the file's
// size), and stepping to another user costs one read.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "core/kav_edit.h"
#include "platform/file_layer.h"
#include "records/user_files.h"
#include "testing/session.h"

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

// The whole local run: start-up with the loading pass, the main menu, the
// user editor's first screen, and out again (pauses on a fake clock).
void BM_LocalRunIntoTheUserEditor(benchmark::State& state) {
  testing::TestBoard board;
  WriteBoard(board, state.range(0));
  for (auto _ : state) {
    testing::Session session(board);
    session.script().Local("\r").Local("U").Local(">").Local("\x1B").Local("Q");
    KavEdit program(session.platform());
    benchmark::DoNotOptimize(program.Run({"/L"}));
  }
}
BENCHMARK(BM_LocalRunIntoTheUserEditor)->Arg(40)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kav
