// The built headless driver playing the real game as separate processes on one data folder: what survives
// a restart, and what survives a kill -9.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/GameFixture.h"

namespace quenvale {
namespace {

const std::string kDriver = QUENVALE_HEADLESS_EXECUTABLE;

// One driver process with a pipe to its scenario input and one from its dump output.
class DriverProcess {
 public:
  explicit DriverProcess(const std::filesystem::path& data) {
    int toChild[2];
    int fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0)
      return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(toChild[0], STDIN_FILENO);
      dup2(fromChild[1], STDOUT_FILENO);
      const int devNull = open("/dev/null", O_WRONLY);
      dup2(devNull, STDERR_FILENO);
      close(toChild[1]);
      close(fromChild[0]);
      execl(kDriver.c_str(), kDriver.c_str(), "--data", data.c_str(), "--seed", "3", "--scenario", "-",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    in_ = fdopen(toChild[1], "w");
    out_ = fdopen(fromChild[0], "r");
  }
  ~DriverProcess() {
    if (in_)
      fclose(in_);
    if (out_)
      fclose(out_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  void Send(const std::string& lines) {
    fputs(lines.c_str(), in_);
    fflush(in_);
  }
  // Sends a dump and waits for its line: everything sent before has run by then.
  nlohmann::json Dump() {
    Send("dump\n");
    char buffer[1 << 16];
    if (!fgets(buffer, sizeof buffer, out_))
      return nullptr;
    return nlohmann::json::parse(buffer);
  }
  void Kill() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  // Closes the scenario; the driver ends by itself.
  int Finish() {
    fclose(in_);
    in_ = nullptr;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
};

std::string Taps(int count) {
  std::string lines;
  for (int i = 0; i < count; ++i)
    lines += "tap 540 1040\nwait 0.1\n";
  return lines;
}

TEST(GameScenario, ConsentThenTappingThenAKillKeepsTheLastSave) {
  const std::filesystem::path data = testing::FreshFolder("scenario");
  {
    DriverProcess first(data);
    first.Send("frames 2\npress GDPR_AGREE\npress GDPR_AGREE\nwait 0.6\n");
    nlohmann::json dump = first.Dump();
    ASSERT_TRUE(dump["game"]["initialized"]);
    EXPECT_EQ(dump["stored"]["Initialized"], "1");

    first.Send(Taps(10));
    dump = first.Dump();
    EXPECT_EQ(dump["texts"]["TextTotalToiletPaperCounter"], "10");
    first.Send("pause\nresume 60\n");  // the pause saves 10
    first.Send("wait 4\n");            // the five-second tick saves 10 again
    first.Send(Taps(5));
    first.Send("wait 1\n");
    dump = first.Dump();
    EXPECT_EQ(dump["texts"]["TextTotalToiletPaperCounter"], "15");
    EXPECT_EQ(dump["stored"]["TotalPaperCount"], "10");
    first.Kill();  // a second and five taps after the last save, no pause
  }
  {
    DriverProcess second(data);
    second.Send("frames 1\n");
    const nlohmann::json dump = second.Dump();
    EXPECT_TRUE(dump["game"]["initialized"]) << "consent is not asked again";
    EXPECT_EQ(dump["texts"]["TextTotalToiletPaperCounter"], "10") << "the counter equals the saved amount";
    second.Send("key back\nframes 1\n");
    EXPECT_EQ(second.Finish(), 0) << "the back key saves and quits";
  }
  std::filesystem::remove_all(data);
}

TEST(GameScenario, PlayingSavesEveryFiveSecondsWithoutAServer) {
  const std::filesystem::path data = testing::FreshFolder("scenario");
  {
    DriverProcess first(data);
    first.Send("frames 2\npress GDPR_AGREE\npress GDPR_AGREE\nwait 0.6\n");
    first.Send(Taps(4));
    first.Send("wait 12\n");
    const nlohmann::json dump = first.Dump();
    ASSERT_TRUE(dump["game"]["initialized"]);
    EXPECT_EQ(dump["texts"]["TextTotalToiletPaperCounter"], "4");
    first.Kill();  // no pause, no back key: only the ticks saved
  }
  {
    DriverProcess second(data);
    second.Send("frames 1\n");
    const nlohmann::json dump = second.Dump();
    ASSERT_TRUE(dump["game"]["initialized"]);
    const std::string stored = dump["stored"].value("TotalPaperCount", "0");
    EXPECT_GE(std::stoi(stored), 4) << "the taps before the kill are kept";
    EXPECT_EQ(dump["texts"]["TextTotalToiletPaperCounter"], stored);
  }
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace quenvale
