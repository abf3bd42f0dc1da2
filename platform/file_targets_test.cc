// What stands at a name the file layer writes: a link, a FIFO, a device, a
// folder, a read-only file, two files whose names differ only in case. Each
// case compares the bytes and the kind of everything at the names before
// and after; the device cases use a null device of their own as root (the
// host's /dev/null, which a user cannot replace, otherwise).
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/ending.h"
#include "platform/file_layer.h"
#include "testing/map_environment.h"

namespace kav {
namespace {

using ::testing::ElementsAre;

// <root>/work is the working directory, <root>/cdrive drive C.
class FileTargetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the generated name over the X characters, so the pattern has to be a writable
    // array and not a pointer to a literal.
    char pattern[] = "/tmp/kav-targets-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    std::filesystem::create_directories(root_ + "/work");
    std::filesystem::create_directories(root_ + "/cdrive");
    // Puts drive C at the cdrive folder, so that a name such as C:\RA\NEW.BBS resolves inside the
    // temporary root and is removed with it.
    env_.values["KAVEDIT_DRIVE_C"] = root_ + "/cdrive";
    files_ = std::make_unique<FileLayer>(root_ + "/work", env_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

 public:
  // The helpers from here on are public because the tables' lambdas call them through a plain
  // FileTargetsTest reference, which protected access would not allow from the classes TEST_F
  // derives.
  std::string At(const std::string& name) const { return root_ + "/work/" + name; }
  // Goes past the file layer: the spelling is taken exactly as given, an existing file is
  // truncated and a link would be followed. The temporary stream closes at the end of the
  // statement, so the bytes are in the file on return. A failed open is not reported.
  void Put(const std::string& name, const std::string& bytes) {
    std::ofstream(At(name), std::ios::binary) << bytes;
  }
  // Follows a link, and gives "" for a file that cannot be opened, so an empty result does not
  // tell a missing file from an empty one. Listing and KindAt settle that.
  std::string Get(const std::string& name) const {
    std::ifstream in(At(name), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root_ + "/work"))
      names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order; sorting lets listings be compared as vectors. The
    // order is by byte, capitals before small letters.
    std::sort(names.begin(), names.end());
    return names;
  }
  // The kind of what stands at the name itself (a link is not followed).
  mode_t KindAt(const std::string& name) const {
    struct stat info;
    // 0 stands for nothing at the name, since no file type has that value. A link gives S_IFLNK
    // whatever it points to, even when its target is missing.
    return lstat(At(name).c_str(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
  }
  // A character device at the name: a null device of its own as root, else
  // a link to the host's (which a user can neither replace nor remove).
  void PutNullDevice(const std::string& name) {
    // Making a device node takes root's rights. The kind at the name therefore depends on who runs
    // the test, S_IFCHR or S_IFLNK, and the tests compare the kind before and after instead of
    // expecting a fixed one.
    if (geteuid() == 0) {
      ASSERT_EQ(mknod(At(name).c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    } else {
      ASSERT_EQ(symlink("/dev/null", At(name).c_str()), 0);
    }
  }

  std::string root_;
  testing::MapEnvironment env_;
  // Declared after env_, which its constructor is given, so that it is destroyed first.
  std::unique_ptr<FileLayer> files_;
};

// Runs the action and turns a ProgramEnding into its report. The exit code is written only when
// there is an ending, so callers start theirs at 0. Other exceptions pass through and fail the
// test.
template <typename Action>
std::string EndingOf(Action action, int* exit_code = nullptr) {
  try {
    action();
  } catch (const ProgramEnding& ending) {
    if (exit_code != nullptr) *exit_code = ending.exit_code();
    return ending.report();
  }
  return "(no ending)";
}

void WriteNew(ReplaceSink& sink) { sink.Write("new"); }

// Runs each kind of target against each way of replacing a whole file. All pairs must end with
// access denied and leave the folder as it was.
TEST_F(FileTargetsTest, AWholeFileReplaceReplacesOnlyARegularFile) {
  struct Target {
    const char* what;
    std::function<void(FileTargetsTest&)> put;
  };
  const Target targets[] = {
      {"a link to a file",
       [](FileTargetsTest& t) { ASSERT_EQ(symlink("PRECIOUS", t.At("KAV-EDIT.CFG").c_str()), 0); }},
      {"a link to nothing",
       [](FileTargetsTest& t) { ASSERT_EQ(symlink("NOWHERE", t.At("KAV-EDIT.CFG").c_str()), 0); }},
      {"a FIFO",
       [](FileTargetsTest& t) { ASSERT_EQ(mkfifo(t.At("KAV-EDIT.CFG").c_str(), 0644), 0); }},
      {"a character device", [](FileTargetsTest& t) { t.PutNullDevice("KAV-EDIT.CFG"); }},
      {"a folder",
       [](FileTargetsTest& t) { std::filesystem::create_directory(t.At("KAV-EDIT.CFG")); }},
  };
  struct Replace {
    const char* what;
    std::function<void(FileLayer&)> run;
    std::string report;
  };
  // The small letters have to find the KAV-EDIT.CFG standing there, while the report keeps the
  // caller's spelling. The rewrite, which also gives its callback the old file as a source, is
  // refused at open; the other two at create.
  const Replace replaces[] = {
      {"ReplaceWhole", [](FileLayer& f) { f.ReplaceWhole("kav-edit.cfg", "new"); },
       "Runtime error 5 at create kav-edit.cfg"},
      {"ReplaceStreamed", [](FileLayer& f) { f.ReplaceStreamed("kav-edit.cfg", WriteNew); },
       "Runtime error 5 at create kav-edit.cfg"},
      {"RewriteUnderLock",
       [](FileLayer& f) {
         f.RewriteUnderLock("kav-edit.cfg", "KAVEDIT$.",
                            [](LockedSource&, ReplaceSink& sink) { sink.Write("new"); });
       },
       "Runtime error 5 at open kav-edit.cfg"},
  };
  for (const Target& target : targets) {
    for (const Replace& replace : replaces) {
      SCOPED_TRACE(std::string(target.what) + ", " + replace.what);
      // Every pair starts from a fresh folder. remove_all takes away a link itself and does not
      // follow it, so the host's null device is left alone.
      std::filesystem::remove_all(root_ + "/work");
      std::filesystem::create_directory(root_ + "/work");
      // Put there for all targets, though only the first links to it, so that the checks below are
      // the same for each.
      Put("PRECIOUS", "the link's target");
      target.put(*this);
      const mode_t kind = KindAt("KAV-EDIT.CFG");
      const std::vector<std::string> before = Listing();
      int code = 0;
      EXPECT_EQ(EndingOf([&] { replace.run(*files_); }, &code), replace.report);
      EXPECT_EQ(code, kErrorAccessDenied);
      // A new file renamed over a link would show here as S_IFLNK turned into S_IFREG, even with
      // the link's target untouched.
      EXPECT_EQ(KindAt("KAV-EDIT.CFG"), kind);
      EXPECT_EQ(Get("PRECIOUS"), "the link's target");
      EXPECT_EQ(Listing(), before) << "no temporary left, no link's target made";
    }
  }
}

// Unlike the whole-file replaces, an output may go to a FIFO or a device, directly or through a
// link. Links to a regular file or to nothing, and folders, are still refused.
TEST_F(FileTargetsTest, AnOutputGoesIntoAFifoOrADeviceAndReplacesOnlyAFileOfItsOwn) {
  struct Case {
    const char* what;
    std::function<void(FileTargetsTest&)> put;
    bool written;  // refused otherwise
    bool through;  // the bytes went into a FIFO (read back) or a device
  };
  const Case cases[] = {
      {"nothing", [](FileTargetsTest&) {}, true, false},
      {"a file",
       [](FileTargetsTest& t) {
         t.Put("OUT.JSON", "old");
         // A mode other than the 0600 asked for below, so that the check can tell a kept mode from
         // a new one. Set with chmod because the umask does not apply to it.
         ASSERT_EQ(chmod(t.At("OUT.JSON").c_str(), 0640), 0);
       },
       true, false},
      {"a FIFO", [](FileTargetsTest& t) { ASSERT_EQ(mkfifo(t.At("OUT.JSON").c_str(), 0600), 0); },
       true, true},
      {"a link to a FIFO",
       [](FileTargetsTest& t) {
         // The link's target is relative, so it is looked up in the link's own folder, work.
         ASSERT_EQ(mkfifo(t.At("PIPE").c_str(), 0600), 0);
         ASSERT_EQ(symlink("PIPE", t.At("OUT.JSON").c_str()), 0);
       },
       true, true},
      {"a character device", [](FileTargetsTest& t) { t.PutNullDevice("OUT.JSON"); }, true, true},
      {"a link to the host's null device",
       [](FileTargetsTest& t) { ASSERT_EQ(symlink("/dev/null", t.At("OUT.JSON").c_str()), 0); },
       true, true},
      {"a link to a file",
       [](FileTargetsTest& t) {
         t.Put("PRECIOUS", "the link's target");
         ASSERT_EQ(chmod(t.At("PRECIOUS").c_str(), 0644), 0);
         ASSERT_EQ(symlink("PRECIOUS", t.At("OUT.JSON").c_str()), 0);
       },
       false, false},
      {"a link to nothing",
       [](FileTargetsTest& t) { ASSERT_EQ(symlink("NOWHERE", t.At("OUT.JSON").c_str()), 0); },
       false, false},
      {"a folder", [](FileTargetsTest& t) { std::filesystem::create_directory(t.At("OUT.JSON")); },
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(root_ + "/work");
    std::filesystem::create_directory(root_ + "/work");
    c.put(*this);
    const mode_t kind = KindAt("OUT.JSON");
    const std::vector<std::string> before = Listing();
    // A reader on the FIFO first, so that the writer's open does not wait.
    int reader = -1;
    struct stat named;
    // stat follows links, so the link to a FIFO gets a reader too, where KindAt would only say
    // S_IFLNK. Devices need none and leave reader at -1.
    if (c.through && stat(At("OUT.JSON").c_str(), &named) == 0 && S_ISFIFO(named.st_mode)) {
      // O_NONBLOCK lets this open return at once although no writer is there yet. The descriptor
      // stays open over the write, so the bytes wait in the FIFO to be read back.
      reader = open(At("OUT.JSON").c_str(), O_RDONLY | O_NONBLOCK);
      ASSERT_GE(reader, 0);
    }
    const std::string report = EndingOf([&] {
      files_->WriteOutputFile(
          "Out.Json", [](ReplaceSink& sink) { sink.Write("{\"users\": []}\n"); },
          NewFile::kOwnerOnly);
    });
    if (!c.written) {
      EXPECT_EQ(report, "Runtime error 5 at create Out.Json");
      EXPECT_EQ(KindAt("OUT.JSON"), kind);
      EXPECT_EQ(Listing(), before);
      // PRECIOUS exists only in the case of a link to a file; the link to nothing has the same
      // kind but no target to compare.
      if (kind == S_IFLNK && std::filesystem::exists(At("PRECIOUS"))) {
        EXPECT_EQ(Get("PRECIOUS"), "the link's target");
        struct stat info;
        ASSERT_EQ(stat(At("PRECIOUS").c_str(), &info), 0);
        // The mask drops the file type bits. The target must keep 0644 as well as its bytes: the
        // owner-only request must not reach it through the link.
        EXPECT_EQ(info.st_mode & 07777, 0644u);
      }
      continue;
    }
    EXPECT_EQ(report, "(no ending)");
    // A new file takes the spelling given.
    const std::string written = before.empty() ? "Out.Json" : "OUT.JSON";
    // Only the "nothing" case starts empty and gains one name, Out.Json. In the others the listing
    // stays the same: OUT.JSON keeps its spelling and no temporary is left.
    EXPECT_EQ(Listing(), before.empty() ? std::vector<std::string>{written} : before);
    if (c.through) {
      EXPECT_EQ(KindAt("OUT.JSON"), kind) << "never replaced";
      if (reader >= 0) {
        char buffer[64] = {};
        // The JSON text is 13 characters and a newline, 14 bytes. The buffer is zeroed and larger,
        // so the string made from it ends right after them.
        EXPECT_EQ(read(reader, buffer, sizeof buffer), 14);
        EXPECT_EQ(std::string(buffer), "{\"users\": []}\n");
        close(reader);
      }
    } else {
      EXPECT_EQ(KindAt(written), S_IFREG);
      EXPECT_EQ(Get(written), "{\"users\": []}\n");
      struct stat info;
      ASSERT_EQ(stat(At(written).c_str(), &info), 0);
      // Owner-only counts for a new file, 0600; a file replaced keeps the mode it had, 0640.
      EXPECT_EQ(info.st_mode & 07777, before.empty() ? 0600u : 0640u);
    }
  }
}

// Root passes the system's own permission check when opening a read-only file, so the refusal must
// also come when the tests run as root. None of the three modes has a write bit for anyone.
TEST_F(FileTargetsTest, AFileWithoutAWriteBitIsNotWrittenInPlaceWhoeverRunsTheProgram) {
  struct Case {
    const char* what;
    std::function<void(FileLayer&)> write;
    std::string report;
  };
  // The calls that take a name fail at open. OpenRecordFile itself succeeds on a read-only file,
  // and the refusal comes from the later Write or TryLock, reported as a write.
  const Case cases[] = {
      {"WriteAt", [](FileLayer& f) { f.WriteAt("users.bbs", 0, "xx"); },
       "Runtime error 5 at open users.bbs"},
      {"WriteAtIfUnchanged",
       [](FileLayer& f) {
         // The expected bytes are the ones in the file, so a mismatch cannot be what stops the
         // write.
         std::string found;
         f.WriteAtIfUnchanged("users.bbs", 0, "AAAA", "xxxx", &found);
       },
       "Runtime error 5 at open users.bbs"},
      {"TryLockRange", [](FileLayer& f) { f.TryLockRange("users.bbs", 0, 4); },
       "Runtime error 5 at open users.bbs"},
      {"Append", [](FileLayer& f) { f.Append("users.bbs", "xx"); },
       "Runtime error 5 at open users.bbs"},
      {"a record's Write", [](FileLayer& f) { f.OpenRecordFile("users.bbs", 4)->Write(0, "xxxx"); },
       "Runtime error 5 at write users.bbs"},
      {"a record's TryLock", [](FileLayer& f) { f.OpenRecordFile("users.bbs", 4)->TryLock(1); },
       "Runtime error 5 at write users.bbs"},
  };
  for (const Case& c : cases) {
    for (mode_t mode : {0444, 0555, 0400}) {
      SCOPED_TRACE(::testing::Message() << c.what << ", mode " << std::oct << mode);
      Put("USERS.BBS", "AAAABBBB");
      ASSERT_EQ(chmod(At("USERS.BBS").c_str(), mode), 0);
      int code = 0;
      EXPECT_EQ(EndingOf([&] { c.write(*files_); }, &code), c.report);
      EXPECT_EQ(code, kErrorAccessDenied);
      EXPECT_EQ(Get("USERS.BBS"), "AAAABBBB");
      // The records are still read.
      EXPECT_EQ(files_->OpenRecordFile("USERS.BBS", 4)->Read(1), "BBBB");
      // Gives the write bit back for the next round's Put, whose stream would otherwise fail to
      // open for a user other than root.
      ASSERT_EQ(chmod(At("USERS.BBS").c_str(), 0644), 0);
    }
  }
}

TEST_F(FileTargetsTest, AnAppendFollowsNoLink) {
  Put("PRECIOUS", "the link's target\r\n");
  ASSERT_EQ(symlink("PRECIOUS", At("KAVED.LOG").c_str()), 0);
  int code = 0;
  EXPECT_EQ(EndingOf([&] { files_->Append("KAVED.LOG", "typed by a caller\r\n"); }, &code),
            "Runtime error 5 at open KAVED.LOG");
  EXPECT_EQ(code, kErrorAccessDenied);
  EXPECT_EQ(Get("PRECIOUS"), "the link's target\r\n");
  // Removes the link, not PRECIOUS, to make room for one that points to nothing.
  std::filesystem::remove(At("KAVED.LOG"));
  ASSERT_EQ(symlink("NOWHERE", At("KAVED.LOG").c_str()), 0);
  EXPECT_EQ(EndingOf([&] { files_->Append("KAVED.LOG", "x"); }),
            "Runtime error 5 at open KAVED.LOG");
  // Creating a file through the second link would have made NOWHERE, which would appear here.
  EXPECT_THAT(Listing(), ElementsAre("KAVED.LOG", "PRECIOUS"));
}

// Needs a file system that tells case apart; on another the second Put would overwrite the first
// file. Even a spelling that matches one of the two exactly is refused for writing.
TEST_F(FileTargetsTest, NothingIsWrittenThroughANameThatStandsForTwoFiles) {
  Put("USERS.BBS", "AAAABBBB");
  Put("Users.Bbs", "aaaabbbb");
  struct Case {
    const char* what;
    std::function<void(FileLayer&)> write;
    std::string report;
  };
  const Case cases[] = {
      {"WriteAt", [](FileLayer& f) { f.WriteAt("USERS.BBS", 0, "xx"); },
       "Runtime error 5 at open USERS.BBS"},
      {"WriteAtIfUnchanged",
       [](FileLayer& f) {
         std::string found;
         f.WriteAtIfUnchanged("users.bbs", 0, "AAAA", "xxxx", &found);
       },
       "Runtime error 5 at open users.bbs"},
      {"TryLockRange", [](FileLayer& f) { f.TryLockRange("USERS.BBS", 0, 4); },
       "Runtime error 5 at open USERS.BBS"},
      {"Append", [](FileLayer& f) { f.Append("USERS.BBS", "xx"); },
       "Runtime error 5 at open USERS.BBS"},
      {"ReplaceWhole", [](FileLayer& f) { f.ReplaceWhole("USERS.BBS", "new"); },
       "Runtime error 5 at create USERS.BBS"},
      {"ReplaceStreamed", [](FileLayer& f) { f.ReplaceStreamed("Users.Bbs", WriteNew); },
       "Runtime error 5 at create Users.Bbs"},
      {"RewriteUnderLock",
       [](FileLayer& f) {
         f.RewriteUnderLock("USERS.BBS", "KAVEDIT$.",
                            [](LockedSource&, ReplaceSink& sink) { sink.Write("new"); });
       },
       "Runtime error 5 at open USERS.BBS"},
      {"WriteOutputFile", [](FileLayer& f) { f.WriteOutputFile("USERS.BBS", WriteNew); },
       "Runtime error 5 at create USERS.BBS"},
      {"a record's Write", [](FileLayer& f) { f.OpenRecordFile("USERS.BBS", 4)->Write(0, "xxxx"); },
       "Runtime error 5 at write USERS.BBS"},
      {"a record's TryLock", [](FileLayer& f) { f.OpenRecordFile("users.bbs", 4)->TryLock(0); },
       "Runtime error 5 at write users.bbs"},
  };
  // The two files are put once and not reset between cases: each case has to leave both as it
  // found them, or the next ones fail as well.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int code = 0;
    EXPECT_EQ(EndingOf([&] { c.write(*files_); }, &code), c.report);
    EXPECT_EQ(code, kErrorAccessDenied);
    EXPECT_EQ(Get("USERS.BBS"), "AAAABBBB");
    EXPECT_EQ(Get("Users.Bbs"), "aaaabbbb");
    // Also shows that no temporary file is left, such as the rewrite's KAVEDIT$. one.
    EXPECT_THAT(Listing(), ElementsAre("USERS.BBS", "Users.Bbs"));
  }
  // Reading is left alone: the exact spelling is read.
  EXPECT_EQ(files_->ReadAll("USERS.BBS"), "AAAABBBB");
  EXPECT_EQ(files_->OpenRecordFile("Users.Bbs", 4)->Read(0), "aaaa");

  // The two named, for the notes and the check: the file a name resolves to first.
  struct Twins {
    std::string name;
    std::optional<CaseTwins> twins;
  };
  std::filesystem::create_directories(root_ + "/cdrive/RA");
  std::filesystem::create_directories(root_ + "/cdrive/ra");
  // An exact spelling is chosen first: Users.Bbs gives itself, then USERS.BBS. For users.bbs,
  // which matches neither exactly, USERS.BBS is chosen. A name with no file has no twins. In the
  // last row the folders are the twins, RA before ra, though neither holds a USERS.BBS.
  const Twins twins[] = {
      {"users.bbs", CaseTwins{At("USERS.BBS"), At("Users.Bbs")}},
      {"Users.Bbs", CaseTwins{At("Users.Bbs"), At("USERS.BBS")}},
      {"USERS.BAK", std::nullopt},
      {"C:\\Ra\\USERS.BBS", CaseTwins{root_ + "/cdrive/RA", root_ + "/cdrive/ra"}},
  };
  for (const Twins& t : twins) {
    const std::optional<CaseTwins> found = files_->CaseTwinsOf(t.name);
    // Must stop the test on a mismatch, because the lines after it read both optionals.
    ASSERT_EQ(found.has_value(), t.twins.has_value()) << t.name;
    if (!found) continue;
    EXPECT_EQ(found->chosen, t.twins->chosen) << t.name;
    EXPECT_EQ(found->other, t.twins->other) << t.name;
  }
  // A file in one of two folders of one name is not written either.
  EXPECT_EQ(EndingOf([&] { files_->ReplaceWhole("C:\\RA\\NEW.BBS", "new"); }),
            "Runtime error 5 at create C:\\RA\\NEW.BBS");
  // RA is the exact spelling of one folder, and still neither the new file nor a temporary may
  // appear in it.
  EXPECT_TRUE(std::filesystem::is_empty(root_ + "/cdrive/RA"));
}

}  // namespace
}  // namespace kav
