// The settings screen: toggles, flag stepping and the country it sets, the name field.

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "support/GameFixture.h"
#include "wire/Country.h"
#include "wire/PlayerNameRules.h"

namespace quenvale {
namespace {

using testing::GameFixture;

// Opens the settings screen of a started game for every test and then works it in two ways. Most
// tests call the button and name handlers directly, while those about typing queue text and keys
// and run a frame to have them handled. Results are read back from the secure or plain store and
// compared with what the screen shows. A value written straight to the store appears on the screen
// only once it is opened again, so several tests leave it and come back.
class SettingsScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    f.Start();
    game().OnButtonPressed("SETTINGS");
    // Counts the unknown flag too, which stands last: n - 1 is the unknown flag and n - 2 the last
    // real country. A failed assertion here keeps the test body from running.
    n = static_cast<int>(game().FlagsSprites.size());
    ASSERT_GT(n, 2);
  }
  GameManager& game() { return f.game(); }
  // The fallback -1 tells a missing index from flag 0, and looking it up with at() throws instead
  // of picking some flag.
  int FlagIndex() { return f.secure().GetInt(keys::Flag_Index, -1); }
  // Empties the name field, types into it and ends the edit with Enter, a frame for each.
  void TypeNameAndEnter(const std::string& typed) {
    game().NameInputField->SetText("");
    game().NameInputField->Focus();
    // The text gets a frame of its own, so the field has taken it in before Enter ends the edit.
    f.engine().input().TypeText(typed);
    f.Frames(1);
    f.engine().input().PressKey(Key::Enter);
    f.Frames(1);
  }
  GameFixture f;
  int n = 0;
};

TEST_F(SettingsScreen, OpensOnTheStoredCountrysFlag) {
  // The screen picks its flag when it opens, so the new country shows only after leaving and
  // entering again.
  f.secure().SetString(keys::Country_Code, "DE");
  game().OnButtonPressed("SETTINGS_EXIT");
  game().OnButtonPressed("SETTINGS");
  EXPECT_EQ(game().FlagsNamesList.at(FlagIndex()), "Germany");
  EXPECT_EQ(game().FlagImage->sprite, game().FlagsSprites.at(FlagIndex()));
  EXPECT_EQ(game().FlagsNamesList.back(), "UNKNOWN");
}

TEST_F(SettingsScreen, FlagSteppingSkipsTheUnknownFlag) {
  struct Case {
    int from;
    const char* button;
    int to;
  };
  // Stepping left from 0 goes to n - 2 and right from n - 2 goes to 0, so both directions jump
  // over n - 1. Starting on the unknown flag itself, either button leads back to a real country.
  const Case cases[] = {
      {0, "SKIP_LEFT", n - 2},     {n - 2, "SKIP_RIGHT", 0}, {n - 1, "SKIP_RIGHT", 0},
      {n - 1, "SKIP_LEFT", n - 2}, {5, "SKIP_LEFT", 4},      {5, "SKIP_RIGHT", 6},
  };
  for (const Case& c : cases) {
    // The handler steps from the stored index, so writing it here is enough to place the start of
    // each case.
    f.secure().SetInt(keys::Flag_Index, c.from);
    game().OnSettingsButtonPressed(c.button);
    EXPECT_EQ(FlagIndex(), c.to) << c.from << " " << c.button;
    EXPECT_EQ(game().FlagImage->sprite, game().FlagsSprites.at(c.to));
    // The dereference relies on the flag having a country code; no case names the unknown flag as
    // its target.
    EXPECT_EQ(f.secure().GetString(keys::Country_Code, ""),
              *Country::CountryCodeForFlag(game().FlagsNamesList.at(c.to)));
  }
}

// "Niger" is also the beginning of "Nigeria", so a lookup that compared only the beginning could
// give one country the other's code.
TEST_F(SettingsScreen, SteppingToNigeriaAndNigerPicksEachOwnCountry) {
  const auto& names = game().FlagsNamesList;
  const int niger = static_cast<int>(std::find(names.begin(), names.end(), "Niger") - names.begin());
  ASSERT_EQ(names.at(niger + 1), "Nigeria");
  // Starts one flag before Niger, so that the first step lands on it and the second on its
  // neighbour Nigeria.
  f.secure().SetInt(keys::Flag_Index, niger - 1);
  game().OnSettingsButtonPressed("SKIP_RIGHT");
  EXPECT_EQ(f.secure().GetString(keys::Country_Code, ""), "NE");
  game().OnSettingsButtonPressed("SKIP_RIGHT");
  EXPECT_EQ(f.secure().GetString(keys::Country_Code, ""), "NG");
}

TEST_F(SettingsScreen, UnknownCountryShowsTheLastFlag) {
  // A code without a flag in the list, which must fall back to the last entry.
  f.secure().SetString(keys::Country_Code, "XK");
  game().OnButtonPressed("SETTINGS_EXIT");
  game().OnButtonPressed("SETTINGS");
  EXPECT_EQ(FlagIndex(), n - 1);
  EXPECT_EQ(game().FlagImage->sprite, game().FlagsSprites.back());
}

TEST_F(SettingsScreen, TogglesFlipStoreAndShowTheirState) {
  // Cleared so that the counts below start at zero, whatever was played while the screen opened.
  f.haptics.played.clear();
  game().OnSettingsButtonPressed("SOUNDS");
  EXPECT_FALSE(f.process().SOUNDS_ENABLED);
  // With -1 as the fallback, a 0 here means that the switched-off state was really written.
  EXPECT_EQ(f.secure().GetInt(keys::SOUNDS_ENABLED, -1), 0);
  EXPECT_EQ(game().SoundImage->sprite, game().SettingsButtonSprites[0]);
  EXPECT_EQ(f.haptics.played.size(), 1u);

  game().OnSettingsButtonPressed("HAPTIC");  // off: no confirmation
  EXPECT_FALSE(f.process().HAPTIC_ENABLED);
  // Still 1, from the sound toggle: switching haptics off is silent, while switching them on again
  // brings the count to 2.
  EXPECT_EQ(f.haptics.played.size(), 1u);
  game().OnSettingsButtonPressed("HAPTIC");  // on: one light confirmation
  EXPECT_TRUE(f.process().HAPTIC_ENABLED);
  EXPECT_EQ(f.haptics.played.size(), 2u);
  EXPECT_EQ(f.secure().GetInt(keys::HAPTIC_ENABLED, -1), 1);
  game().OnSettingsButtonPressed("SOUNDS");
  EXPECT_TRUE(f.process().SOUNDS_ENABLED);

  f.Restart();  // the settings are loaded before the first frame
  EXPECT_TRUE(f.process().SOUNDS_ENABLED);
  EXPECT_TRUE(f.process().HAPTIC_ENABLED);
}

TEST_F(SettingsScreen, TheNameFieldKeepsOnlyAcceptedNames) {
  InputField& field = *game().NameInputField;
  EXPECT_EQ(field.text(), f.plain().GetString(keys::PlayerName, ""));
  field.SetText("Paper Queen");
  // Called by hand, since the text was set by code and not typed and ended with Enter.
  game().OnPlayerNameChanged();
  EXPECT_EQ(f.plain().GetString(keys::PlayerName, ""), "Paper Queen");
  EXPECT_EQ(f.secure().GetInt(keys::Name_Set, 0), 1);
  // The blank in front is what gets this name refused.
  field.SetText(" Leading");
  game().OnPlayerNameChanged();
  EXPECT_EQ(field.text(), "Paper Queen") << "a rejected name shows the stored one again";
  EXPECT_EQ(f.plain().GetString(keys::PlayerName, ""), "Paper Queen");
}

// The field refuses what the server would: the same word lists, seen through the same dodges.
TEST_F(SettingsScreen, TheNameFieldRefusesDodgedBadWordsAsTheServerDoes) {
  // Without loaded words the filter would have nothing to refuse, so the test stops if none were
  // read.
  ASSERT_GT(f.services().profanityFilter.Load(QUENVALE_TEST_DATA_DIR "/word-lists"), 0u);
  InputField& field = *game().NameInputField;
  // The first word contains a listed one in its middle and must pass all the same. Once stored, it
  // is also the name that the refused ones below have to leave in place.
  field.SetText("Classy Ace");
  game().OnPlayerNameChanged();
  ASSERT_EQ(f.plain().GetString(keys::PlayerName, ""), "Classy Ace");
  // The dodges put signs or digits in place of letters, space the letters out, run words together
  // or add a sign at the end.
  for (const char* dodge : {"a$$", "Bad 4ss!", "a s s", "Twogirls", "two girl\u00a7"}) {
    field.SetText(dodge);
    game().OnPlayerNameChanged();
    EXPECT_EQ(f.plain().GetString(keys::PlayerName, ""), "Classy Ace") << dodge;
    // The same text goes through the upload rule with the same filter, so the field and the rule
    // cannot drift apart unnoticed.
    EXPECT_FALSE(IsUploadablePlayerName(dodge, [&](std::string_view t) {
      return f.services().profanityFilter.ContainsBadWord(t);
    })) << dodge;
  }
}

TEST_F(SettingsScreen, TypingInTheFieldEndsTheEditOnEnter) {
  InputField& field = *game().NameInputField;
  field.SetText("");
  field.Focus();
  // The last character takes two bytes in UTF-8. Backspace has to remove both, or a stray byte
  // would stay behind in the name.
  f.engine().input().TypeText("Rolli§");
  f.Frames(1);
  f.engine().input().PressKey(Key::Backspace);
  f.Frames(1);
  f.engine().input().PressKey(Key::Enter);
  f.Frames(1);
  EXPECT_EQ(f.plain().GetString(keys::PlayerName, ""), "Rolli");
}

TEST_F(SettingsScreen, ATypedNameOverTheLimitIsRejectedNotCut) {
  InputField& field = *game().NameInputField;
  const std::string stored = f.plain().GetString(keys::PlayerName, "");
  // The first has 14 characters, one over the limit. Cutting it would store "Fourteen Lett", so
  // the old name must be there instead.
  for (const char* typed : {"Fourteen Lettr", "Much longer than the limit"}) {
    TypeNameAndEnter(typed);
    EXPECT_EQ(f.plain().GetString(keys::PlayerName, ""), stored) << typed;
    EXPECT_EQ(field.text(), stored) << typed;
  }
  field.SetText("");
  field.Focus();
  // Exactly 13 characters, the longest name that is accepted.
  f.engine().input().TypeText("Thirteen Lttr");
  f.Frames(1);
  f.engine().input().PressKey(Key::Enter);
  f.Frames(1);
  EXPECT_EQ(f.plain().GetString(keys::PlayerName, ""), "Thirteen Lttr");
}

TEST_F(SettingsScreen, ARefusedNameSaysWhyUnderTheFieldUntilANameIsAccepted) {
  InputField& field = *game().NameInputField;
  const Text& why = *game().NameRefusalText;
  const std::string stored = f.plain().GetString(keys::PlayerName, "");
  // Each name breaks one rule alone: the first is short enough but has a letter outside the set,
  // the second has only plain letters but 26 of them, and the third is short and made of accepted
  // characters.
  const std::pair<const char*, const char*> cases[] = {
      {"Papierk\xc3\xb6nig", "Letters A-Z, digits and _ ! \u00A7 $ % & ( ) = ? ^ - only"},
      {"abcdefghijklmnopqrstuvwxyz", "At most 13 characters"},
      {"sX_", "That name is not allowed"},
  };
  for (const auto& [typed, reason] : cases) {
    TypeNameAndEnter(typed);
    EXPECT_EQ(field.text(), stored) << typed;
    EXPECT_EQ(why.text(), reason) << typed;
    EXPECT_TRUE(why.gameObject().activeInHierarchy());
  }
  // Three Backspaces in one frame each take a character.
  field.SetText("");
  field.Focus();
  f.engine().input().TypeText("Rollers");
  f.Frames(1);
  // The three presses are queued before a single frame runs; taking only one of them would leave
  // "Roller" and not "Roll".
  for (int i = 0; i < 3; ++i)
    f.engine().input().PressKey(Key::Backspace);
  f.Frames(1);
  EXPECT_EQ(field.text(), "Roll");
  f.engine().input().PressKey(Key::Enter);
  f.Frames(1);
  EXPECT_EQ(f.plain().GetString(keys::PlayerName, ""), "Roll");
  EXPECT_EQ(why.text(), "") << "an accepted name clears the reason";
}

TEST_F(SettingsScreen, ALongNameStaysInsideTheField) {
  InputField& field = *game().NameInputField;
  f.Frames(30);  // the screen's opening animation
  field.SetText("WWWWWWWWWWWWWWWWWWWWWWWWW");
  f.Frames(1);
  const GameObject& box = field.gameObject();
  const GameObject& text = *box.Find("Text");
  // The size does not include the scaling, so the width seen on screen is the product of the two.
  const float shown = text.rect.size.x * text.rect.scale.x;
  EXPECT_LE(shown, box.rect.size.x) << "shrunk to the field, not running out of it";
  // The lower bound catches a text shrunk far more than the field requires.
  EXPECT_GT(shown, 0.5f * box.rect.size.x) << "and still as wide as the field allows";
}

TEST_F(SettingsScreen, FocusAndEnterKeepALongerStoredName) {
  // 17 characters, more than the 13 that may be typed. It is written straight to the store, past
  // the check on typed names.
  const std::string longName = "Player 1234567890";  // set by an older game or the server, not typed
  f.plain().SetString(keys::PlayerName, longName);
  game().OnButtonPressed("SETTINGS_EXIT");
  game().OnButtonPressed("SETTINGS");
  InputField& field = *game().NameInputField;
  EXPECT_EQ(field.text(), longName) << "shown in full";
  field.Focus();
  f.Frames(1);
  f.engine().input().PressKey(Key::Enter);
  f.Frames(1);
  EXPECT_FALSE(field.IsFocused());
  EXPECT_EQ(f.plain().GetString(keys::PlayerName, ""), longName);
  // Enter without a change must not count as setting a name; otherwise the length rule would also
  // refuse the name already stored.
  EXPECT_EQ(f.secure().GetInt(keys::Name_Set, 0), 0) << "no edit, nothing written";
}

TEST_F(SettingsScreen, CreditsOpenOverTheSettingsAndNameTheLicences) {
  GameObject* credits = game().CreditsPopup;
  ASSERT_NE(credits, nullptr);
  EXPECT_FALSE(credits->activeSelf());
  ASSERT_TRUE(f.Press("CREDITS"));
  EXPECT_TRUE(credits->activeInHierarchy());
  EXPECT_TRUE(game().Settings->activeSelf()) << "the settings stay open beneath";
  const Text* text = f.Find("CreditsText")->GetComponent<Text>();
  ASSERT_NE(text, nullptr);
  // Looks for fragments, so the wording around them may change as long as every work and licence
  // listed here is still named.
  for (const char* part : {"Game Icons", "GameIcons", "CC BY 3.0", "naughty-words", "CC BY 4.0", "Noto Sans",
                           "SIL Open Font License", "flags"}) {
    EXPECT_NE(text->text().find(part), std::string::npos) << part;
  }
  ASSERT_TRUE(f.Press("CREDITS_EXIT"));
  EXPECT_FALSE(credits->activeSelf());
  // Leaving the credits must close only the popup and not the settings beneath it.
  EXPECT_TRUE(game().Settings->activeSelf());
}

}  // namespace
}  // namespace quenvale
