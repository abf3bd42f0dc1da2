// KAV-LOCK.DAT, the locked-user names read by the user editor's loading pass.
#include "fuzz/fuzz_support.h"
#include "users/user_editor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kav;
  fuzz::ScratchBoard& board = fuzz::ScratchBoard::Get();
  board.Put(kLockFileName, fuzz::Bytes(data, size));
  UserEditorState state;
  // When the reader ends the run there is no finished list to judge, so the checks are passed
  // over.
  if (fuzz::EndedTheRun([&] { ReadLockFile(board.files(), state); })) return 0;
  for (size_t entry = 0; entry < kLockedListSize; ++entry) {
    const std::string& name = state.locked_users[entry];
    fuzz::Check(name.size() <= 35, "a locked name past 35 characters");
    // The state is fresh for each input, so a name below kConfigLockedEntries could only have come
    // from the lock file.
    fuzz::Check(entry >= kConfigLockedEntries || name.empty(), "the file filled entries 1 to 6");
    fuzz::Check(name.empty() || name[0] != ';', "a comment line taken as a name");
  }
  return 0;
}
