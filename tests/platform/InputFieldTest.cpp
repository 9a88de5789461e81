/*
 * Drives an InputField through taps, typed text and keys, and checks its text, label, focus and
 * reported events. The fixture puts the field and its label in one box and records what the two
 * listeners receive. Typed text and keys go into the engine's input and take effect in the frame
 * that Step then runs, while SetText, Focus and Unfocus are called on the field directly. The
 * tests compare the recorded changes and ends with the edits made, so a missing or doubled report
 * fails them.
 */
#include "platform/ui/InputField.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "UiTestFixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"

namespace quenvale {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// What the field reported. A base listed before the engine's, so it outlives the engine: tearing the
// engine down unfocuses the field, which still reports its end of edit.
struct InputFieldReports {
  std::vector<std::string> changes;
  std::vector<std::string> ends;
};

class InputFieldTest : public ::testing::Test, protected InputFieldReports, public uitest::UiFixture {
 protected:
  InputFieldTest() {
    GameObject& object = Box("NameInputField", {0, 0}, {400, 100});
    object.AddComponent<Image>();
    label = &ChildBox(object, "Text", {0, 0}, {400, 100}).AddComponent<Text>();
    field = &object.AddComponent<InputField>();
    field->onValueChanged = [this](const std::string& text) { changes.push_back(text); };
    field->onEndEdit = [this](const std::string& text) { ends.push_back(text); };
  }

  // Queues the text and runs one frame, so the field has handled it, or passed it by when
  // unfocused, before the test looks.
  void Type(const std::string& text) {
    engine.input().TypeText(text);
    Step();
  }
  void Key(Key key) {
    engine.input().PressKey(key);
    Step();
  }

  Text* label = nullptr;
  InputField* field = nullptr;
};

struct BackspaceCase {
  const char* name;
  std::string before;
  std::string after;
};

class InputFieldBackspaceTest : public InputFieldTest, public ::testing::WithParamInterface<BackspaceCase> {};

// Backspace takes a whole code point when the bytes before the end form one: the four bytes of the
// emoji go together. Malformed bytes go singly, so the cut sequence E2 82 loses only 82 and a
// stray FF does not take the letter before it.
TEST_P(InputFieldBackspaceTest, RemovesOneWholeCodePoint) {
  field->SetText(GetParam().before);
  field->Focus();
  Key(Key::Backspace);
  EXPECT_EQ(field->text(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Utf8, InputFieldBackspaceTest,
    ::testing::Values(BackspaceCase{"Ascii", "abc", "ab"}, BackspaceCase{"TwoBytes", "aé", "a"},
                      BackspaceCase{"ThreeBytes", "a€", "a"}, BackspaceCase{"FourBytes", "a😀", "a"},
                      BackspaceCase{"Empty", "", ""}, BackspaceCase{"StrayByte", "a\xFF", "a"},
                      BackspaceCase{"CutSequenceGoesByteByByte", "a\xE2\x82", "a\xE2"},
                      BackspaceCase{"ContinuationAfterAscii", "ab\x80", "ab"}),
    [](const ::testing::TestParamInfo<BackspaceCase>& info) { return std::string(info.param.name); });

TEST_F(InputFieldTest, TypingWhileFocusedChangesTheTextAndTheLabel) {
  Type("ignored");  // not focused yet
  EXPECT_EQ(field->text(), "");

  Tap({200, 50});
  ASSERT_TRUE(field->IsFocused());
  EXPECT_EQ(events->focusedField(), field);
  Type("Jö");
  Type("\n\tx");  // one line: control characters are dropped
  EXPECT_EQ(field->text(), "Jöx");
  EXPECT_EQ(label->text(), "Jöx");
  // Two entries for two Type calls: the report comes once per frame of input with the whole text,
  // not once per character, and the ignored text before the focus reports nothing.
  EXPECT_THAT(changes, ElementsAre("Jö", "Jöx"));
  EXPECT_THAT(ends, IsEmpty());
}

TEST_F(InputFieldTest, TheCharacterLimitCountsCodePoints) {
  field->characterLimit = 3;
  field->Focus();
  // Four code points arrive and the first three fit. They take 2 + 3 + 4 = 9 bytes, so a limit
  // counted in bytes would cut far earlier.
  Type("é€😀x");
  EXPECT_EQ(field->text(), "é€😀");
  EXPECT_EQ(utf8::CodePointCount(field->text()), 3u);
  // The limit holds for text set by code as well as for typed text.
  field->SetText("abcdef");
  EXPECT_EQ(field->text(), "abc");
}

TEST_F(InputFieldTest, SetTextCallsNoListeners) {
  field->SetText("Player 1234");
  EXPECT_EQ(label->text(), "Player 1234");
  EXPECT_THAT(changes, IsEmpty());
  EXPECT_THAT(ends, IsEmpty());
  label->SetText("<b>");  // the label shows typed markup as typed
  EXPECT_FALSE(label->richText);
}

TEST_F(InputFieldTest, EachWayOfEndingAnEditReportsItOnce) {
  struct Ending {
    const char* name;
    std::function<void()> end;
  };
  const std::vector<Ending> endings = {
      {"Enter", [this] { Key(Key::Enter); }},
      {"Escape", [this] { Key(Key::Escape); }},
      {"TouchElsewhere",
       [this] {
         // Well outside the field's box, which spans 0 to 400 by 0 to 100.
         Tap({700, 700});
       }},
      {"Unfocus", [this] { field->Unfocus(); }},
      {"Deactivated",
       [this] {
         field->gameObject().SetActive(false);
         // Active again so that the field could take input; the text typed after the ending must
         // be refused for lack of focus, not because the object is off.
         field->gameObject().SetActive(true);
       }},
  };
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    // All endings share one field, so the reports and text of the previous round are reset here.
    // SetText calls no listeners and therefore adds no report of its own.
    ends.clear();
    field->SetText("");
    Tap({200, 50});
    Type("ab");
    ending.end();
    EXPECT_FALSE(field->IsFocused());
    EXPECT_THAT(ends, ElementsAre("ab"));
    Type("c");  // no longer editing
    Step();
    EXPECT_EQ(field->text(), "ab");
    // The extra typing and the idle frame must not report the finished edit a second time.
    EXPECT_EQ(ends.size(), 1u);
  }
}

TEST_F(InputFieldTest, TappingTheFocusedFieldAgainKeepsTheEdit) {
  Tap({200, 50});
  // A different point inside the same box, so the press counts as a tap on the focused field and
  // not as a touch elsewhere.
  Tap({300, 50});
  EXPECT_TRUE(field->IsFocused());
  EXPECT_THAT(ends, IsEmpty());
}

TEST_F(InputFieldTest, FocusingAnotherFieldEndsTheFirstEdit) {
  GameObject& other = Box("Other", {0, 500}, {400, 600});
  InputField& second = other.AddComponent<InputField>();
  field->Focus();
  second.Focus();
  EXPECT_FALSE(field->IsFocused());
  EXPECT_TRUE(second.IsFocused());
  // Only the first field has the recording listener, so the single entry is the end of its edit.
  EXPECT_EQ(ends.size(), 1u);
}

TEST_F(InputFieldTest, TheCaretBlinksWhileFocused) {
  EXPECT_FALSE(field->caretVisible());
  field->Focus();
  EXPECT_TRUE(field->caretVisible());
  bool sawHidden = false;
  // The caret starts visible, so one hidden frame among these is enough to prove that it blinks;
  // the exact period is left open.
  for (int frame = 0; frame < 60; ++frame) {
    Step();
    sawHidden = sawHidden || !field->caretVisible();
  }
  EXPECT_TRUE(sawHidden);
}

TEST_F(InputFieldTest, ANonInteractableFieldTakesNoFocus) {
  field->interactable = false;
  Tap({200, 50});
  EXPECT_FALSE(field->IsFocused());
}

}  // namespace
}  // namespace quenvale
