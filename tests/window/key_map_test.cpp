/*
 * Checks how a host key becomes a PC-9801 key or a command of the window. The first tests read the
 * binding table as data: the listed scan codes must all be in it, no host key may stand in it
 * twice, and the lookups must agree with it. The HeldKeys tests then send presses and releases
 * through the mapping into a pc98::Keyboard, where Down and Up tell whether the machine's key
 * itself changed.
 */
#include "window/key_map.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <set>

#include "machine/key_names.h"
#include "machine/keyboard.h"

namespace {

TEST(KeyMapTest, EveryKeyOfTheProgramIsOnSomeHostKey) {
  // A set, because several host keys may give one scan code, as both SHIFT keys do.
  std::set<std::uint8_t> reachable;
  for (const host::KeyBinding& binding : host::KeyBindings()) reachable.insert(binding.scan_code);
  struct Range {
    std::uint8_t first, last;
    const char* what;
  };
  const Range needed[] = {
      {0x00, 0x34, "main block from ESC to SPACE"},  {0x36, 0x3F, "ROLL UP/DOWN, INS, DEL, arrows, HOME/CLR, HELP"},
      {0x40, 0x50, "keypad, = and , included"},      {0x60, 0x6B, "STOP, COPY, f1 to f10"},
      {0x70, 0x74, "SHIFT, CAPS, KANA, GRPH, CTRL"},
  };
  for (const Range& range : needed) {
    // An int prints as a number in the message, where a std::uint8_t would print as a character.
    for (int code = range.first; code <= range.last; ++code) {
      EXPECT_TRUE(reachable.count(static_cast<std::uint8_t>(code))) << range.what << ": scan code " << code;
    }
  }
}

TEST(KeyMapTest, EachHostKeyGivesOneKeyAndEveryBindingNamesARealKey) {
  std::set<int> hosts;
  for (const host::KeyBinding& binding : host::KeyBindings()) {
    EXPECT_TRUE(hosts.insert(binding.host).second) << "host key bound twice: " << binding.host_label;
    // The lookup gives an optional, and an empty one equals no scan code, so a binding it misses
    // fails here.
    EXPECT_EQ(host::Pc98KeyFor(binding.host), binding.scan_code) << binding.host_label;
    EXPECT_FALSE(pc98::KeyName(binding.scan_code).empty()) << binding.host_label;
    EXPECT_EQ(host::WindowKeyFor(binding.host), host::WindowKey::kNone) << binding.host_label;
  }
  EXPECT_EQ(host::WindowKeyFor(SDL_SCANCODE_F11), host::WindowKey::kFullscreen);
  EXPECT_EQ(host::WindowKeyFor(SDL_SCANCODE_F12), host::WindowKey::kScreenshot);
  EXPECT_EQ(host::WindowKeyFor(SDL_SCANCODE_F12, KMOD_SHIFT), host::WindowKey::kScreenshot) << "the palette";
  EXPECT_EQ(host::WindowKeyFor(SDL_SCANCODE_F12, KMOD_LCTRL), host::WindowKey::kSound);
  // CTRL with SHIFT is a command of its own, not that of either alone. Left and right are mixed
  // because either side counts.
  EXPECT_EQ(host::WindowKeyFor(SDL_SCANCODE_F11, KMOD_LCTRL | KMOD_RSHIFT), host::WindowKey::kUndo);
  EXPECT_EQ(host::WindowKeyFor(SDL_SCANCODE_F12, KMOD_RCTRL | KMOD_LSHIFT), host::WindowKey::kRedo);
  EXPECT_EQ(host::WindowKeyFor(SDL_SCANCODE_F11, KMOD_LSHIFT), host::WindowKey::kKeyHelp);
  EXPECT_FALSE(host::Pc98KeyFor(SDL_SCANCODE_F12));
  EXPECT_FALSE(host::Pc98KeyFor(SDL_SCANCODE_UNKNOWN));
}

TEST(KeyMapTest, KeysSitWhereTheyAreOnTheJisBoardAndTheKeypadIsThePc9801s) {
  struct Case {
    SDL_Scancode host;
    const char* pc98;
  };
  // SDL scancodes name places on a US board, not the signs printed there: EQUALS, the key right of
  // minus, must give ^. On the keypad, Enter stands for = and Num Lock for the comma.
  const Case cases[] = {
      {SDL_SCANCODE_EQUALS, "^"},         {SDL_SCANCODE_INTERNATIONAL3, "YEN"}, {SDL_SCANCODE_LEFTBRACKET, "@"},
      {SDL_SCANCODE_RIGHTBRACKET, "["},   {SDL_SCANCODE_APOSTROPHE, ":"},       {SDL_SCANCODE_BACKSLASH, "]"},
      {SDL_SCANCODE_INTERNATIONAL1, "_"}, {SDL_SCANCODE_KP_6, "KP6"},           {SDL_SCANCODE_KP_ENTER, "KP="},
      {SDL_SCANCODE_NUMLOCKCLEAR, "KP,"}, {SDL_SCANCODE_KP_PERIOD, "KP."},      {SDL_SCANCODE_END, "HELP"},
      {SDL_SCANCODE_HOME, "HOMECLR"},     {SDL_SCANCODE_LALT, "GRPH"},          {SDL_SCANCODE_RALT, "KANA"},
      {SDL_SCANCODE_CAPSLOCK, "CAPS"},    {SDL_SCANCODE_PAUSE, "STOP"},         {SDL_SCANCODE_RETURN, "RETURN"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::Pc98KeyFor(c.host), pc98::ScanCodeFromName(c.pc98)) << c.pc98;
  }
}

TEST(HeldKeysTest, HostKeysSetAndClearTheKeyMatrix) {
  pc98::Keyboard keyboard;
  host::HeldKeys held;
  EXPECT_TRUE(held.Down(SDL_SCANCODE_SPACE, keyboard, 0));
  EXPECT_TRUE(keyboard.IsDown(pc98::scan::kSpace));
  EXPECT_FALSE(held.Down(SDL_SCANCODE_SPACE, keyboard, 10)) << "a second down of a held key is no new press";
  EXPECT_TRUE(held.Up(SDL_SCANCODE_SPACE, keyboard, 20));
  EXPECT_FALSE(keyboard.IsDown(pc98::scan::kSpace));
  EXPECT_FALSE(held.Up(SDL_SCANCODE_SPACE, keyboard, 30));
  EXPECT_FALSE(held.Down(SDL_SCANCODE_F12, keyboard, 40)) << "no PC-9801 key on F12";
}

TEST(HeldKeysTest, KeyOnTwoHostKeysStaysDownUntilBothAreUp) {
  pc98::Keyboard keyboard;
  host::HeldKeys held;
  held.Down(SDL_SCANCODE_LSHIFT, keyboard, 0);
  // Both host keys give kShift, which is already down, so this press changes nothing; the first
  // release changes nothing either, since RSHIFT still holds the key.
  EXPECT_FALSE(held.Down(SDL_SCANCODE_RSHIFT, keyboard, 1));
  EXPECT_FALSE(held.Up(SDL_SCANCODE_LSHIFT, keyboard, 2));
  EXPECT_TRUE(keyboard.IsDown(pc98::scan::kShift));
  EXPECT_TRUE(held.Up(SDL_SCANCODE_RSHIFT, keyboard, 3));
  EXPECT_FALSE(keyboard.IsDown(pc98::scan::kShift));
}

TEST(HeldKeysTest, ReleaseAllLetsGoOfHeldKeysAndForgetsTheHostKeys) {
  pc98::Keyboard keyboard;
  host::HeldKeys held;
  held.Down(SDL_SCANCODE_LALT, keyboard, 0);
  held.Down(SDL_SCANCODE_KP_4, keyboard, 0);
  // No Up comes for either key. LALT must be forgotten as well as released, or the Down below
  // would count as a repeat and give false.
  held.ReleaseAll(keyboard, 5);
  EXPECT_FALSE(keyboard.IsDown(pc98::scan::kGrph));
  EXPECT_EQ(keyboard.GroupState(pc98::KeyGroup(pc98::scan::kKeypad4)), 0);
  // After the window got the keyboard back, the key goes down anew.
  EXPECT_TRUE(held.Down(SDL_SCANCODE_LALT, keyboard, 10));
  EXPECT_TRUE(keyboard.IsDown(pc98::scan::kGrph));
}

}  // namespace
