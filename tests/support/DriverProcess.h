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
// dump output; its error output goes nowhere. Killed with SIGKILL when it goes out of scope.
class DriverProcess {
 public:
  DriverProcess(const std::string& driver, const std::filesystem::path& data,
                std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {driver, "--data", data.string(), "--scenario", "-"};
    args.insert(args.end(), extra.begin(), extra.end());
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
  // Closes the scenario; the driver ends by itself. Its exit code, or -1 when it did not exit.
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

}  // namespace quenvale::testing
