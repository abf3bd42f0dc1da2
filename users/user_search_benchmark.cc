// The search of the user editor against a board of 100 000 users whose
// only match is the last record, local mode, from the Enter after the
// search text to "Found Match", beside `cat USERS.BBS > /dev/null` on the
// same file (the goal: within three times the cat).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "records/user_record.h"
#include "testing/screen_rig.h"
#include "testing/session.h"
#include "testing/user_board.h"
#include "users/user_edit_screen.h"
#include "users/user_editor.h"

namespace kav {
namespace {

constexpr int kUsers = 100'000;

using Clock = std::chrono::steady_clock;

// One board for every run: 100 000 distinct users, only the last one named
// so that the search text matches it.
testing::TestBoard& Board() {
  static testing::TestBoard* board = [] {
    auto* made = new testing::TestBoard;
    made->WriteMinimalBoard("Sysop Sam", 1);
    testing::WriteEditorConfig(*made);
    UserRecord user = testing::TestUser(1, "");
    std::string bytes;
    bytes.reserve(static_cast<size_t>(kUsers) * kUserRecordSize);
    for (int i = 0; i < kUsers - 1; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "Caller Number %06d", i);
      user.Name.Set(name);
      bytes += EncodeUserRecord(user);
    }
    user.Name.Set("Zebediah Quarrington");
    bytes += EncodeUserRecord(user);
    made->Write(testing::kUsersFile, bytes);
    made->Write(testing::kIndexFile, std::string(kUsers * kIndexRecordSize, '\0'));
    return made;
  }();
  return *board;
}

double Seconds(Clock::duration elapsed) { return std::chrono::duration<double>(elapsed).count(); }

void BM_NameSearchMatchingTheLastOf100000(benchmark::State& state) {
  testing::TestBoard& board = Board();
  for (auto _ : state) {
    testing::ScreenRig rig(board);
    testing::Session& session = rig.session;
    rig.arguments = {"/L"};
    Clock::time_point enter;
    Clock::time_point found;
    bool matched = false;
    session.script()
        .Local("?")
        .Local("S")
        .Local("N")
        .Local("quarr")
        .Then([&] { enter = Clock::now(); })
        .Local("\r")
        .Then([&] {
          found = Clock::now();
          matched = testing::RowAt(session.local(), 24).rfind("Found Match: Zebediah", 0) == 0;
        })
        .Local("A")
        .Local("\x1B");
    UserEditorState editor;
    LoadUserEditor(rig.context, editor);
    UserEditorEntry(rig.context, editor);
    if (!matched) state.SkipWithError("the search did not find the last user");
    state.SetIterationTime(Seconds(found - enter));
  }
  state.SetBytesProcessed(state.iterations() * kUsers * static_cast<int64_t>(kUserRecordSize));
}
BENCHMARK(BM_NameSearchMatchingTheLastOf100000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CatUsersFileToDevNull(benchmark::State& state) {
  const std::string command = "cat '" + Board().Path(testing::kUsersFile) + "' > /dev/null";
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    if (std::system(command.c_str()) != 0) state.SkipWithError("cat failed");
    state.SetIterationTime(Seconds(Clock::now() - start));
  }
  state.SetBytesProcessed(state.iterations() * kUsers * static_cast<int64_t>(kUserRecordSize));
}
BENCHMARK(BM_CatUsersFileToDevNull)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kav
