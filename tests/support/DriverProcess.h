#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quenvale::testing {

// One built headless driver process on a data folder, with a pipe to its scenario input and one from its
// dump output; its error output goes to errors (nowhere when empty). Killed with SIGKILL when it goes out
// of scope.
class DriverProcess {
 public:
  // An empty data folder lets the driver make a temporary one of its own.
  DriverProcess(const std::string& driver, const std::filesystem::path& data,
                std::vector<std::string> extra = {}, const std::filesystem::path& errors = {}) {
    // The game scene directly: the tests play the game, not the intro (a --scene in extra comes later
    // and wins).
    std::vector<std::string> args = {driver};
    if (!data.empty())
      args.insert(args.end(), {"--data", data.string()});
    args.insert(args.end(), {"--scene", "game", "--scenario", "-"});
    args.insert(args.end(), extra.begin(), extra.end());
    // A driver that ends early (say on a folder it cannot use) closes its input: what is sent after must
    // fail to be written, not end the test with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    int toChild[2];
    int fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0)
      return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(toChild[0], STDIN_FILENO);
      dup2(fromChild[1], STDOUT_FILENO);
      const int errorFile = errors.empty() ? open("/dev/null", O_WRONLY)
                                           : open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(errorFile, STDERR_FILENO);
      close(toChild[1]);
      close(fromChild[0]);
      std::vector<char*> argv;
      for (std::string& arg : args)
        argv.push_back(arg.data());
      argv.push_back(nullptr);
      execv(driver.c_str(), argv.data());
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
  DriverProcess(const DriverProcess&) = delete;
  DriverProcess& operator=(const DriverProcess&) = delete;

  // Writes scenario lines; lost when the driver has ended.
  void Send(const std::string& lines) {
    fputs(lines.c_str(), in_);
    fflush(in_);
  }
  // Sends a dump (of whether the named objects are active, too) and waits for its line: everything sent
  // before has run by then. Null when the driver ended without one.
  nlohmann::json Dump(const std::string& objects = "") {
    Send(objects.empty() ? "dump\n" : "dump " + objects + "\n");
    std::string line;
    char buffer[1 << 16];
    while (fgets(buffer, sizeof buffer, out_)) {
      line += buffer;
      if (!line.empty() && line.back() == '\n')
        break;
    }
    if (line.empty())
      return nullptr;
    return nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
  }
  void Kill() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  // Closes the scenario; the driver ends by itself. Its exit code, or -1 when it did not exit. What it
  // printed after the last Dump goes to rest, when given.
  int Finish(std::string* rest = nullptr) {
    fclose(in_);
    in_ = nullptr;
    std::string output;
    char buffer[1 << 16];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, out_)) > 0;)
      output.append(buffer, n);
    if (rest)
      *rest = std::move(output);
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

}  // namespace quenvale::testing
