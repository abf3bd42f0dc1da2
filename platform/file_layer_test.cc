/*
 * Drives a FileLayer over a scratch tree on the real host and compares the bytes, names,
 * permissions and reports it leaves with the ones expected. The fixture builds the tree and the
 * layer for each test, and its helpers reach the tree through the standard library, past the layer
 * under test. The layer's fault hook serves two ends: it injects an errno at a chosen step, and it
 * records the steps in order or changes the tree in the middle of an operation. An expected
 * failure arrives as a ProgramEnding exception, which EndingOf turns into its report text. A hook
 * stays set until it is replaced or the test ends, so tests that go on after a fault put it back
 * themselves.
 */
#include "platform/file_layer.h"

#include <dirent.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "platform/ending.h"
#include "platform/system_services.h"
#include "testing/map_environment.h"
#include "testing/memory_probe.h"
#include "testing/open_descriptors.h"
#include "testing/other_process.h"

namespace kav {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using testing::MapEnvironment;

// A fresh host tree per test: <root>/work is the working directory and
// <root>/cdrive is drive C.
class FileLayerTest : public ::testing::Test {
 protected:
  // The order matters at the end: the layer keeps a reference to env_ rather than a copy, and its
  // working directory has to be there before names are looked up in it.
  void SetUp() override {
    // mkdtemp writes the unique letters over the X's, so the name has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/kav-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    std::filesystem::create_directories(root_ + "/work");
    std::filesystem::create_directories(root_ + "/cdrive/RA/Menus");
    env_.values["KAVEDIT_DRIVE_C"] = root_ + "/cdrive";
    files_ = std::make_unique<FileLayer>(root_ + "/work", env_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // Opening with ofstream truncates a file that is there and keeps its inode, owner and mode.
  // Tests rely on this to change a file behind an open descriptor; where a different file has to
  // stand at the name they rename one over it instead. The bytes reach the host when the stream is
  // destroyed on return.
  void Put(const std::string& relative, const std::string& bytes) {
    std::ofstream out(root_ + "/" + relative, std::ios::binary);
    out << bytes;
  }
  // A missing file reads as an empty string here, so a check for "" proves nothing about existence
  // unless Listing or Exists is asked too.
  std::string Get(const std::string& relative) {
    std::ifstream in(root_ + "/" + relative, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  // Takes every kind of entry, folders and dangling links included, so a forgotten temporary file
  // of any kind shows up.
  std::vector<std::string> Listing(const std::string& relative) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root_ + "/" + relative)) {
      names.push_back(entry.path().filename().string());
    }
    // The iterator's order is unspecified. Sorting is by byte value, so capitals come before small
    // letters: "KAVEDIT$.123" stands before "Main.mnu", and expected lists must be written in that
    // order.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Fails `op` with `error` whenever it is asked; records what it was asked.
  void FailAt(FileOp op, int error) {
    // Replaces the hook set before, but asked_ keeps growing across calls; a test that looks at
    // one operation clears it first. With `error` 0 nothing fails and the hook merely records.
    files_->set_fault_hook([this, op, error](FileOp asked, const std::string& path) {
      asked_.emplace_back(asked, path);
      return asked == op ? error : 0;
    });
  }

  // env_ is declared before files_ so that it is destroyed after it; the layer holds a reference
  // to it.
  std::string root_;
  MapEnvironment env_;
  std::unique_ptr<FileLayer> files_;
  std::vector<std::pair<FileOp, std::string>> asked_;
};

// Runs `action`, which must end the run; returns the report.
template <typename Action>
std::string EndingOf(Action action, int* exit_code = nullptr) {
  // Other exception types pass through and fail the test by themselves. `exit_code` is written on
  // a ProgramEnding alone, which is why callers start it at 0.
  try {
    action();
  } catch (const ProgramEnding& ending) {
    if (exit_code != nullptr) *exit_code = ending.exit_code();
    return ending.report();
  }
  // Carrying on with an empty report lets the caller's own comparison fail as well, so the output
  // shows which report was wanted.
  ADD_FAILURE() << "the operation did not fail";
  return "";
}

// The names vary the drive letter's case, the separators and each part's case. The last one has no
// separator after the drive and two between the parts, and still has to reach the same file.
// Resolve must give back the host's spelling, "users.BBS", and not the one asked for.
TEST_F(FileLayerTest, EveryPartIsMatchedWithoutRegardToCase) {
  Put("cdrive/RA/users.BBS", "records");
  for (const char* name :
       {"c:\\ra\\USERS.bbs", "C:/RA/users.bbs", "C:\\Ra/USERS.BBS", "C:RA\\\\Users.Bbs"}) {
    EXPECT_TRUE(files_->Exists(name)) << name;
    EXPECT_EQ(files_->Resolve(name), root_ + "/cdrive/RA/users.BBS") << name;
    EXPECT_EQ(files_->ReadAll(name), "records") << name;
  }
  EXPECT_EQ(files_->SizeOf("c:\\ra\\USERS.bbs"), 7);
}

TEST_F(FileLayerTest, BareAndRootedNames) {
  Put("work/Kav-Edit.cfg", "cfg");
  EXPECT_EQ(files_->ReadAll("KAV-EDIT.CFG"), "cfg");
  // The whole host path in capitals, rooted at "/".
  std::string rooted = root_ + "/work/KAV-EDIT.CFG";
  // The cast to unsigned char comes first because toupper is undefined for negative char values.
  // The capitals also cover the random part of the scratch folder's name, so each folder on the
  // way down from "/" has to be matched without regard to case.
  for (char& c : rooted) {
    if (c == '/') c = '\\';
    c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  }
  EXPECT_EQ(files_->ReadAll(rooted), "cfg");
}

// SetUp maps C alone, so D has no folder. Lookups answer that quietly with nothing, while
// operations end the run with error 2 at their own first step: open for a read, create for a
// replace. The report repeats the name as given, small "d" included.
TEST_F(FileLayerTest, UnmappedDriveHasNoFiles) {
  EXPECT_EQ(files_->Resolve("D:\\RA\\USERS.BBS"), std::nullopt);
  EXPECT_FALSE(files_->Exists("D:\\RA\\USERS.BBS"));
  EXPECT_EQ(files_->SizeOf("D:\\RA\\USERS.BBS"), std::nullopt);
  EXPECT_THAT(files_->FindFiles("D:\\RA\\*.*"), IsEmpty());
  int code = 0;
  EXPECT_EQ(EndingOf([&] { files_->ReadAll("D:\\RA\\USERS.BBS"); }, &code),
            "Runtime error 2 at open D:\\RA\\USERS.BBS");
  EXPECT_EQ(code, 2);
  EXPECT_EQ(EndingOf([&] { files_->ReplaceWhole("d:\\x.cfg", "x"); }),
            "Runtime error 2 at create d:\\x.cfg");
}

TEST_F(FileLayerTest, OnlyOrdinaryFilesNamedWithoutWildcardsExist) {
  Put("work/MAIN.MNU", "m");
  EXPECT_TRUE(files_->Exists("main.mnu"));
  // The first three patterns would match MAIN.MNU if they were expanded, and the folders do exist
  // on the host; neither may count as a file.
  for (const char* name : {"*.MNU", "MAIN.MN?", "MAIN.*", "", "C:\\RA", "C:\\RA\\MENUS", "C:\\"}) {
    EXPECT_FALSE(files_->Exists(name)) << name;
    EXPECT_EQ(files_->SizeOf(name), std::nullopt) << name;
  }
  // An erase that expanded the pattern would remove MAIN.MNU, so the file is looked for again
  // afterwards.
  EXPECT_FALSE(files_->EraseIfExists("*.MNU"));
  EXPECT_TRUE(files_->Exists("MAIN.MNU"));
  // The host itself lets a folder be opened for reading, so the refusal at open has to come from
  // the layer; without it the failure would appear later, at the read.
  EXPECT_EQ(EndingOf([&] { files_->ReadAll("C:\\RA\\MENUS"); }),
            "Runtime error " + std::to_string(EISDIR) + " at open C:\\RA\\MENUS");
}

// A replace puts a new inode at the name, so everything that belonged to the old one has to be
// carried over. Both ways of replacing are run over each mode, since each has its own path to the
// temporary file.
TEST_F(FileLayerTest, ReplaceKeepsTheSpellingOwnerGroupAndPermissionsAndLeavesNoTemporary) {
  const bool root = geteuid() == 0;
  struct Case {
    const char* what;
    std::function<void(FileLayer&)> replace;
  };
  const Case cases[] = {
      {"a whole-file replace", [](FileLayer& f) { f.ReplaceWhole("KAV-EDIT.CFG", "new"); }},
      {"a rewrite under the lock",
       [](FileLayer& f) {
         f.RewriteUnderLock("KAV-EDIT.CFG", "KAVEDIT$.",
                            [](LockedSource&, ReplaceSink& sink) { sink.Write("new"); });
       }},
  };
  for (const Case& c : cases) {
    // 0604 and 0640 differ in who else may read, 02660 carries a set-group-id bit beyond the usual
    // nine, and 0200 can be written but not read by its owner.
    for (mode_t mode : {0640, 0604, 02660, 0200}) {
      // A file its owner may only write is read again by root alone.
      if (mode == 0200 && !root) continue;
      SCOPED_TRACE(::testing::Message() << c.what << ", mode " << std::oct << mode);
      const std::string path = root_ + "/work/Kav-Edit.cfg";
      Put("work/Kav-Edit.cfg", "old contents that are longer");
      // The board's own user and group, as a board that runs as a user of its own has.
      if (root) {
        ASSERT_EQ(chown(path.c_str(), 1234, 2345), 0);
      }
      // The mode is set after the owner because a change of owner may clear set-id bits.
      ASSERT_EQ(chmod(path.c_str(), mode), 0);
      c.replace(*files_);
      EXPECT_THAT(Listing("work"), ElementsAre("Kav-Edit.cfg"));
      EXPECT_EQ(Get("work/Kav-Edit.cfg"), "new");
      struct stat info;
      ASSERT_EQ(stat(path.c_str(), &info), 0);
      // The mask 07777 takes in the set-id and sticky bits, so losing the 02000 of 02660 would be
      // noticed; 0777 would hide it.
      EXPECT_EQ(info.st_mode & 07777, mode);
      if (root) {
        EXPECT_EQ(info.st_uid, 1234u);
        EXPECT_EQ(info.st_gid, 2345u);
      }
    }
  }

  // A new file gets the umask's permissions and this process's owner.
  const mode_t umask_now = umask(022);
  umask(umask_now);
  files_->ReplaceWhole("C:\\RA\\New.Cfg", "");
  EXPECT_THAT(Listing("cdrive/RA"), ElementsAre("Menus", "New.Cfg"));
  EXPECT_EQ(files_->SizeOf("C:\\RA\\NEW.CFG"), 0);
  struct stat info;
  ASSERT_EQ(stat((root_ + "/cdrive/RA/New.Cfg").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0666 & ~umask_now);
  EXPECT_EQ(info.st_uid, geteuid());
}

// Root may write to a file whatever its mode says, so the host alone would let these replaces
// through when the tests run as root. The refusal has to come from the permission bits, and the
// report names the operation's own first step: create for the replaces, open for the rewrite.
TEST_F(FileLayerTest, AFileWithoutAnyWriteBitIsNotReplacedWhoeverRunsTheProgram) {
  struct Case {
    const char* what;
    std::function<void(FileLayer&)> replace;
    std::string report;
  };
  const Case cases[] = {
      {"a whole-file replace", [](FileLayer& f) { f.ReplaceWhole("c:/ra/menus/main.mnu", "new"); },
       "Runtime error 5 at create c:/ra/menus/main.mnu"},
      {"a streamed replace",
       [](FileLayer& f) {
         f.ReplaceStreamed("C:\\RA\\MENUS\\MAIN.MNU", [](ReplaceSink& sink) { sink.Write("new"); });
       },
       "Runtime error 5 at create C:\\RA\\MENUS\\MAIN.MNU"},
      {"a rewrite under the lock",
       [](FileLayer& f) {
         f.RewriteUnderLock("C:\\RA\\MENUS\\MAIN.MNU", "KAVEDIT$.",
                            [](LockedSource&, ReplaceSink& sink) { sink.Write("new"); });
       },
       "Runtime error 5 at open C:\\RA\\MENUS\\MAIN.MNU"},
  };
  const std::string path = root_ + "/cdrive/RA/Menus/MAIN.MNU";
  for (const Case& c : cases) {
    // 0555 shows that execute bits do not count as permission to write, and 0000 that a file
    // nobody may read is refused with the same error.
    for (mode_t mode : {0444, 0400, 0555, 0000}) {
      SCOPED_TRACE(::testing::Message() << c.what << ", mode " << std::oct << mode);
      Put("cdrive/RA/Menus/MAIN.MNU", "old");
      ASSERT_EQ(chmod(path.c_str(), mode), 0);
      asked_.clear();
      FailAt(FileOp::kErase, 0);  // only records the steps
      int code = 0;
      EXPECT_EQ(EndingOf([&] { c.replace(*files_); }, &code), c.report);
      EXPECT_EQ(code, kErrorAccessDenied);
      // An empty record means the mode was looked at before the hook was asked for anything, so no
      // temporary file was made even for a moment.
      EXPECT_TRUE(asked_.empty()) << "refused before any step";
      EXPECT_THAT(Listing("cdrive/RA/Menus"), ElementsAre("MAIN.MNU"));
      // Write permission has to come back before Get and before the next round's Put: without root
      // neither could open a file of mode 0000.
      ASSERT_EQ(chmod(path.c_str(), 0644), 0);
      EXPECT_EQ(Get("cdrive/RA/Menus/MAIN.MNU"), "old");
    }
  }
}

// Fails each step up to and including the rename. The old file must survive each of them, because
// the new bytes are at a temporary name until the rename. A failed flush is reported as "write",
// there being no step of that name in the reports. The injected kFlush hits the flush of the
// temporary file, so the later one of the folder is not reached.
TEST_F(FileLayerTest, AFailedReplaceLeavesTheOldFileAndNoTemporary) {
  struct Case {
    FileOp op;
    int error;
    std::string report;
  };
  const Case cases[] = {
      {FileOp::kCreate, EACCES, "Runtime error 13 at create kav-edit.cfg"},
      {FileOp::kWrite, ENOSPC, "Runtime error 28 at write kav-edit.cfg"},
      {FileOp::kFlush, EIO, "Runtime error 5 at write kav-edit.cfg"},
      {FileOp::kClose, EIO, "Runtime error 5 at close kav-edit.cfg"},
      {FileOp::kRename, EXDEV, "Runtime error 18 at rename kav-edit.cfg"},
  };
  for (const Case& c : cases) {
    Put("work/KAV-EDIT.CFG", "old");
    // Each round checks the paths of its own operation, so those of the round before are dropped.
    asked_.clear();
    FailAt(c.op, c.error);
    int code = 0;
    EXPECT_EQ(EndingOf([&] { files_->ReplaceWhole("kav-edit.cfg", "new"); }, &code), c.report);
    EXPECT_EQ(code, c.error);
    EXPECT_EQ(Get("work/KAV-EDIT.CFG"), "old");
    EXPECT_THAT(Listing("work"), ElementsAre("KAV-EDIT.CFG"));
    // The hook is asked about the target, never the temporary file.
    for (const auto& [op, path] : asked_) EXPECT_EQ(path, root_ + "/work/KAV-EDIT.CFG");
  }
}

// Occupies the first three temporary names and checks that the replace takes the fourth, leaving
// what it found alone. The names run prefix + pid, then the same with "-1", "-2" and so on, so
// "-3" is the first free one here.
TEST_F(FileLayerTest, ATemporaryIsAlwaysANewFileOfAnUnusedName) {
  const std::string pid = std::to_string(getpid());
  struct Case {
    const char* what;
    std::string folder;  // below the root
    std::string target;  // the host file's name
    std::string prefix;  // of its temporary names
    std::function<void(FileLayer&, const std::string&)> replace;
  };
  const Case cases[] = {
      {"a whole-file replace", "work", "KAV-EDIT.CFG", "KAV-EDIT.CFG.kav-tmp-",
       [](FileLayer& f, const std::string& bytes) { f.ReplaceWhole("kav-edit.cfg", bytes); }},
      {"a streamed replace", "work", "KAV-EDIT.CFG", "KAV-EDIT.CFG.kav-tmp-",
       [](FileLayer& f, const std::string& bytes) {
         f.ReplaceStreamed("KAV-EDIT.CFG", [&](ReplaceSink& sink) {
           // One sink call per byte: how the bytes are cut into pieces must make no difference to
           // the file.
           for (char c : bytes) sink.Write(std::string(1, c));
         });
       }},
      {"a rewrite under the lock", "cdrive/RA/Menus", "Main.mnu", "KAVEDIT$.",
       [](FileLayer& f, const std::string& bytes) {
         f.RewriteUnderLock("C:\\RA\\MENUS\\MAIN.MNU", "KAVEDIT$.",
                            [&](LockedSource&, ReplaceSink& sink) { sink.Write(bytes); });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = root_ + "/" + c.folder + "/";
    Put(c.folder + "/" + c.target, "old");
    Put(c.folder + "/ELSEWHERE", "must stay");
    // A link at the first name and at the second, a stray file at the third.
    const std::string first = c.prefix + pid;
    // This link names a real file: a replace that opened it for writing would put its bytes into
    // ELSEWHERE.
    ASSERT_EQ(symlink((folder + "ELSEWHERE").c_str(), (folder + first).c_str()), 0);
    // This link's target does not exist: following it while creating would bring NOWHERE into
    // being.
    ASSERT_EQ(symlink((folder + "NOWHERE").c_str(), (folder + first + "-1").c_str()), 0);
    Put(c.folder + "/" + first + "-2", "another program's");
    std::vector<std::string> at_rename;
    files_->set_fault_hook([&](FileOp op, const std::string&) {
      // The rename step is the last moment at which the temporary file still has its own name, so
      // the folder is listed there.
      if (op == FileOp::kRename) at_rename = Listing(c.folder);
      return 0;
    });
    c.replace(*files_, "new");
    files_->set_fault_hook(nullptr);
    EXPECT_EQ(Get(c.folder + "/" + c.target), "new");
    EXPECT_EQ(Get(c.folder + "/ELSEWHERE"), "must stay");
    EXPECT_EQ(Get(c.folder + "/" + first + "-2"), "another program's");
    EXPECT_FALSE(std::filesystem::exists(folder + "NOWHERE"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder + first));
    EXPECT_TRUE(std::filesystem::is_symlink(folder + first + "-1"));
    EXPECT_NE(std::find(at_rename.begin(), at_rename.end(), first + "-3"), at_rename.end())
        << "the first unused name is taken";
    std::vector<std::string> after = Listing(c.folder);
    // The five are the target, ELSEWHERE, the two links and the stray file.
    EXPECT_EQ(after.size(), 5u) << "nothing new is left behind";

    // A failure at any step removes only what the replace made.
    for (FileOp op :
         {FileOp::kCreate, FileOp::kWrite, FileOp::kFlush, FileOp::kClose, FileOp::kRename}) {
      FailAt(op, EIO);
      EXPECT_NE(EndingOf([&] { c.replace(*files_, "newer"); }), "");
      EXPECT_EQ(Get(c.folder + "/" + c.target), "new");
      EXPECT_EQ(Listing(c.folder), after);
    }
    files_->set_fault_hook(nullptr);
    // The first two cases share a folder and a prefix, so links left behind would make the next
    // symlink call fail. Removing a link takes the link itself and leaves its target, which is
    // removed in its own turn.
    for (const std::string& name : after) {
      if (name != c.target) std::filesystem::remove(folder + name);
    }
  }
}

// Checks three things about a rewrite: the lock is held while `produce` runs, the temporary file
// stands in the same folder, and the steps come in order. kRead is asked once, ahead of kCreate,
// although the bytes are read later from inside `produce`. The last kFlush is the folder's, after
// the rename.
TEST_F(FileLayerTest, ARewriteReadsTheOldFileUnderALockOnAllOfIt) {
  Put("cdrive/RA/Menus/Main.mnu", "old menu");
  std::vector<FileOp> steps;
  std::vector<std::string> listed_at_rename;
  files_->set_fault_hook([&](FileOp op, const std::string&) {
    steps.push_back(op);
    if (op == FileOp::kRename) listed_at_rename = Listing("cdrive/RA/Menus");
    return 0;
  });
  bool locked_while_read = false;
  files_->RewriteUnderLock(
      "c:/ra/menus/MAIN.MNU", "KAVEDIT$.", [&](LockedSource& source, ReplaceSink& sink) {
        // Another process may not lock even the file's end.
        locked_while_read =
            testing::LockedForOthers(root_ + "/cdrive/RA/Menus/Main.mnu", 1 << 20, 1);
        std::string old;
        // From offset 4 of "old menu" there are 4 bytes left, so asking for 100 gives "menu", and
        // the new file becomes "new " + "menu".
        source.ReadInto(4, 100, old);
        EXPECT_EQ(source.SizeInBytes(), 8);
        sink.Write("new ");
        sink.Write(old);
      });
  EXPECT_TRUE(locked_while_read);
  EXPECT_EQ(Get("cdrive/RA/Menus/Main.mnu"), "new menu");
  EXPECT_THAT(listed_at_rename, ElementsAre("KAVEDIT$." + std::to_string(getpid()), "Main.mnu"))
      << "the temporary file stands beside the file until the rename";
  EXPECT_THAT(Listing("cdrive/RA/Menus"), ElementsAre("Main.mnu"));
  EXPECT_THAT(steps, ElementsAre(FileOp::kOpen, FileOp::kLock, FileOp::kRead, FileOp::kCreate,
                                 FileOp::kWrite, FileOp::kFlush, FileOp::kClose, FileOp::kRename,
                                 FileOp::kFlush));
}

// Here the host itself refuses, not the hook, so this covers the real error path of the rename and
// the removal of the temporary file after it.
TEST_F(FileLayerTest, AReplaceTheHostRefusesIsReportedAndCleanedUp) {
  // A directory put where the file should be after the replace looked (one
  // there before is refused at once): the rename cannot put a file there.
  files_->set_fault_hook([&](FileOp op, const std::string&) {
    // The step is asked before the host's rename is made, so the folder is in place when the
    // rename runs. It has an entry inside, so it could not pass for an empty folder that might be
    // replaced.
    if (op == FileOp::kRename)
      std::filesystem::create_directories(root_ + "/work/USERS.BBS/inside");
    return 0;
  });
  int code = 0;
  std::string report = EndingOf([&] { files_->ReplaceWhole("USERS.BBS", "x"); }, &code);
  // The report is put together from the exit code received, since hosts differ in the errno they
  // give; the next check limits it to the plausible ones.
  EXPECT_EQ(report, "Runtime error " + std::to_string(code) + " at rename USERS.BBS");
  EXPECT_TRUE(code == EISDIR || code == ENOTEMPTY || code == EEXIST) << code;
  EXPECT_THAT(Listing("work"), ElementsAre("USERS.BBS"));
}

// One refused step for each kind of operation. The reports must repeat the name as that call
// spelled it, "users.bbs" or "USERS.BBS", and not as the host has it.
TEST_F(FileLayerTest, InjectedFaultsFailEachOperationWithTheirErrno) {
  Put("work/USERS.BBS", "0123456789");
  Put("work/KAVED.LOG", "line\r\n");
  struct Case {
    FileOp op;
    std::function<void(FileLayer&)> action;
    std::string report;
  };
  const Case cases[] = {
      {FileOp::kOpen, [](FileLayer& f) { f.ReadAll("users.bbs"); },
       "Runtime error 13 at open users.bbs"},
      {FileOp::kRead, [](FileLayer& f) { f.ReadAt("USERS.BBS", 0, 4); },
       "Runtime error 13 at read USERS.BBS"},
      {FileOp::kClose, [](FileLayer& f) { f.ReadTextLines("USERS.BBS"); },
       "Runtime error 13 at close USERS.BBS"},
      {FileOp::kRead,
       [](FileLayer& f) { f.ReadBlocks("USERS.BBS", 4, [](std::string_view) { return true; }); },
       "Runtime error 13 at read USERS.BBS"},
      {FileOp::kOpen,
       [](FileLayer& f) {
         f.ForEachTextLine("users.bbs", 9, [](const std::string&) { return true; });
       },
       "Runtime error 13 at open users.bbs"},
      {FileOp::kWrite, [](FileLayer& f) { f.Append("KAVED.LOG", "more\r\n"); },
       "Runtime error 13 at write KAVED.LOG"},
      {FileOp::kOpen, [](FileLayer& f) { f.WriteAt("USERS.BBS", 2, "xx"); },
       "Runtime error 13 at open USERS.BBS"},
      {FileOp::kCreate, [](FileLayer& f) { f.CreateIfMissing("NEW.BBS"); },
       "Runtime error 13 at create NEW.BBS"},
      {FileOp::kErase, [](FileLayer& f) { f.Erase("KAVED.LOG"); },
       "Runtime error 13 at erase KAVED.LOG"},
      {FileOp::kOpen, [](FileLayer& f) { f.OpenRecordFile("USERS.BBS", 5); },
       "Runtime error 13 at open USERS.BBS"},
  };
  for (const Case& c : cases) {
    // The hook refuses each kOpen it is asked for, so OpenRecordFile's second try, for reading
    // only, is refused as well and the open ends the run.
    FailAt(c.op, EACCES);
    EXPECT_EQ(EndingOf([&] { c.action(*files_); }), c.report);
  }
  // Nothing was changed by the failed writes.
  EXPECT_EQ(Get("work/USERS.BBS"), "0123456789");
  EXPECT_EQ(Get("work/KAVED.LOG"), "line\r\n");
}

// A board on Linux keeps lower-case names and looks for no other spelling:
// a file made new beside them is made in lower case, by every operation
// that makes one but the output its user names.
TEST_F(FileLayerTest, ANewFileTakesTheLowerCaseOfItsFolder) {
  struct Operation {
    const char* name;
    std::function<void(FileLayer&, const std::string&)> make;
    std::string bytes;
    // False for the output its user named, which keeps the spelling given in any folder.
    bool follows_the_folder;
  };
  const Operation operations[] = {
      {"ReplaceWhole", [](FileLayer& f, const std::string& n) { f.ReplaceWhole(n, "new"); }, "new",
       true},
      {"ReplaceStreamed",
       [](FileLayer& f, const std::string& n) {
         f.ReplaceStreamed(n, [](ReplaceSink& sink) { sink.Write("new"); });
       },
       "new", true},
      {"CreateIfMissing", [](FileLayer& f, const std::string& n) { f.CreateIfMissing(n); }, "",
       true},
      {"WriteOutputFile",
       [](FileLayer& f, const std::string& n) {
         f.WriteOutputFile(n, [](ReplaceSink& sink) { sink.Write("new"); });
       },
       "new", false},
  };
  struct Folder {
    const char* kind;
    std::vector<std::string> files;
    // Whether the files there set a lower-case rule. One name in capitals among them is enough to
    // break it, and names without letters, like an empty folder, say nothing about case.
    bool lower_case;
  };
  const Folder folders[] = {
      {"all lower case", {"users.bbs", "lastread.bbs"}, true},
      {"all upper case", {"USERS.BBS", "LASTREAD.BBS"}, false},
      {"mixed", {"users.bbs", "LASTREAD.BBS"}, false},
      {"empty", {}, false},
      {"names without letters", {"1", "2.000"}, false},
  };
  for (const Operation& op : operations) {
    for (const Folder& folder : folders) {
      SCOPED_TRACE(std::string(op.name) + " in a folder " + folder.kind);
      // The folder is made afresh because a file left by the round before would be matched by name
      // and keep its own spelling.
      std::filesystem::remove_all(root_ + "/cdrive/msgbase");
      std::filesystem::create_directories(root_ + "/cdrive/msgbase");
      for (const std::string& file : folder.files) Put("cdrive/msgbase/" + file, "old");
      op.make(*files_, "C:\\MSGBASE\\UsersIdx.BBS");
      // In the folder of "users.bbs" and "lastread.bbs", "UsersIdx.BBS" becomes "usersidx.bbs" for
      // the first three operations and stays as it is for WriteOutputFile. In the other folders it
      // stays as given for all four.
      const std::string made =
          folder.lower_case && op.follows_the_folder ? "usersidx.bbs" : "UsersIdx.BBS";
      std::vector<std::string> expected = folder.files;
      expected.push_back(made);
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(Listing("cdrive/msgbase"), expected) << "no temporary is left either";
      EXPECT_EQ(Get("cdrive/msgbase/" + made), op.bytes);
      EXPECT_TRUE(files_->Exists("C:\\MSGBASE\\USERSIDX.BBS"));
      // Once made, the file is the one the name stands for, and a replace
      // keeps its spelling.
      files_->ReplaceWhole("c:\\msgbase\\USERSIDX.BBS", "again");
      EXPECT_EQ(Get("cdrive/msgbase/" + made), "again");
      EXPECT_EQ(Listing("cdrive/msgbase"), expected);
    }
  }
}

// Opening these files must not create them: a misspelled name would otherwise leave an empty file
// behind instead of error 2.
TEST_F(FileLayerTest, AppendAndWriteAtNeedAnExistingFile) {
  EXPECT_EQ(EndingOf([&] { files_->Append("KAVED.LOG", "x"); }),
            "Runtime error 2 at open KAVED.LOG");
  EXPECT_EQ(EndingOf([&] { files_->WriteAt("SYSINFO.BBS", 0, "x"); }),
            "Runtime error 2 at open SYSINFO.BBS");
  EXPECT_THAT(Listing("work"), IsEmpty());

  Put("work/kaved.log", "one\r\n");
  files_->Append("KAVED.LOG", "two\r\n");
  EXPECT_EQ(Get("work/kaved.log"), "one\r\ntwo\r\n");
  files_->WriteAt("KAVED.LOG", 1, "NE");
  EXPECT_EQ(Get("work/kaved.log"), "oNE\r\ntwo\r\n");
  // The file is 10 bytes long here, so a write at 12 leaves a gap of 2 that reads as zero bytes,
  // and 12 + 3 gives 15. The expected string needs its length spelled out, or it would stop at the
  // first zero byte.
  files_->WriteAt("KAVED.LOG", 12, "end");  // past the end: the host fills the gap
  EXPECT_EQ(Get("work/kaved.log"), std::string("oNE\r\ntwo\r\n\0\0end", 15));
}

// What was found is cut to the length of `expected` and to the end of the file. At offset 8 of 10
// bytes, "89xx" meets "89" and is refused, while "89" matches. The new bytes may be longer than
// the expected ones: "ABCD" over "89" makes the file 12 bytes long. Expecting nothing at offset 10
// amounts to an append.
TEST_F(FileLayerTest, WriteAtIfUnchangedWritesOnlyOverTheBytesExpected) {
  struct Case {
    const char* what;
    int64_t offset;
    std::string expected;
    bool written;
    std::string found;
    std::string after;
  };
  const Case cases[] = {
      {"the bytes expected", 4, "4567", true, "4567", "0123ABCD89"},
      {"other bytes", 4, "3456", false, "4567", "0123456789"},
      {"the file ends within them", 8, "89xx", false, "89", "0123456789"},
      {"the end, expected", 8, "89", true, "89", "01234567ABCD"},
      {"past the end, nothing expected", 10, "", true, "", "0123456789ABCD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put("work/MAIN.MNU", "0123456789");
    std::vector<FileOp> steps;
    files_->set_fault_hook([&](FileOp op, const std::string&) {
      steps.push_back(op);
      return 0;
    });
    // A value that no case expects shows that `found` is set each time, also to an empty string
    // and also when nothing is written.
    std::string found = "unset";
    EXPECT_EQ(files_->WriteAtIfUnchanged("main.mnu", c.offset, c.expected, "ABCD", &found),
              c.written);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(Get("work/MAIN.MNU"), c.after);
    if (c.written) {
      EXPECT_THAT(steps, ElementsAre(FileOp::kOpen, FileOp::kLock, FileOp::kRead, FileOp::kWrite,
                                     FileOp::kClose));
    } else {
      // Without a match the write step is not even asked, but the file is still closed.
      EXPECT_THAT(steps, ElementsAre(FileOp::kOpen, FileOp::kLock, FileOp::kRead, FileOp::kClose));
    }
  }
  files_->set_fault_hook(nullptr);
  EXPECT_EQ(EndingOf([&] {
              std::string found;
              files_->WriteAtIfUnchanged("NONE.MNU", 0, "", "x", &found);
            }),
            "Runtime error 2 at open NONE.MNU");
}

// 6 + 4 = 10 reaches the end of the file exactly; 6 + 5 goes one byte past it. A short read is an
// error here, unlike RecordFile::ReadBytes, which hands back fewer bytes.
TEST_F(FileLayerTest, ReadAtWantsEveryByte) {
  Put("work/EXITINFO.BBS", "0123456789");
  EXPECT_EQ(files_->ReadAt("EXITINFO.BBS", 6, 4), "6789");
  int code = 0;
  EXPECT_EQ(EndingOf([&] { files_->ReadAt("exitinfo.bbs", 6, 5); }, &code),
            "Runtime error 100 at read exitinfo.bbs");
  EXPECT_EQ(code, kErrorReadPastEnd);
  EXPECT_EQ(EndingOf([&] { files_->ReadAt("EXITINFO.BBS", 20, 1); }),
            "Runtime error 100 at read EXITINFO.BBS");
}

// Covers the life of a marker file. EraseIfExists takes a missing file as an answer, while Erase
// ends the run with error 2.
TEST_F(FileLayerTest, AMarkerIsCreatedNewOrLeftAsItIs) {
  files_->CreateIfMissing("REDRAW");
  EXPECT_THAT(Listing("work"), ElementsAre("REDRAW"));
  EXPECT_EQ(files_->SizeOf("redraw"), 0);
  EXPECT_TRUE(files_->EraseIfExists("REDRAW"));
  EXPECT_FALSE(files_->EraseIfExists("REDRAW"));
  EXPECT_THAT(Listing("work"), IsEmpty());
  EXPECT_EQ(EndingOf([&] { files_->Erase("REDRAW"); }), "Runtime error 2 at erase REDRAW");

  // A file there already, or a link planted at the name, is not emptied.
  Put("work/Redraw", "left over");
  files_->CreateIfMissing("REDRAW");
  EXPECT_EQ(Get("work/Redraw"), "left over");
  Put("work/PRECIOUS", "not to be emptied");
  ASSERT_EQ(symlink((root_ + "/work/PRECIOUS").c_str(), (root_ + "/work/UNLOCKED").c_str()), 0);
  files_->CreateIfMissing("UNLOCKED");
  EXPECT_EQ(Get("work/PRECIOUS"), "not to be emptied");
  // Creating through a link whose target is missing would make the target, so NOWHERE shows
  // whether the link was followed.
  ASSERT_EQ(symlink((root_ + "/work/NOWHERE").c_str(), (root_ + "/work/DANGLING").c_str()), 0);
  files_->CreateIfMissing("DANGLING");
  EXPECT_FALSE(std::filesystem::exists(root_ + "/work/NOWHERE")) << "a link is never followed";
}

// With records of 4 bytes, the 10 bytes hold two whole records and a tail of 2, which RecordCount
// leaves out and SizeInBytes counts.
TEST_F(FileLayerTest, RecordFileReadsAndWritesRecordsInPlace) {
  Put("cdrive/RA/Users.bbs", "AAAABBBBCC");
  std::unique_ptr<RecordFile> users = files_->OpenRecordFile("C:\\RA\\USERS.BBS", 4);
  EXPECT_EQ(users->RecordCount(), 2);
  EXPECT_EQ(users->SizeInBytes(), 10);
  EXPECT_EQ(users->Read(1), "BBBB");
  users->Write(0, "aaaa");
  // Record 2 starts at 2 * 4 = 8, over the tail "CC", and runs to 12, so the file grows by 2 bytes
  // and the count rises to 3.
  users->Write(2, "cccc");  // the short tail becomes a whole record
  EXPECT_EQ(Get("cdrive/RA/Users.bbs"), "aaaaBBBBcccc");
  EXPECT_EQ(users->RecordCount(), 3);
  EXPECT_EQ(users->ReadBytes(10, 100), "cc");
  EXPECT_EQ(users->ReadBytes(12, 100), "");
  // A size this large must be cut to the bytes the file has before it is added to the offset or
  // used for a buffer; the sum would wrap around.
  EXPECT_EQ(users->ReadBytes(4, SIZE_MAX), "BBBBcccc");
  // Into one buffer, block after block: it takes each block's bytes alone.
  std::string block = "left over from before";
  users->ReadBytesInto(0, 8, block);
  EXPECT_EQ(block, "aaaaBBBB");
  users->ReadBytesInto(8, 8, block);
  EXPECT_EQ(block, "cccc");
  users->ReadBytesInto(12, 8, block);
  EXPECT_EQ(block, "");
  // Into the caller's memory: as many bytes as the file has there.
  char memory[8] = {'-', '-', '-', '-', '-', '-', '-', '-'};
  // From offset 6 the file has 12 - 6 = 6 bytes, so the last two places of the caller's memory
  // keep their dashes.
  EXPECT_EQ(users->ReadBytesTo(6, 8, memory), 6u);
  EXPECT_EQ(std::string(memory, 8), "BBcccc--");
  EXPECT_EQ(users->ReadBytesTo(12, 8, memory), 0u);

  // Put truncates the same inode, so the open descriptor sees the shorter file at once. The count
  // must therefore be taken from the file each time and not remembered from the open.
  Put("cdrive/RA/Users.bbs", "AAAABBBBCC");  // truncated behind the open file
  EXPECT_EQ(users->RecordCount(), 2);
  int code = 0;
  // Record 2 starts inside the file, at 8, but only 2 of its 4 bytes are there. Index 9 lies
  // wholly past the end, and -1 before the start; all three give the same error.
  EXPECT_EQ(EndingOf([&] { users->Read(2); }, &code),
            "Runtime error 100 at read C:\\RA\\USERS.BBS");
  EXPECT_EQ(code, kErrorReadPastEnd);
  EXPECT_EQ(EndingOf([&] { users->Read(-1); }), "Runtime error 100 at read C:\\RA\\USERS.BBS");
  EXPECT_EQ(EndingOf([&] { users->Read(9); }), "Runtime error 100 at read C:\\RA\\USERS.BBS");
}

TEST_F(FileLayerTest, RecordFileFallsBackToReadingOnly) {
  Put("work/USERS.BBS", "AAAABBBB");
  int opens = 0;
  // The host refuses the first open (the one for writing), as it does for a
  // file without write permission.
  files_->set_fault_hook([&](FileOp op, const std::string&) {
    // The counter moves on for opens alone, thanks to the short circuit: the first one finds 0 and
    // is refused, the second finds 1 and goes through.
    return op == FileOp::kOpen && opens++ == 0 ? EACCES : 0;
  });
  std::unique_ptr<RecordFile> users = files_->OpenRecordFile("USERS.BBS", 4);
  EXPECT_EQ(users->Read(1), "BBBB");
  // The file opened well enough, so the refusal of that first open, 13, comes up at the write that
  // needed it.
  EXPECT_EQ(EndingOf([&] { users->Write(0, "xxxx"); }), "Runtime error 13 at write USERS.BBS");
  EXPECT_EQ(Get("work/USERS.BBS"), "AAAABBBB");

  // An injected fault during the records' life.
  files_->set_fault_hook(
      [](FileOp op, const std::string&) { return op == FileOp::kRead ? EIO : 0; });
  EXPECT_EQ(EndingOf([&] { users->Read(0); }), "Runtime error 5 at read USERS.BBS");
  EXPECT_EQ(EndingOf([&] { users->ReadBytes(0, 1); }), "Runtime error 5 at read USERS.BBS");
  std::string block;
  EXPECT_EQ(EndingOf([&] { users->ReadBytesInto(0, 1, block); }),
            "Runtime error 5 at read USERS.BBS");
  char memory[1];
  EXPECT_EQ(EndingOf([&] { users->ReadBytesTo(0, 1, memory); }),
            "Runtime error 5 at read USERS.BBS");
}

TEST_F(FileLayerTest, AnAppendLandsWhereTheEndIsAtTheWriteAndIsTakenBackOnlyWhileLast) {
  Put("cdrive/RA/USERS.BBS", "AAAABBBB");
  std::unique_ptr<RecordFile> users = files_->OpenRecordFile("C:\\RA\\USERS.BBS", 4);
  auto board_appends = [&](const std::string& bytes) {
    // The temporary stream is destroyed at the end of the statement, so the bytes are in the file
    // before the next line of the test runs.
    std::ofstream(root_ + "/cdrive/RA/USERS.BBS", std::ios::binary | std::ios::app) << bytes;
  };
  // Another program appended after the size was last taken.
  EXPECT_EQ(users->SizeInBytes(), 8);
  board_appends("XXXX");
  // The size taken above was 8, but the end has moved to 12. An append placed at the remembered
  // size would have overwritten "XXXX".
  EXPECT_EQ(users->Append("cccc"), 12);
  EXPECT_EQ(Get("cdrive/RA/USERS.BBS"), "AAAABBBBXXXXcccc");
  // The descriptor appends for that write only: a record write still goes
  // in place.
  users->Write(0, "aaaa");
  EXPECT_EQ(Get("cdrive/RA/USERS.BBS"), "aaaaBBBBXXXXcccc");
  // The file ends at 12 + 4 = 16, where the append left it, so nobody's bytes come after and it
  // may be cut.
  EXPECT_TRUE(users->TakeBackAppend(12, 4));
  EXPECT_EQ(Get("cdrive/RA/USERS.BBS"), "aaaaBBBBXXXX");
  // A record the other program appended after it keeps it there.
  EXPECT_EQ(users->Append("dddd"), 12);
  board_appends("YYYY");
  // The end is now 20 and not 16: cutting to 12 would throw away "YYYY" with "dddd", and cutting
  // out the middle would move the other program's record.
  EXPECT_FALSE(users->TakeBackAppend(12, 4));
  EXPECT_EQ(Get("cdrive/RA/USERS.BBS"), "aaaaBBBBXXXXddddYYYY");

  // Each asks the write step once; a failure writes nothing.
  FailAt(FileOp::kWrite, ENOSPC);
  EXPECT_EQ(EndingOf([&] { users->Append("eeee"); }),
            "Runtime error 28 at write C:\\RA\\USERS.BBS");
  // The range 16 to 20 is really the last one, so without the fault the cut would have been made.
  EXPECT_EQ(EndingOf([&] { users->TakeBackAppend(16, 4); }),
            "Runtime error 28 at write C:\\RA\\USERS.BBS");
  EXPECT_EQ(asked_.size(), 2u);
  EXPECT_EQ(Get("cdrive/RA/USERS.BBS"), "aaaaBBBBXXXXddddYYYY");
  files_->set_fault_hook({});
  std::unique_ptr<RecordFile> shown = files_->OpenForReading("C:\\RA\\USERS.BBS", 4);
  // A file opened for reading refuses an append as it refuses a record write, with EBADF at write.
  EXPECT_EQ(EndingOf([&] { shown->Append("eeee"); }),
            "Runtime error " + std::to_string(EBADF) + " at write C:\\RA\\USERS.BBS");
}

// The two calls that frame a write extending a file: room is taken before it, and the file is cut
// back when it has to be undone. Neither may disturb what is there.
TEST_F(FileLayerTest, RoomIsTakenWithoutChangingAByteAndACutBackWantsTheSizeExpected) {
  Put("cdrive/RA/LASTREAD.BBS", "AAAABBBB");
  std::vector<FileOp> asked;
  files_->set_fault_hook([&](FileOp op, const std::string&) {
    asked.push_back(op);
    return 0;
  });
  files_->ReserveRoom("C:\\RA\\LASTREAD.BBS", 4096);
  files_->ReserveRoom("C:\\RA\\LASTREAD.BBS", 2);  // within the file: nothing to take
  // Taking room up to 4096 must leave the size at 8, or a reader would find empty records at the
  // end. The second call has nothing to take and still goes through the same three steps.
  EXPECT_EQ(Get("cdrive/RA/LASTREAD.BBS"), "AAAABBBB");
  EXPECT_EQ(asked, (std::vector<FileOp>{FileOp::kOpen, FileOp::kWrite, FileOp::kClose,
                                        FileOp::kOpen, FileOp::kWrite, FileOp::kClose}));
  struct Case {
    const char* what;
    // A cut needs the file to be exactly `expected_size` long and `size` to be below that. With 4
    // and 6 the file of 8 has 2 bytes nobody accounted for; with 8 and 8 there is nothing to cut,
    // so the answer is false.
    int64_t size, expected_size;
    bool cut;
    std::string after;
  };
  const Case cases[] = {
      {"the size expected", 4, 8, true, "AAAA"},
      {"longer than expected: something came after", 4, 6, false, "AAAABBBB"},
      {"no shorter", 8, 8, false, "AAAABBBB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put("cdrive/RA/LASTREAD.BBS", "AAAABBBB");
    EXPECT_EQ(files_->CutBack("C:\\RA\\LASTREAD.BBS", c.size, c.expected_size), c.cut);
    EXPECT_EQ(Get("cdrive/RA/LASTREAD.BBS"), c.after);
  }
  Put("cdrive/RA/LASTREAD.BBS", "AAAABBBB");
  FailAt(FileOp::kWrite, EIO);
  EXPECT_EQ(EndingOf([&] { files_->ReserveRoom("C:\\RA\\LASTREAD.BBS", 4096); }),
            "Runtime error 5 at write C:\\RA\\LASTREAD.BBS");
  EXPECT_EQ(EndingOf([&] { files_->CutBack("C:\\RA\\LASTREAD.BBS", 4, 8); }),
            "Runtime error 5 at write C:\\RA\\LASTREAD.BBS");
  EXPECT_EQ(Get("cdrive/RA/LASTREAD.BBS"), "AAAABBBB");
  files_->set_fault_hook({});
  EXPECT_EQ(EndingOf([&] { files_->ReserveRoom("C:\\RA\\MISSING.BBS", 4096); }),
            "Runtime error 2 at open C:\\RA\\MISSING.BBS");
}

// The limit is lowered in a child because it holds for the whole process, and a lowered hard limit
// can be raised again only with privilege; the tests after this one would run under it.
TEST_F(FileLayerTest, AFileSizeLimitRefusesTheRoomAndTheAppendBeforeAByteIsWritten) {
  // In a child under a limit of 50 bytes, SIGXFSZ ignored as the programs
  // do: each step's report comes back as its exit code's bit.
  Put("cdrive/RA/USERS.BBS", std::string(40, 'A'));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default this signal kills the process at the first write past the limit. Ignored, it
    // leaves the write to fail with EFBIG, error 27, which the layer can report.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit;
    limit.rlim_cur = limit.rlim_max = 50;
    // 100 cannot be mistaken for a result, as the four bits make 15 at most. _exit leaves at once,
    // without the parent's exit handlers or its buffered output being run a second time.
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(100);
    const std::string too_large = "Runtime error 27 at write C:\\RA\\USERS.BBS";
    int passed = 0;
    // Stands in for EndingOf, which would record a test failure in the child, where nobody sees
    // it. An empty string means the action went through.
    auto report = [](auto action) {
      try {
        action();
      } catch (const ProgramEnding& ending) {
        return ending.report();
      }
      return std::string();
    };
    // The limit itself is allowed: an end of 51 is refused and one of 50 is not. The appends meet
    // the same edge from the file's size, 40 + 11 = 51 and 40 + 10 = 50.
    if (report([&] { files_->ReserveRoom("C:\\RA\\USERS.BBS", 51); }) == too_large) passed |= 1;
    if (report([&] { files_->ReserveRoom("C:\\RA\\USERS.BBS", 50); }).empty()) passed |= 2;
    std::unique_ptr<RecordFile> users = files_->OpenRecordFile("C:\\RA\\USERS.BBS", 10);
    if (report([&] { users->Append(std::string(11, 'B')); }) == too_large) passed |= 4;
    if (report([&] { users->Append(std::string(10, 'B')); }).empty()) passed |= 8;
    _exit(passed);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // 1 + 2 + 4 + 8: each of the four steps gave what was wanted. A missing bit names the step that
  // did not.
  EXPECT_EQ(WEXITSTATUS(status), 15);
  // The refused append left none of its 11 bytes, not even the 10 that would have fitted; the B's
  // here are those of the second one.
  EXPECT_EQ(Get("cdrive/RA/USERS.BBS"), std::string(40, 'A') + std::string(10, 'B'));
}

TEST_F(FileLayerTest, RecordFileOnAReadOnlyHostFile) {
  // Refused as DOS refuses a read-only file, whoever runs the program (root
  // may write to any file).
  Put("work/USERS.BBS", "AAAA");
  chmod((root_ + "/work/USERS.BBS").c_str(), 0444);
  std::unique_ptr<RecordFile> users = files_->OpenRecordFile("USERS.BBS", 4);
  EXPECT_EQ(users->Read(0), "AAAA");
  // One descriptor, opened for reading: the layer does not rely on the host to refuse writing,
  // since for root it would not.
  EXPECT_EQ(testing::OpenModesOf(root_ + "/work/USERS.BBS"), std::vector<int>{O_RDONLY});
  // The refusal waits for the first write and is reported there with DOS's error 5, so a read-only
  // user file can still be shown.
  EXPECT_EQ(EndingOf([&] { users->Write(0, "xxxx"); }),
            "Runtime error " + std::to_string(kErrorAccessDenied) + " at write USERS.BBS");
  EXPECT_EQ(Get("work/USERS.BBS"), "AAAA");
}

// Differs from the fallback above in that writing is not even tried at the open: kOpen is asked
// once, and a write fails with EBADF.
TEST_F(FileLayerTest, AFileOpenedForReadingIsNeverOpenForWriting) {
  Put("work/NOTES.TXT", "AAAABBBB");
  chmod((root_ + "/work/NOTES.TXT").c_str(), 0444);
  std::vector<FileOp> asked;
  files_->set_fault_hook([&](FileOp op, const std::string&) {
    asked.push_back(op);
    return 0;
  });
  std::unique_ptr<RecordFile> notes = files_->OpenForReading("notes.txt", 4);
  EXPECT_EQ(testing::OpenModesOf(root_ + "/work/NOTES.TXT"), std::vector<int>{O_RDONLY});
  EXPECT_EQ(notes->Read(1), "BBBB");
  EXPECT_EQ(EndingOf([&] { notes->Write(0, "xxxx"); }),
            "Runtime error " + std::to_string(EBADF) + " at write notes.txt");
  // The refused write adds no step: it is turned down before the hook is asked for a lock or a
  // write.
  EXPECT_EQ(asked, (std::vector<FileOp>{FileOp::kOpen, FileOp::kRead}));
  notes.reset();
  EXPECT_EQ(Get("work/NOTES.TXT"), "AAAABBBB");
  EXPECT_TRUE(testing::OpenModesOf(root_ + "/work/NOTES.TXT").empty());
}

// Each case changes what stands at the name while the file is held, then compares the look
// (AtItsName) with the follow (FollowName). The device and inode decide, not the contents: bytes
// written in place leave the file still named, and a copy renamed over it counts as replaced.
TEST_F(FileLayerTest, AHeldFileKnowsWhetherItsNameStillNamesItAndFollowsIt) {
  const std::string path = root_ + "/cdrive/RA/Users.bbs";
  // What another program may do to the name while the file is held.
  struct Case {
    const char* what;
    std::function<void()> change;
    HeldFile at_its_name;
    std::string read_after_follow;  // record 1 of the file held then
  };
  const Case cases[] = {
      {"left alone", [] {}, HeldFile::kStillNamed, "BBBB"},
      {"written in place", [&] { Put("cdrive/RA/Users.bbs", "AAAAbbbb"); }, HeldFile::kStillNamed,
       "bbbb"},
      {"a copy renamed over it (cp, then mv)",
       [&] {
         Put("cdrive/RA/Users.bbs.new", "AAAAcccc");
         std::filesystem::rename(path + ".new", path);
       },
       HeldFile::kReplaced, "cccc"},
      {"a copy renamed over it in other letters",
       [&] {
         Put("cdrive/RA/USERS.NEW", "AAAAdddd");
         std::filesystem::remove(path);
         // The new file is spelled "USERS.BBS" where the old one was "Users.bbs", so the name has
         // to be matched against the folder anew; the host path found at the open no longer
         // exists.
         std::filesystem::rename(root_ + "/cdrive/RA/USERS.NEW", root_ + "/cdrive/RA/USERS.BBS");
       },
       HeldFile::kReplaced, "dddd"},
      {"erased", [&] { std::filesystem::remove(path); }, HeldFile::kGone, "BBBB"},
      {"renamed away", [&] { std::filesystem::rename(path, path + ".old"); }, HeldFile::kGone,
       "BBBB"},
      {"a folder in its place",
       [&] {
         std::filesystem::remove(path);
         std::filesystem::create_directory(path);
       },
       HeldFile::kGone, "BBBB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(root_ + "/cdrive/RA");
    std::filesystem::create_directories(root_ + "/cdrive/RA");
    Put("cdrive/RA/Users.bbs", "AAAABBBB");
    std::unique_ptr<RecordFile> users = files_->OpenRecordFile("C:\\RA\\USERS.BBS", 4);
    c.change();
    EXPECT_EQ(users->AtItsName(), c.at_its_name);
    std::vector<FileOp> asked;
    files_->set_fault_hook([&](FileOp op, const std::string&) {
      asked.push_back(op);
      return 0;
    });
    EXPECT_EQ(users->FollowName(), c.at_its_name);
    files_->set_fault_hook(nullptr);
    EXPECT_EQ(asked, c.at_its_name == HeldFile::kReplaced ? std::vector<FileOp>{FileOp::kOpen}
                                                          : std::vector<FileOp>{})
        << "only a replaced file is opened";
    // For a file that is gone this reads the old inode, which the descriptor keeps alive after the
    // name has left it. Hence "BBBB" and not an error.
    EXPECT_EQ(users->Read(1), c.read_after_follow);
    if (c.at_its_name == HeldFile::kGone) continue;
    // Followed, the file held is the one at the name: the next look finds it
    // there, and a write reaches it.
    EXPECT_EQ(users->AtItsName(), HeldFile::kStillNamed);
    users->Write(1, "wwww");
    // Read by name through a descriptor of its own, so it shows that the write went into the file
    // the board would open and not into the old one.
    EXPECT_EQ(files_->ReadAt("C:\\RA\\USERS.BBS", 4, 4), "wwww");
  }
}

// Following must reopen the file the way it was first opened. Reopening for writing would go
// unnoticed by the reads, so the descriptor's mode is looked at.
TEST_F(FileLayerTest, AHeldFileOpenedForReadingFollowsItsNameForReadingOnly) {
  Put("work/NOTES.TXT", "AAAABBBB");
  std::unique_ptr<RecordFile> notes = files_->OpenForReading("notes.txt", 4);
  Put("work/NOTES.NEW", "AAAAcccc");
  std::filesystem::rename(root_ + "/work/NOTES.NEW", root_ + "/work/NOTES.TXT");
  EXPECT_EQ(notes->FollowName(), HeldFile::kReplaced);
  EXPECT_EQ(notes->Read(1), "cccc");
  EXPECT_EQ(testing::OpenModesOf(root_ + "/work/NOTES.TXT"), std::vector<int>{O_RDONLY});
  EXPECT_EQ(EndingOf([&] { notes->Write(0, "xxxx"); }),
            "Runtime error " + std::to_string(EBADF) + " at write notes.txt");
  EXPECT_EQ(Get("work/NOTES.TXT"), "AAAAcccc");
}

// The place is the size divided by 4, rounded down: 6 bytes give record 1 at offset 4, so the new
// record covers the stray "BB" instead of landing out of step after it.
TEST_F(FileLayerTest, AppendRecordWritesAfterTheLastWholeRecord) {
  struct Case {
    const char* what;
    std::string before;
    int64_t number;
    std::string after;
  };
  const Case cases[] = {
      {"empty", "", 0, "nnnn"},
      {"whole records", "AAAABBBB", 2, "AAAABBBBnnnn"},
      {"a partial record at its end", "AAAABB", 1, "AAAAnnnn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put("work/MAIN.MNU", c.before);
    EXPECT_EQ(files_->AppendRecord("main.mnu", 4, "nnnn"), c.number);
    EXPECT_EQ(Get("work/MAIN.MNU"), c.after);
  }
  EXPECT_EQ(EndingOf([&] { files_->AppendRecord("GONE.MNU", 4, "nnnn"); }),
            "Runtime error 2 at open GONE.MNU");
}

// Programs started while the user file is open must not inherit its descriptor. The layer does not
// give out the number, so it is found by the path that /proc/self/fd shows for it.
TEST_F(FileLayerTest, RecordFileDescriptorIsClosedOnExec) {
  Put("work/USERS.BBS", "AAAA");
  std::unique_ptr<RecordFile> users = files_->OpenRecordFile("USERS.BBS", 4);
  std::string target = root_ + "/work/USERS.BBS";
  bool found = false;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    // Entries may vanish or be unreadable while the folder is walked; with the error code these
    // give an empty path, which does not match, instead of an exception.
    if (std::filesystem::read_symlink(entry.path(), error).string() != target) continue;
    int fd = std::stoi(entry.path().filename().string());
    EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
    found = true;
  }
  // Without this the test would pass with nothing checked if no entry matched the path.
  EXPECT_TRUE(found);
  users.reset();
}

TEST(DosTextTest, LinesEndsCutsAndCtrlZ) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  // In "one\r\r\ntwo" the first CR ends "one" by itself and the CR LF after it ends an empty line.
  // A Ctrl-Z right after a line end adds no empty line, but text before it still counts as a line.
  // The literal with "after" is split because the hex escape would otherwise swallow the letters
  // "af". The last text holds a zero byte, so its length of 5 is given.
  const Case cases[] = {
      {"", {}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\ntwo\rthree", {"one", "two", "three"}},  // the last line has no end
      {"one\r\n\r\n", {"one", ""}},
      {"one\r\r\ntwo", {"one", "", "two"}},
      {"one\r\n\x1a"
       "after\r\n",
       {"one"}},
      {"one\x1atwo", {"one"}},
      {"\x1a", {}},
      {std::string(300, 'x') + "\r\nnext", {std::string(255, 'x'), "next"}},
      {std::string(255, 'y'), {std::string(255, 'y')}},
      {std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitDosLines(c.text), c.lines) << c.text;
  }
  EXPECT_THAT(SplitDosLines("1\r\n2\r\n3\r\n", 2), ElementsAre("1", "2"));
  // The characters cut from a long line are dropped: "45" does not turn up as a line of its own.
  EXPECT_THAT(SplitDosLines("12345\r\n6", 0, 3), ElementsAre("123", "6"));
  EXPECT_EQ(JoinDosLines({"one", "", "two"}), "one\r\n\r\ntwo\r\n");
  EXPECT_EQ(JoinDosLines({}), "");
}

// The last line has 260 characters, no line end and a Ctrl-Z behind it: it is kept, cut to 255,
// and the junk after the Ctrl-Z is not read as text.
TEST_F(FileLayerTest, ReadTextLinesReadsTheFile) {
  Put("work/DORINFO1.DEF", "BOARD\r\nJOHN\nSMITH\r\n" + std::string(260, 'z') + "\x1a junk");
  EXPECT_THAT(files_->ReadTextLines("dorinfo1.def"),
              ElementsAre("BOARD", "JOHN", "SMITH", std::string(255, 'z')));
  EXPECT_THAT(files_->ReadTextLines("DORINFO1.DEF", 2), ElementsAre("BOARD", "JOHN"));
}

// A file read as text may be of any size: the reader holds one block and the
// lines wanted, never the file, and never more of a line than it keeps.
TEST_F(FileLayerTest, TextOfAGigabyteFileTakesLittleMemory) {
  struct Case {
    const char* what;
    std::string head;
    std::function<bool(FileLayer&)> read;
  };
  // The rest of the file reads as zero bytes with no line end among them. So "NAME" is followed by
  // 35 - 4 = 31 zero bytes in the line kept, and in the last case the zeros after "TWO" form one
  // third line nearly a gigabyte long.
  const Case cases[] = {
      {"the first lines wanted", "BOARD\r\nJOHN\r\n",
       [](FileLayer& f) {
         return f.ReadTextLines("TEXT.DAT", 2) == std::vector<std::string>{"BOARD", "JOHN"};
       }},
      {"one line of a gigabyte, cut", "NAME",
       [](FileLayer& f) {
         return f.ReadTextLines("TEXT.DAT", 0, 35) ==
                std::vector<std::string>{"NAME" + std::string(31, '\0')};
       }},
      {"every line, read to the end", "ONE\r\nTWO\r\n",
       [](FileLayer& f) {
         int64_t count = 0;
         // The answer is true on each call, so the reader has to go on to the end of the file.
         f.ForEachTextLine("TEXT.DAT", 255, [&](const std::string&) { return ++count > 0; });
         return count == 3;
       }},
  };
  for (const Case& c : cases) {
    testing::SparseFile file(root_ + "/work/TEXT.DAT", c.head, testing::kOneGigabyte);
    testing::MemoryProbe probe = testing::MeasurePeakMemory([&] { return c.read(*files_); });
    EXPECT_TRUE(probe.right) << c.what;
    EXPECT_GE(probe.peak_growth_kb, 0) << c.what;
    // 4 MB leaves room for the 64 KB block and the allocator's habits, but not for the file, which
    // is 256 times that size.
    EXPECT_LT(probe.peak_growth_kb, 4096) << c.what;
  }
}

// The second line is handed over before the answer is false, so two lines are seen and "three" is
// not. The limit of 2 characters applies to each.
TEST_F(FileLayerTest, ForEachTextLineStopsWhenAsked) {
  Put("work/KAV-LOCK.DAT", "one\r\ntwo\r\nthree\r\n");
  std::vector<std::string> seen;
  files_->ForEachTextLine("kav-lock.dat", 2, [&](const std::string& line) {
    seen.push_back(line);
    return seen.size() < 2;
  });
  EXPECT_THAT(seen, ElementsAre("on", "tw"));
}

// Ten bytes in blocks of 3 make three full blocks and one of a single byte. The block for which
// the answer is false has still been handed over.
TEST_F(FileLayerTest, ReadBlocksHandsOverFullBlocksUntilTold) {
  Put("work/USERON.BBS", "aaabbbcccd");
  std::vector<std::string> blocks;
  files_->ReadBlocks("USERON.BBS", 3, [&](std::string_view block) {
    blocks.emplace_back(block);
    return true;
  });
  EXPECT_THAT(blocks, ElementsAre("aaa", "bbb", "ccc", "d"));
  blocks.clear();
  files_->ReadBlocks("USERON.BBS", 3, [&](std::string_view block) {
    blocks.emplace_back(block);
    return false;
  });
  EXPECT_THAT(blocks, ElementsAre("aaa"));
  Put("work/EMPTY.BBS", "");
  files_->ReadBlocks("EMPTY.BBS", 3, [&](std::string_view) {
    ADD_FAILURE() << "an empty file has no block";
    return false;
  });
}

TEST_F(FileLayerTest, FindFilesListsMatchingOrdinaryFiles) {
  Put("cdrive/RA/Menus/MAIN.MNU", "");
  Put("cdrive/RA/Menus/logon.mnu", "");
  Put("cdrive/RA/Menus/Files.Mnu", "");
  Put("cdrive/RA/Menus/MAIN.TXT", "");
  Put("cdrive/RA/Menus/README", "");
  Put("cdrive/RA/Menus/caf\xC3\xA9.mnu", "");       // é, byte 82 in CP437
  Put("cdrive/RA/Menus/euro\xE2\x82\xAC.mnu", "");  // € has no CP437 form
  // The folder's name matches *.MNU, so it is left out for its kind and not for its name.
  std::filesystem::create_directories(root_ + "/cdrive/RA/Menus/SUB.MNU");

  // Sorted by bytes, "Files.Mnu" and "MAIN.MNU" would come before the names in small letters; the
  // order here ignores case while each name keeps its own spelling.
  EXPECT_THAT(files_->FindFiles("C:\\RA\\MENUS\\*.MNU"),
              ElementsAre("caf\x82.mnu", "Files.Mnu", "logon.mnu", "MAIN.MNU"));
  // Each "?" takes exactly one character here: "Files" and "logon" have five, while "MAIN" with
  // four is left out.
  EXPECT_THAT(files_->FindFiles("c:/ra/menus/?????.mnu"), ElementsAre("Files.Mnu", "logon.mnu"));
  EXPECT_THAT(files_->FindFiles("C:\\RA\\MENUS\\MAIN.*"), ElementsAre("MAIN.MNU", "MAIN.TXT"));
  EXPECT_THAT(
      files_->FindFiles("C:\\RA\\MENUS\\*.*"),
      ElementsAre("caf\x82.mnu", "Files.Mnu", "logon.mnu", "MAIN.MNU", "MAIN.TXT", "README"));
  // Three ways to find nothing without an error: no last part to match, a folder that does not
  // exist, and a folder whose only matches lie in a folder below it.
  EXPECT_THAT(files_->FindFiles("C:\\RA\\MENUS\\"), IsEmpty());
  EXPECT_THAT(files_->FindFiles("C:\\RA\\NOWHERE\\*.MNU"), IsEmpty());
  EXPECT_THAT(files_->FindFiles("C:\\RA\\*.MNU"), IsEmpty());

  Put("work/Local.Mnu", "");
  EXPECT_THAT(files_->FindFiles("*.MNU"), ElementsAre("Local.Mnu"));
  Put("cdrive/Top.Mnu", "");
  // A pattern directly after the drive letter is looked for in the folder mapped to the drive, not
  // in the working directory.
  EXPECT_THAT(files_->FindFiles("C:*.mnu"), ElementsAre("Top.Mnu"));
}

// Names go to the host in UTF-8 and come back in CP437, so the same marker is checked in both
// forms: Listing shows the host's bytes, FindFiles the board's.
TEST_F(FileLayerTest, ACp437MarkerNameIsStoredInUtf8) {
  const std::string marker = "\xFE\xFA\xFE\xFA\xFE\xFA\xFE\xFA.\xFE\xFA\xFE";
  const std::string pair = "\xE2\x96\xA0\xC2\xB7";  // ■·
  // The eight bytes before the dot are the pair four times; after it come the pair once and its
  // first character again.
  const std::string on_disk = pair + pair + pair + pair + "." + pair + "\xE2\x96\xA0";
  files_->CreateIfMissing(marker);
  EXPECT_THAT(Listing("work"), ElementsAre(on_disk));
  EXPECT_TRUE(files_->Exists(marker));
  EXPECT_THAT(files_->FindFiles("*"), ElementsAre(marker));

  // The redraw marker sits beside it; its letters still match in any case.
  const std::string redraw = "kaved\xFA\xFE\xFA.\xFE\xFA\xFE";
  files_->CreateIfMissing(redraw);
  // Only the letters "kaved" have another case, so the bytes outside ASCII have to be the same on
  // both sides for the name to match.
  EXPECT_TRUE(files_->Exists("KAVED\xFA\xFE\xFA.\xFE\xFA\xFE"));
  EXPECT_TRUE(files_->EraseIfExists(marker));
  EXPECT_THAT(Listing("work"), ElementsAre("kaved" + std::string("\xC2\xB7\xE2\x96\xA0\xC2\xB7") +
                                           "." + pair + "\xE2\x96\xA0"));
}

}  // namespace
}  // namespace kav
