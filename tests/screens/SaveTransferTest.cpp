// The save as a text that travels: export, the import popup, the refusal of damaged texts, the copy kept of
// the replaced save, and a round trip to another machine.

#include <fstream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "core/SaveTransfer.h"
#include "core/StoreKeys.h"
#include "platform/storage/PortableText.h"
#include "platform/storage/StoreSnapshot.h"
#include "platform/ui/Text.h"
#include "support/GameFixture.h"

namespace quenvale {
namespace {

namespace fs = std::filesystem;
using testing::GameFixture;

// Plays a game in one fixture, exports it as a text and brings that text into a second fixture
// with stores of its own. An import takes two steps: an offer checks the text and opens the popup,
// and a confirmation replaces the stored save. The running game picks the new save up only in the
// frames after that, so the tests run frames before they read its amounts. Snapshots of the secure
// store, taken before and after, show whether anything was written. Texts built by hand carry a
// correct checksum, so that they reach the checks behind it.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The pattern must match the whole file name, not a part of it. A directory is listed in no fixed
// order, hence the sort.
std::vector<fs::path> FilesMatching(const fs::path& folder, const std::string& pattern) {
  std::vector<fs::path> found;
  const std::regex match(pattern);
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (std::regex_match(entry.path().filename().string(), match))
      found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

// A save with something in every kind of value: amounts, item levels, the plain name, and a plain int and
// float of the kind the engine's store keeps.
void PlaySomeGame(GameFixture& f) {
  // Five taps at one paper each make the "5" that the import tests look for. The item level is set
  // only after them, so its tap power cannot change that count.
  for (int i = 0; i < 5; ++i) {
    f.TapRoll();
    f.Wait(0.1f);
  }
  // Tap power only: its levels travel like any item's and make no paper by themselves, so the amounts
  // checked after an import stay exactly what the save held while the imported game runs.
  f.secure().SetInt(keys::ItemLevel(0), 6);
  // This goes into the running game, not into the store, so it reaches the text only because the
  // export saves first. The fraction shows that the exact amount travels and not the shortened one
  // on display.
  f.game().overallToiletPaperCount = BigRational::Parse("1234567.25");  // saved by the export
  f.plain().SetString(keys::PlayerName, "Travelling");
  f.plain().SetInt("Window_Width", 540);
  f.plain().SetFloat("Music_Volume", 0.1f);
}

// Starts from, plays some game and exports it to travel.txt in its folder: the file, or an empty path
// when the export failed.
fs::path ExportSomeGame(GameFixture& from) {
  from.Start();
  PlaySomeGame(from);
  // One test expects the name travel.txt in the export message, so the two must change together.
  return from.game().ExportSave(from.folder() / "travel.txt").value_or(fs::path());
}

// Neither file exists in the given folder, so the device id cannot be read from them. The round
// trip asserts that the resulting id differs from the exporting fixture's.
GameFixture::Options OtherMachine(const fs::path& nowhere) {
  GameFixture::Options options;
  options.machineIdFiles = std::vector<fs::path>{nowhere / "no-machine-id", nowhere / "no-dbus-id"};
  return options;
}

// "QVSAVE<version>." + payload, sealed with a correct checksum: an intact text of any content.
std::string Envelope(const std::string& version, const std::string& payload) {
  // The checksum covers the prefix, the version and the payload, but not the dot before the
  // checksum itself. Envelope("1", "abc") gives "QVSAVE1.abc." followed by the checksum of
  // "QVSAVE1.abc".
  const std::string head = "QVSAVE" + version + "." + payload;
  return head + "." + portable_text::Checksum(head);
}

// This version stands inside the JSON, apart from the one in the envelope, so a test can raise
// either one alone.
std::string SaveJson(int version, const nlohmann::json& values) {
  return nlohmann::json{{"format", "quenvale-save"}, {"version", version}, {"values", values}}.dump();
}

// Checks the stored form as well as the value: the same keys and values must arrive, while their
// sealed text must differ between the two machines.
TEST(SaveTransfer, ARoundTripToAnotherMachineRestoresEveryKeyExactly) {
  GameFixture from;
  const fs::path file = ExportSomeGame(from);
  ASSERT_FALSE(file.empty());
  // Taken after the export, because the export writes the running amounts to the store; an earlier
  // snapshot could miss the five taps.
  const StoreSnapshot exported = TakeSnapshot(from.secure());
  ASSERT_EQ(exported.at(keys::TotalPaperCount), PortableValue::Sealed("5")) << "the running amount, saved";
  EXPECT_EQ(exported.count(SecureStore::kInstallSaltKey), 0u) << "the machine's salt never travels";
  EXPECT_EQ(exported.at(keys::PlayerName), PortableValue::String("Travelling"));
  // Widening 0.1f gives about 0.10000000149, so a comparison with the double 0.1 would fail.
  EXPECT_EQ(exported.at("Music_Volume"), PortableValue::Float(static_cast<double>(0.1f)));

  GameFixture to(OtherMachine(from.folder()));
  to.Start();
  // With equal ids the check of the new sealing further down would prove nothing.
  ASSERT_NE(to.services().device.UniqueDeviceId(), from.services().device.UniqueDeviceId());
  // The salt is not part of the text, so an import that cleared the whole store would lose it. It
  // is read here to show that it survives.
  const std::string saltBefore = to.plain().GetString(SecureStore::kInstallSaltKey);
  ASSERT_TRUE(to.game().OfferSaveImport(ReadFile(file)));
  to.game().ConfirmSaveImport();

  // Compared before a frame runs, so that only the import itself can have written to the store.
  EXPECT_EQ(TakeSnapshot(to.secure()), exported) << "every key, with its form and value";
  EXPECT_EQ(to.plain().GetString(SecureStore::kInstallSaltKey), saltBefore);
  // The plain store shows the sealed text as it is kept. Both sides hold the amount 5, so the
  // difference comes from the sealing and not from the value.
  EXPECT_NE(to.plain().GetString(keys::TotalPaperCount), from.plain().GetString(keys::TotalPaperCount))
      << "sealed anew for this machine";

  // A pause before the scene has loaded again must not save the replaced game's amounts over the import.
  to.Pause();
  to.Resume();
  // The scene loads again and reads the imported save; the sealed values open on this machine.
  to.Frames(2);
  EXPECT_EQ(to.game().totalToiletPaperCount, BigRational(5));
  EXPECT_EQ(to.game().overallToiletPaperCount, BigRational::Parse("1234567.25"));
  EXPECT_EQ(to.game().TextTotalToiletPaperCounter->text(), "5");
  EXPECT_EQ(to.secure().GetInt(keys::ItemLevel(0), 0), 6);
  // A second start has only the store to read from, which shows that the amounts did not just live
  // on in the running game.
  to.Restart();
  EXPECT_EQ(to.game().totalToiletPaperCount, BigRational(5)) << "and after a restart";
}

TEST(SaveTransfer, TheSettingsButtonsExportToAFileAndTheClipboardAndImportFromIt) {
  GameFixture from;
  from.Start();
  PlaySomeGame(from);
  ASSERT_TRUE(from.Press("SETTINGS"));
  ASSERT_TRUE(from.Press("EXPORT_SAVE"));
  // The name holds the time of the export, so the test searches by pattern and takes the single
  // match.
  const std::vector<fs::path> files = FilesMatching(from.folder(), R"(quenvale-save-\d{8}-\d{6}\.txt)");
  ASSERT_EQ(files.size(), 1u);
  const std::string text = ReadFile(files[0]);
  // The file has one character more than the clipboard, its closing newline, which is cut off
  // before comparing.
  EXPECT_EQ(from.services().clipboard.GetText(), text.substr(0, text.size() - 1))
      << "the file ends in a newline";
  EXPECT_TRUE(text.starts_with("QVSAVE1."));
  EXPECT_EQ(from.game().SaveTransferMessage->text(),
            "Saved to " + files[0].filename().string() + " and copied to the clipboard.");

  GameFixture to(OtherMachine(from.folder()));
  to.Start();
  to.services().clipboard.SetText("\n" + text + "  \n");  // a paste brings blanks along
  ASSERT_TRUE(to.Press("SETTINGS"));
  ASSERT_TRUE(to.Press("IMPORT_SAVE"));
  ASSERT_TRUE(to.Find("ImportPopup")->activeSelf());
  const std::string preview = to.game().ImportPreviewText->text();
  // 1234567.25 is shown as 1.234 Million: the digits are cut, as rounding would give 1.235. The 6
  // is the level of item 0, the only item with one. Of the export time only the first two digits
  // are compared, since the rest depends on when the test runs.
  EXPECT_TRUE(preview.starts_with(
      "Paper: <b>5</b>\nAll paper ever made: <b>1.234 Million</b>\nItems bought: <b>6</b>\nExported: 20"))
      << preview;
  EXPECT_EQ(to.game().totalToiletPaperCount, BigRational(0))
      << "nothing is replaced before the player confirms";

  ASSERT_TRUE(to.Press("IMPORT_REPLACE"));
  // The confirmation alone does not refresh the game's amounts; the scene loads again in this
  // frame.
  to.Frames(1);
  EXPECT_EQ(to.game().totalToiletPaperCount, BigRational(5));
  EXPECT_EQ(to.plain().GetString(keys::PlayerName), "Travelling");
  EXPECT_FALSE(to.Find("Settings")->activeSelf()) << "the game starts afresh on the main screen";
  // The open settings screen held this guard when the import began, so the fresh start has to
  // release it too.
  EXPECT_FALSE(to.game().buttonPressed);
}

// The player's key travels with the save, sealed anew on the other machine, and the export says it does.
TEST(SaveTransfer, ASaveHoldingThePlayersKeySaysSoAndCarriesIt) {
  // Long and uniform, so that the search in the plain store at the end would find it if it were
  // kept unsealed.
  const std::string key(64, 'c');
  GameFixture from;
  // The hook has to be set before ExportSomeGame, which starts the fixture. It holds the key by
  // reference, so the key must outlive that start.
  from.beforeStart = [&](SecureStore& s, PlainStore&) { s.SetString(keys::Player_Key, key); };
  const fs::path file = ExportSomeGame(from);
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(
      from.game().SaveTransferMessage->text(),
      "Saved to travel.txt and copied to the clipboard.\nIt holds your player key: share it with no one.");

  GameFixture to(OtherMachine(from.folder()));
  to.Start();
  ASSERT_TRUE(to.game().OfferSaveImport(ReadFile(file)));
  to.game().ConfirmSaveImport();
  to.Frames(2);
  EXPECT_EQ(to.secure().GetString(keys::Player_Key, ""), key);
  EXPECT_EQ(to.secure().GetString(keys::UniquePlayerID, ""),
            from.secure().GetString(keys::UniquePlayerID, ""));
  // The same key name read through the plain store gives the text as stored, in which the player's
  // key must not appear.
  EXPECT_EQ(to.plain().GetString(keys::Player_Key, "").find(key), std::string::npos) << "sealed";
}

TEST(SaveTransfer, CancelChangesNothing) {
  GameFixture from;
  const fs::path file = ExportSomeGame(from);
  ASSERT_FALSE(file.empty());

  GameFixture to;
  to.Start();
  // One tap makes the amount 1, which differs both from an untouched game and from the 5 on offer.
  // The pause then saves it, so the snapshot below already contains it.
  to.TapRoll();
  to.Pause();
  to.Resume();
  // Opened before the snapshot, because the settings screen stores the flag it shows and that
  // write would look like a change made by the import.
  ASSERT_TRUE(to.Press("SETTINGS"));
  const StoreSnapshot before = TakeSnapshot(to.secure());
  ASSERT_TRUE(to.game().OfferSaveImport(ReadFile(file)));
  ASSERT_TRUE(to.Press("IMPORT_CANCEL"));
  EXPECT_FALSE(to.Find("ImportPopup")->activeSelf());
  EXPECT_TRUE(to.Find("Settings")->activeSelf());
  EXPECT_TRUE(to.game().buttonPressed) << "the settings screen still holds the guard";
  EXPECT_FALSE(to.Press("IMPORT_REPLACE")) << "the popup is gone";
  // Calls the game directly, past the closed popup: after a cancel there must be no offer left
  // that a late confirmation could still carry out.
  to.game().ConfirmSaveImport();  // nothing is offered any more
  to.Frames(2);
  EXPECT_EQ(TakeSnapshot(to.secure()), before);
  EXPECT_EQ(to.game().totalToiletPaperCount, BigRational(1));
  // A dated copy is made when a save is replaced, so a cancelled import must leave none behind.
  EXPECT_TRUE(FilesMatching(to.folder(), R"(preferences-.*\.db)").empty());
}

TEST(SaveTransfer, TheReplacedSaveIsKeptAsADatedCopyNeverOverwritten) {
  GameFixture from;
  const fs::path file = ExportSomeGame(from);
  ASSERT_FALSE(file.empty());
  const std::string text = ReadFile(file);

  GameFixture to;
  to.Start();
  // Two taps tell the save before the first import, with 2, from the one before the second import,
  // with 5.
  for (int i = 0; i < 2; ++i)
    to.TapRoll();
  ASSERT_TRUE(to.game().OfferSaveImport(text));
  to.game().ConfirmSaveImport();
  // The second import must find the first one loaded, or its copy would not show the imported 5.
  to.Frames(2);
  ASSERT_TRUE(to.game().OfferSaveImport(text));  // the same second: the first copy must stay as it is
  to.game().ConfirmSaveImport();
  to.Frames(2);

  // The optional number at the end is for a second copy made within the same second, whose stamp
  // is already taken.
  const std::vector<fs::path> copies = FilesMatching(to.folder(), R"(preferences-\d{8}-\d{6}(-\d+)?\.db)");
  ASSERT_EQ(copies.size(), 2u);
  std::vector<std::string> paper;
  for (const fs::path& copy : copies) {
    PlainStore plain(copy);
    // The copy still has the sealing of the machine that wrote it, so it is opened with that
    // machine's device id.
    SecureStore secure(plain, to.services().device.UniqueDeviceId());
    secure.Init();
    // The fallback "absent" would show a copy that lacks the amount or cannot be opened.
    paper.push_back(secure.GetString(keys::TotalPaperCount, "absent"));
  }
  // Sorted by name, "preferences-<stamp>.db" before "preferences-<stamp>-2.db" unless a second passed.
  std::sort(paper.begin(), paper.end());
  // The amounts themselves are sorted, so the check holds whichever file is listed first.
  EXPECT_EQ(paper, (std::vector<std::string>{"2", "5"})) << "the save before each import, with its last taps";
  EXPECT_EQ(to.game().totalToiletPaperCount, BigRational(5));
}

TEST(SaveTransfer, ARefusedTextSaysWhyAndChangesNothing) {
  GameFixture from;
  const fs::path file = ExportSomeGame(from);
  ASSERT_FALSE(file.empty());
  std::string good = ReadFile(file);
  // Drops the newline at the end of the file, so that the last character is part of the checksum
  // and can be altered below.
  good.pop_back();
  const std::size_t middle = good.size() / 2;
  std::string changed = good;
  // Picks a letter other than the one already there; writing a fixed letter could leave the text
  // unchanged.
  changed[middle] = changed[middle] == 'A' ? 'B' : 'A';
  std::string changedChecksum = good;
  changedChecksum.back() = changedChecksum.back() == '0' ? '1' : '0';
  // One valid amount, so that in the version cases nothing but the version can be the reason for
  // the refusal.
  const nlohmann::json values = {{"TotalPaperCount", {{"sealed", "9"}}}};

  const std::string damaged = RefusalMessage(SaveRefusal::Damaged);
  const std::string wrongVersion = RefusalMessage(SaveRefusal::WrongVersion);
  const std::string notASave = RefusalMessage(SaveRefusal::NotASave);
  // The first rows alter the good text, so the prefix or the checksum gives them away. The later
  // ones come from Envelope with a correct checksum and have to be caught by what they contain.
  // 4294967296 is 2 to the power of 32 and would turn into 0 if it were cut to 32 bits. The last
  // four are well formed but hold values outside their range, and their messages name the item or
  // key and the value.
  const struct {
    const char* what;
    std::string text;
    std::string message;
  } cases[] = {
      {"one character changed", changed, damaged},
      {"the checksum changed", changedChecksum, damaged},
      {"a character missing", good.substr(0, middle) + good.substr(middle + 1), damaged},
      {"a character added", good.substr(0, middle) + "x" + good.substr(middle), damaged},
      {"cut short", good.substr(0, good.size() - 20), damaged},
      {"only the start", good.substr(0, 40), damaged},
      {"wrong prefix", "QXSAVE1" + good.substr(7), notASave},
      {"no prefix", good.substr(7), notASave},
      {"newer envelope", Envelope("2", portable_text::ToBase64(SaveJson(1, values))), wrongVersion},
      {"newer format", Envelope("1", portable_text::ToBase64(SaveJson(2, values))), wrongVersion},
      {"not base64", Envelope("1", "not*base64!"), notASave},
      {"intact but not JSON", Envelope("1", portable_text::ToBase64("hello, world")), notASave},
      {"JSON of another format",
       Envelope("1", portable_text::ToBase64(R"({"format":"other","version":1,"values":{}})")), notASave},
      {"a value of no known form",
       Envelope("1", portable_text::ToBase64(SaveJson(1, {{"TotalPaperCount", {{"secret", "9"}}}}))),
       notASave},
      {"an int beyond 32 bits",
       Envelope("1", portable_text::ToBase64(SaveJson(1, {{"Item_0_Level", {{"int", 4294967296}}}}))),
       notASave},
      {"empty", "", notASave},
      {"an edited level below zero",
       Envelope("1", portable_text::ToBase64(SaveJson(1, {{"Item_0_Level", {{"sealed", "-1000000"}}}}))),
       "Not imported: item 0 has level -1000000. Nothing was changed."},
      {"an edited multiplier above its range",
       Envelope("1", portable_text::ToBase64(SaveJson(1, {{"TotalPaperCount", {{"sealed", "9"}}},
                                                          {"Ad_Multiplicator", {{"sealed", "7"}}}}))),
       "Not imported: \"Ad_Multiplicator\" holds 7 (1 to 3). Nothing was changed."},
      {"an edited amount that is no number",
       Envelope("1", portable_text::ToBase64(SaveJson(1, {{"TotalPaperCount", {{"sealed", "NaN"}}}}))),
       "Not imported: \"TotalPaperCount\" holds \"NaN\" (0 or more). Nothing was changed."},
      {"a name that is no text",
       Envelope("1", portable_text::ToBase64(SaveJson(1, {{"PlayerName", {{"string-base64", "/w=="}}}}))),
       "Not imported: \"PlayerName\" holds \"\\xFF\". Nothing was changed."},
  };

  GameFixture to;
  to.Start();
  to.TapRoll();
  ASSERT_TRUE(to.Press("SETTINGS"));
  const StoreSnapshot before = TakeSnapshot(to.secure());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(to.game().OfferSaveImport(c.text));
    EXPECT_EQ(to.game().SaveTransferMessage->text(), c.message);
    EXPECT_FALSE(to.Find("ImportPopup")->activeSelf());
    EXPECT_EQ(to.game().pendingImport, nullptr);
    // A refused text must leave nothing to confirm. If it did, the snapshot comparison after the
    // loop would show it.
    to.game().ConfirmSaveImport();
  }
  to.Frames(2);
  // Checked once for all the cases together, so a failure here does not tell which text caused the
  // change.
  EXPECT_EQ(TakeSnapshot(to.secure()), before);
  EXPECT_EQ(to.game().totalToiletPaperCount, BigRational(1));
  EXPECT_TRUE(FilesMatching(to.folder(), R"(preferences-.*\.db)").empty());

  // Blanks alone count as an empty clipboard, and the button then asks for a text to be copied
  // first.
  to.services().clipboard.SetText(" \n");
  ASSERT_TRUE(to.Press("IMPORT_SAVE"));
  EXPECT_EQ(to.game().SaveTransferMessage->text(),
            "Not imported: copy a save text first. Nothing was changed.");
}

// A save of an earlier version lacks the keys added since: each reads as its default, and the values it
// does hold are checked all the same.
TEST(SaveTransfer, ASaveWithoutTheLaterKeysIsOffered) {
  GameFixture to;
  to.Start();
  const nlohmann::json values = {{"TotalPaperCount", {{"sealed", "9"}}},
                                 {"Item_3_Level", {{"sealed", "10000"}}}};
  // Two keys are enough for an offer. The missing items count as level 0, so the sum is the 10000
  // of item 3 alone, a level that is still accepted.
  EXPECT_TRUE(to.game().OfferSaveImport(Envelope("1", portable_text::ToBase64(SaveJson(1, values)))));
  ASSERT_NE(to.game().pendingImport, nullptr);
  EXPECT_EQ(to.game().pendingImport->summary.paper, 9);
  EXPECT_EQ(to.game().pendingImport->summary.itemsBought, 10000);
}

TEST(SaveTransfer, AGivenSaveFileIsOfferedAsItsTextAndAnyOtherFileIsRefused) {
  GameFixture from;
  const fs::path good = ExportSomeGame(from);
  ASSERT_FALSE(good.empty());
  const fs::path junk = from.folder() / "junk.txt";
  // The stream is a temporary and closes at the end of the statement, so the content is on disk
  // before the import reads it.
  std::ofstream(junk) << "a shopping list, not a save\n";
  // Trimmed, this text would read: a file this large is refused before it is read.
  const fs::path padded = from.folder() / "padded.txt";
  // The blanks alone fill the limit, so the save text in front takes the file past it whatever its
  // length.
  std::ofstream(padded, std::ios::binary) << ReadFile(good) << std::string(kMaxSaveFileSize, ' ');

  // Each file with why it is refused: junk, too large, missing, a folder.
  const std::pair<fs::path, SaveRefusal> refused[] = {
      {junk, SaveRefusal::NotASave},
      {padded, SaveRefusal::NotASave},
      {from.folder() / "nowhere.txt", SaveRefusal::Unreadable},
      {from.folder(), SaveRefusal::Unreadable},
  };

  GameFixture to(OtherMachine(from.folder()));
  to.Start();
  to.TapRoll();
  // The settings screen stores the flag it shows: seen once, it changes nothing more.
  ASSERT_TRUE(to.Press("SETTINGS"));
  ASSERT_TRUE(to.Press("SETTINGS_EXIT"));
  const StoreSnapshot before = TakeSnapshot(to.secure());
  for (const auto& [file, refusal] : refused) {
    SCOPED_TRACE(file.string());
    // With the settings closed the refusal has to open them itself; with the settings open they
    // must simply stay. The exit at the end of the round restores the closed state for the next
    // one.
    for (const bool settingsOpen : {false, true}) {
      if (settingsOpen) {
        ASSERT_TRUE(to.Press("SETTINGS"));
      }
      EXPECT_FALSE(to.game().ImportSaveFromFile(file));
      EXPECT_TRUE(to.Find("Settings")->activeSelf()) << "the refusal is shown where import lives";
      EXPECT_EQ(to.game().SaveTransferMessage->text(), RefusalMessage(refusal));
      EXPECT_FALSE(to.Find("ImportPopup")->activeSelf());
      EXPECT_EQ(to.game().pendingImport, nullptr);
      ASSERT_TRUE(to.Press("SETTINGS_EXIT"));
    }
  }
  to.Frames(2);
  EXPECT_EQ(TakeSnapshot(to.secure()), before);
  EXPECT_TRUE(FilesMatching(to.folder(), R"(preferences-.*\.db)").empty());

  // The export itself, on the main screen: the popup opens over it, and only the confirmation replaces.
  ASSERT_TRUE(to.game().ImportSaveFromFile(good));
  EXPECT_TRUE(to.Find("ImportPopup")->activeSelf());
  EXPECT_FALSE(to.Find("Settings")->activeSelf());
  EXPECT_TRUE(to.game().ImportPreviewText->text().starts_with("Paper: <b>5</b>\n"))
      << to.game().ImportPreviewText->text();
  EXPECT_EQ(to.game().totalToiletPaperCount, BigRational(1));
  ASSERT_TRUE(to.Press("IMPORT_REPLACE"));
  to.Frames(1);
  EXPECT_EQ(to.game().totalToiletPaperCount, BigRational(5));
}

TEST(SaveTransfer, TheSummaryCountsEveryItemLevelAndReadsBadAmountsAsNothing) {
  StoreSnapshot values;
  // Item i gets level i, so the sum is 40 * 41 / 2 = 820 and a skipped item would lower it by its
  // own number.
  for (int item = 0; item <= 40; ++item)
    values[keys::ItemLevel(item)] = PortableValue::Sealed(std::to_string(item));
  // Counting this one as well would give 1820.
  values[keys::ItemLevel(41)] = PortableValue::Sealed("1000");  // not a shop item
  values[keys::TotalPaperCount] = PortableValue::Sealed("not a number");
  values[keys::OverallPaperCount] = PortableValue::Sealed("2.5");
  // The summary works on a snapshot alone, without a game. It reads an amount it cannot parse as
  // 0, whereas an offer refuses such a text.
  const SaveSummary summary = SummarizeSave(values);
  EXPECT_EQ(summary.itemsBought, 40 * 41 / 2);
  EXPECT_EQ(summary.paper, BigRational(0));
  EXPECT_EQ(summary.lifetimePaper, BigRational::Parse("2.5"));
}

}  // namespace
}  // namespace quenvale
