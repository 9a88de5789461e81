// The key rules on their own, where a restart of the server (a new secret) can be shown.

#include "backend/KeyCheck.h"

#include <gtest/gtest.h>

namespace quenvale::backend {
namespace {

// A key issued before a restart and never presented: an upload without one, within the time a key is
// handed out again, gets a new key (the old one cannot be derived again); the old one, presented, still
// holds until then.
TEST(KeyCheck, AfterARestartAKeyNeverPresentedIsReplacedNotRepeated) {
  const PlayerKeys before;
  PlayerRow first;
  first.id = "0000000a-0000-4000-8000-000000013556";
  const KeyVerdict issued = CheckPlayerKey(before, "", nullptr, 1'000, first);
  ASSERT_FALSE(issued.refused);
  ASSERT_EQ(issued.issued.size(), 64u);
  EXPECT_EQ(first.keyIssuedMillis, 1'000);

  const PlayerKeys after;  // the restarted server's secret
  PlayerRow again = first;
  const KeyVerdict reissued = CheckPlayerKey(after, "", &first, 2'000, again);
  EXPECT_FALSE(reissued.refused);
  EXPECT_NE(reissued.issued, issued.issued);
  EXPECT_TRUE(PlayerKeys::Matches(again.keyHash, reissued.issued));
  EXPECT_EQ(again.keyIssuedMillis, 2'000);

  PlayerRow presented = first;
  const KeyVerdict old = CheckPlayerKey(after, issued.issued, &first, 2'000, presented);
  EXPECT_FALSE(old.refused);
  EXPECT_EQ(old.issued, "");
  EXPECT_EQ(presented.keyIssuedMillis, 0) << "presented: never handed out again";
}

TEST(KeyCheck, BearerTokensAreReadInAnyCaseOfTheScheme) {
  EXPECT_EQ(BearerToken("Bearer abc"), "abc");
  EXPECT_EQ(BearerToken("bearer   abc "), "abc");
  EXPECT_EQ(BearerToken("BEARER abc"), "abc");
  EXPECT_EQ(BearerToken("Basic abc"), "");
  EXPECT_EQ(BearerToken("Bearer"), "");
  EXPECT_EQ(BearerToken("Bearerabc"), "");
}

}  // namespace
}  // namespace quenvale::backend
