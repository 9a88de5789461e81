// Saves kept aside at an earlier start (a machine identity that changed and changed back) are offered
// back in the settings when this machine opens them, with the import's preview, and restored on
// confirmation; a kept save of another machine is not offered.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "platform/runtime/GameObject.h"
#include "platform/storage/SecureStore.h"
#include "platform/ui/Text.h"
#include "support/GameFixture.h"

namespace quenvale {
namespace {

namespace fs = std::filesystem;
using testing::GameFixture;

// A game played on its own folder and ended, copied beside target as target's kept-aside save.
void KeepAside(GameFixture& played, const fs::path& target, const std::string& stamp) {
  played.Pause();
  played.Stop();
  fs::copy(played.folder(), fs::path(target.string() + ".unreadable-" + stamp), fs::copy_options::recursive);
}

TEST(KeptSaves, AKeptSaveThisMachineOpensIsOfferedAndRestored) {
  GameFixture to;
  GameFixture mine;
  mine.beforeStart = [](SecureStore& secure, PlainStore&) {
    secure.SetString(keys::TotalPaperCount, "777");
    secure.SetInt(keys::ItemLevel(0), 3);
  };
  mine.Start();
  KeepAside(mine, to.folder(), "20270102-101500");
  const fs::path nowhere = testing::FreshFolder("no-machine");
  GameFixture::Options elsewhere;
  elsewhere.machineIdFiles = std::vector<fs::path>{nowhere / "no-machine-id", nowhere / "no-dbus-id"};
  GameFixture theirs(elsewhere);
  theirs.beforeStart = [](SecureStore& secure, PlainStore&) {
    secure.SetString(keys::TotalPaperCount, "999");
  };
  theirs.Start();
  KeepAside(theirs, to.folder(), "20270103-000000");

  to.Start();
  ASSERT_TRUE(to.Press("SETTINGS"));
  ASSERT_TRUE(to.Find("KEPT_SAVE")->activeInHierarchy());
  EXPECT_EQ(to.game().keptSaves().size(), 1u) << "the other machine's save does not open here";
  EXPECT_EQ(to.game().KeptSaveText->text(), "Restore the save kept aside on 2027-01-02 10:15 UTC");

  ASSERT_TRUE(to.Press("KEPT_SAVE"));
  ASSERT_TRUE(to.Find("ImportPopup")->activeSelf());
  EXPECT_TRUE(to.game().ImportPreviewText->text().starts_with("Paper: <b>777</b>\n"))
      << to.game().ImportPreviewText->text();
  EXPECT_TRUE(to.game().ImportPreviewText->text().ends_with("\nKept aside: 2027-01-02 10:15 UTC"))
      << to.game().ImportPreviewText->text();
  EXPECT_EQ(to.game().totalToiletPaperCount, BigRational(0)) << "nothing is replaced before the confirmation";
  ASSERT_TRUE(to.Press("IMPORT_REPLACE"));
  to.Frames(1);
  EXPECT_EQ(to.game().totalToiletPaperCount, BigRational(777));
  EXPECT_EQ(to.secure().GetInt(keys::ItemLevel(0), 0), 3);
  int copies = 0;  // the replaced save, kept as a dated copy
  for (const auto& entry : fs::directory_iterator(to.folder())) {
    const std::string name = entry.path().filename().string();
    copies += name.starts_with("preferences-") && name.ends_with(".db") ? 1 : 0;
  }
  EXPECT_EQ(copies, 1);

  for (const char* stamp : {"20270102-101500", "20270103-000000"})
    fs::remove_all(to.folder().string() + ".unreadable-" + stamp);
  fs::remove_all(nowhere);
}

TEST(KeptSaves, WithoutKeptSavesTheRowIsHidden) {
  GameFixture f;
  f.Start();
  ASSERT_TRUE(f.Press("SETTINGS"));
  EXPECT_FALSE(f.Find("KEPT_SAVE")->activeInHierarchy());
  EXPECT_TRUE(f.game().keptSaves().empty());
}

}  // namespace
}  // namespace quenvale
