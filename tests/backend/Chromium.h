#pragma once

// Debian's chromium, headless, started afresh for each page: a new profile folder every run, no network
// beyond the page's own loopback server, bounded in time.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace quenvale::testing_backend {

class Chromium {
 public:
  static constexpr const char* kExecutable = "/usr/bin/chromium";

  // The browser is part of the test setup (scripts/install-test-deps.sh installs it): a missing one fails.
  static bool Present() { return access(kExecutable, X_OK) == 0; }

  explicit Chromium(std::filesystem::path scratch) : scratch_(std::move(scratch)) {}

  // The page's DOM after its scripts ran (for up to virtualMillis of the page's virtual time), or, with
  // scripts off, as the server's HTML alone makes it.
  std::string DumpDom(const std::string& url, bool scripts = true, int virtualMillis = 0) {
    std::vector<std::string> flags = {"--dump-dom"};
    if (virtualMillis > 0)
      flags.push_back("--virtual-time-budget=" + std::to_string(virtualMillis));
    return Run(flags, url, scripts);
  }

  void Screenshot(const std::string& url, int width, int height, const std::filesystem::path& file) {
    Run({"--hide-scrollbars", "--window-size=" + std::to_string(width) + "," + std::to_string(height),
         "--screenshot=" + file.string()},
        url);
  }

 private:
  std::string Run(std::vector<std::string> flags, const std::string& url, bool scripts = true) {
    const std::filesystem::path profile = scratch_ / ("profile-" + std::to_string(++runs_));
    std::filesystem::create_directories(profile / "Default");
    if (!scripts) {
      // The profile's own setting, as a reader who turned scripts off has it; the DOM is still dumped.
      std::ofstream(profile / "Default" / "Preferences")
          << R"({"profile":{"default_content_setting_values":{"javascript":2}}})";
    }
    std::vector<std::string> args = {kExecutable,
                                     "--headless",
                                     "--disable-gpu",
                                     "--no-first-run",
                                     "--disable-background-networking",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--user-data-dir=" + profile.string()};
    if (geteuid() == 0)
      args.emplace_back("--no-sandbox");  // its sandbox refuses to run as root
    args.insert(args.end(), flags.begin(), flags.end());
    args.push_back(url);
    std::vector<char*> argv;
    for (std::string& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) {
      ADD_FAILURE() << "pipe";
      return "";
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (scratch_ / "chromium.log").c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
      close(out[0]);
      ADD_FAILURE() << "cannot start " << kExecutable;
      return "";
    }
    std::string text;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    char chunk[65536];
    while (true) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        ADD_FAILURE() << "chromium took longer than 60 s";
        kill(pid, SIGKILL);
        break;
      }
      pollfd ready{out[0], POLLIN, 0};
      if (poll(&ready, 1, static_cast<int>(left.count())) <= 0)
        continue;
      const ssize_t n = read(out[0], chunk, sizeof chunk);
      if (n <= 0)
        break;
      text.append(chunk, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "chromium ended with status " << status;
    return text;
  }

  std::filesystem::path scratch_;
  int runs_ = 0;
};

}  // namespace quenvale::testing_backend
