#include "bench/feature_figures.h"

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <memory>

#include "core/kav_edit.h"
#include "platform/host_serial.h"
#include "platform/platform.h"
#include "testing/program_run.h"
#include "testing/session.h"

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

}  // namespace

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
Measure ViewerLineCount() { return {}; }
Measure LogStatistics() { return {}; }
Measure LogGlobalSearch() { return {}; }
Measure UserSearch() { return {}; }
Measure MenuRebuild() { return {}; }

}  // namespace kav::bench
