// The keys of keyboard play, from SDL's key events: which repeat while held and which act once a press.

#include <gtest/gtest.h>

#include "frontend/sdl/SdlInputMapper.h"

namespace quenvale {
namespace {

// Shift travels in the modifier field; the key code stays SDLK_TAB, so only this tells Shift+Tab
// from Tab.
SDL_Event KeyDown(SDL_Keycode key, bool repeat, Uint16 mod = KMOD_NONE) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = key;
  event.key.keysym.mod = mod;
  event.key.repeat = repeat ? 1 : 0;
  return event;
}

TEST(SdlPlayKeysTest, PlayKeysMapAndOnlyFocusMovesRepeat) {
  struct Case {
    SDL_Keycode sdl;
    Uint16 mod;
    Key key;
    bool repeats;  // a held key's repeats count as presses
  };
  const Case cases[] = {
      {SDLK_SPACE, KMOD_NONE, Key::Space, false}, {SDLK_s, KMOD_NONE, Key::S, false},
      {SDLK_r, KMOD_NONE, Key::R, false},         {SDLK_RETURN, KMOD_NONE, Key::Enter, false},
      {SDLK_TAB, KMOD_NONE, Key::Tab, true},      {SDLK_TAB, KMOD_LSHIFT, Key::ShiftTab, true},
      {SDLK_LEFT, KMOD_NONE, Key::Left, true},    {SDLK_RIGHT, KMOD_NONE, Key::Right, true},
      {SDLK_UP, KMOD_NONE, Key::Up, true},        {SDLK_DOWN, KMOD_NONE, Key::Down, true},
  };
  for (const Case& c : cases) {
    // Fresh for each row, so that no key of an earlier row is still held or counted.
    Input input;
    SdlInputMapper mapper(input);
    EXPECT_TRUE(mapper.Handle(KeyDown(c.sdl, false, c.mod)));
    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyDown(c.key)) << c.sdl;
    // On the Tab row the first half holds at once; on the others Tab must not be down.
    EXPECT_EQ(c.key == Key::Tab || !input.GetKeyDown(Key::Tab), true) << "Shift+Tab is not also Tab";
    input.EndFrame();
    // The repeat follows with no release between, as from a held key. It is taken as input even
    // where it adds no press: Space then reads false, Left true.
    EXPECT_TRUE(mapper.Handle(KeyDown(c.sdl, true, c.mod)));
    input.BeginFrame();
    EXPECT_EQ(input.GetKeyDown(c.key), c.repeats) << c.sdl;
    input.EndFrame();
  }
}

}  // namespace
}  // namespace quenvale
