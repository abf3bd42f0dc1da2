#include "bench/feature_figures.h"

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <memory>

#include "core/kav_edit.h"
#include "platform/file_layer.h"
#include "platform/host_serial.h"
#include "platform/platform.h"
#include "testing/map_environment.h"
#include "testing/program_run.h"
#include "testing/session.h"
#include "viewers/dos_text_reader.h"
#include "viewers/line_count.h"
#include "viewers/log_blocks.h"
#include "viewers/log_events.h"
#include "viewers/text_search.h"

namespace kav::bench {
namespace {

// The real port on the slave of a pseudo-terminal, counting its sends (one
// write() each, unless the kernel takes a send in parts).
class CountingOpener : public SerialPortOpener {
 public:
  explicit CountingOpener(std::string device) : device_(std::move(device)) {}
  std::unique_ptr<SerialPort> Open(int) override {
    struct Counting : SerialPort {
      std::unique_ptr<HostSerialPort> port;
      CountingOpener* owner = nullptr;
      bool Carrier() override { return port->Carrier(); }
      bool CharReady() override { return port->CharReady(); }
      uint8_t ReadChar() override { return port->ReadChar(); }
      void Send(std::string_view bytes) override {
        ++owner->sends;
        port->Send(bytes);
      }
      void PurgeInput() override { port->PurgeInput(); }
      void PurgeOutput() override { port->PurgeOutput(); }
      void SetDtr(bool raised) override { port->SetDtr(raised); }
      void SetLineControl(uint8_t control) override { port->SetLineControl(control); }
      int PollFd() const override { return port->PollFd(); }
    };
    auto counting = std::make_unique<Counting>();
    counting->port = HostSerialPort::Open(device_);
    counting->owner = this;
    if (counting->port == nullptr) return nullptr;
    return counting;
  }
  int64_t sends = 0;

 private:
  std::string device_;
};

// A text the board log does not hold: the global search reads to the end.
constexpr char kTextNotInTheLog[] = "ZMODEM BATCH";

// Runs `pass` in a child on the host file at `path`, opened through the
// file layer as the viewers open it; the median of the runs, the largest peak.
ProcessFigures ViewerPass(const std::string& path, const Settings& s,
                          const std::function<void(RecordFile&)>& pass) {
  return Median(s.runs, [&] {
    return TimeInChild([&] {
      testing::MapEnvironment environment;
      FileLayer files(std::filesystem::path(path).parent_path().string(), environment);
      std::unique_ptr<RecordFile> file =
          files.OpenRecordFile(std::filesystem::path(path).filename().string(), 1);
      pass(*file);
    });
  });
}

// A tool's run; its output goes to a file, since GNU grep stops at the first
// match when it writes to /dev/null.
ProcessFigures ToolRun(const Settings& s, const Fixtures& f, std::vector<std::string> argv) {
  return Median(s.runs, [&] { return TimeCommand(argv, f.root + "/tool-output"); });
}

}  // namespace

Measure ViewerLineCount() {
  return [](const Fixtures& f, const Settings& s) {
    const ProcessFigures ours = ViewerPass(f.text_file, s, [](RecordFile& file) {
      DosTextReader reader(file);
      CountViewerLines(reader);
    });
    const ProcessFigures wc = ToolRun(s, f, {"wc", "-l", f.text_file});
    return Measured{ours.wall_ms, wc.wall_ms, ours.peak_kb};
  };
}

Measure LogStatistics() {
  return [](const Fixtures& f, const Settings& s) {
    const ProcessFigures ours =
        ViewerPass(f.board_log, s, [](RecordFile& file) { CountLogEvents(file); });
    const ProcessFigures grep = ToolRun(s, f, {"grep", "-ciF", "lost carrier", f.board_log});
    return Measured{ours.wall_ms, grep.wall_ms, ours.peak_kb};
  };
}

Measure LogGlobalSearch() {
  return [](const Fixtures& f, const Settings& s) {
    // What the global search does: from after the log's heading to its end,
    // the block start followed behind each hit.
    const ProcessFigures ours = ViewerPass(f.board_log, s, [](RecordFile& file) {
      DosTextReader reader(file);
      reader.SkipLines(2);
      BlockStart block(file, reader.offset());
      const TextFinder text(kTextNotInTheLog);
      while (reader.SkipToLineWith(text).found) {
        block.ForHit(reader.offset());
        reader.ReadLine();
      }
    });
    const ProcessFigures grep = ToolRun(s, f, {"grep", "-ciF", kTextNotInTheLog, f.board_log});
    return Measured{ours.wall_ms, grep.wall_ms, ours.peak_kb};
  };
}

Measure UserScreenWrites() {
  return [](const Fixtures&, const Settings&) {
    int master = -1;
    int slave = -1;
    char name[256] = {};
    Measured measured;
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) return measured;
    // The caller's terminal reads whatever comes, so the line never fills.
    const pid_t reader = fork();
    if (reader == 0) {
      char buffer[16384];
      while (read(master, buffer, sizeof buffer) > 0) {
      }
      _exit(0);
    }
    testing::TestBoard board;
    board.WriteMinimalBoard("Sysop Sam", 40);
    testing::Session session(board);
    CountingOpener opener(name);
    Platform& fakes = session.platform();
    Platform platform{fakes.clock, fakes.console, fakes.keyboard, fakes.waiter,
                      opener,      fakes.files,   fakes.shell,    fakes.environment};
    int64_t before = 0;
    session.script()
        .Local("\r")
        .Then([&] { before = opener.sends; })
        .Local("U")
        .Then([&] { measured.ours = static_cast<double>(opener.sends - before); })
        .Local("\x1B")
        .Local("Q");
    KavEdit program(platform);
    program.Run({});
    close(slave);
    close(master);
    kill(reader, SIGTERM);
    waitpid(reader, nullptr, 0);
    return measured;
  };
}

// Filled in as each feature lands in the build.
Measure UserSearch() { return {}; }
Measure MenuRebuild() { return {}; }

}  // namespace kav::bench
