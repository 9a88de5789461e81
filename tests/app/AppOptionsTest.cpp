/*
 * Checks how ParseAppOptions turns a list of arguments into options. One test passes a full
 * command line and then an empty one to pin the defaults; the other goes through argument lists
 * that must give no options and leave an error message.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppOptions.h"

namespace quenvale {
namespace {

TEST(AppOptionsTest, ReadsEveryOption) {
  std::string error;
  const auto options =
      ParseAppOptions({"--data", "/tmp/q", "--seed", "42", "--size", "720x1280", "--scene", "demo",
                       "--scenario", "s.txt", "--frames", "5", "--screenshot", "out.png"},
                      error);
  // Stops the test here on failure, since the lines below dereference the result.
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->dataDir, "/tmp/q");
  EXPECT_EQ(options->seed, 42u);
  EXPECT_EQ(options->windowSize, glm::ivec2(720, 1280));
  EXPECT_EQ(options->scene, "demo");
  EXPECT_EQ(options->scenario, "s.txt");
  EXPECT_EQ(options->frames, 5);
  EXPECT_EQ(options->screenshot, "out.png");
  const auto defaults = ParseAppOptions({}, error);
  ASSERT_TRUE(defaults);
  // Without --seed the seed stays unset instead of becoming zero, so the two cases can be told
  // apart.
  EXPECT_FALSE(defaults->seed);
  EXPECT_EQ(defaults->windowSize, glm::ivec2(540, 960));
  EXPECT_EQ(defaults->frames, -1);
}

TEST(AppOptionsTest, RefusesWhatDoesNotRead) {
  // 100x100 has the right form, so its refusal rests on the numbers, while 540 lacks the second
  // one.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{"--size", "100x100"},
                                                                                    {"--size", "540"},
                                                                                    {"--seed", "-1"},
                                                                                    {"--frames", "x"},
                                                                                    {"--data"},
                                                                                    {"--colour", "red"},
                                                                                    {"stray"},
                                                                                    {"--data", ""}}) {
    // Fresh for each case, so a message left by the case before cannot satisfy the check below.
    std::string error;
    EXPECT_FALSE(ParseAppOptions(args, error)) << args[0];
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace quenvale
