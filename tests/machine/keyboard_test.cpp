// The keyboard device: matrix and locks, the key-word buffer, STOP and the
// auto-repeat, alone and driven by the machine's clock.
#include "machine/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "machine/machine.h"

namespace {

using pc98::Keyboard;
using pc98::KeyWord;
using pc98::Ticks;

// A name that ScanCodeFromName does not know becomes 0xFF and goes on as a scan code, so a
// misspelt key shows up as a failed expectation further on, not as an error here.
std::uint8_t Scan(const char* name) { return pc98::ScanCodeFromName(name).value_or(0xFF); }

struct KeyboardTest : ::testing::Test {
  int stops = 0;
  // The handler counts STOP presses through this, so stops is declared first and is already zero
  // when the keyboard is built.
  Keyboard keyboard{[this] { ++stops; }};
  // Time in ticks, handed to the keyboard by each test. It stands still until RunUntil moves it,
  // so presses in a row share one moment.
  Ticks now = 1000;

  // Press and release fall on the same tick, so no repeat can come due between them and a tap
  // stores one word at most. For CAPS and KANA one tap flips the lock once.
  void Tap(const char* name) {
    keyboard.Press(Scan(name), now);
    keyboard.Release(Scan(name), now);
  }
  // Empties the buffer as it reads, so a second call in a test returns only the words stored since
  // the first.
  std::vector<KeyWord> Drain() {
    std::vector<KeyWord> words;
    while (keyboard.HasKeyWord()) words.push_back(keyboard.PopKeyWord());
    return words;
  }
  // Moves time to t the way the machine does: each repeat at its own time.
  void RunUntil(Ticks t) {
    while (keyboard.NextRepeat() && *keyboard.NextRepeat() <= t) keyboard.Repeat(*keyboard.NextRepeat());
    // The loop above ends because each Repeat call moves NextRepeat later, past t in the end. The
    // clock is set even when no repeat was due.
    now = t;
  }
};

TEST_F(KeyboardTest, PressSetsTheMatrixBitAndStoresOneKeyWord) {
  keyboard.Press(Scan("A"), now);
  EXPECT_TRUE(keyboard.IsDown(Scan("A")));
  // Equality, not a bit test: no other key of the group may read as down.
  EXPECT_EQ(keyboard.GroupState(pc98::KeyGroup(Scan("A"))), pc98::KeyBit(Scan("A")));
  keyboard.Press(Scan("A"), now);  // already down: nothing new
  keyboard.Press(Scan("KP6"), now);
  EXPECT_EQ(keyboard.GroupState(pc98::KeyGroup(Scan("KP6"))), pc98::KeyBit(Scan("KP6")));
  // A key word holds the scan code in its high byte and the character in its low byte: 0x1D61 is
  // scan code 0x1D with 'a' (0x61), and 0x4836 is keypad 6 with '6' (0x36). The second press of A
  // added no word.
  EXPECT_EQ(Drain(), (std::vector<KeyWord>{0x1D61, 0x4836}));
  keyboard.Release(Scan("A"), now);
  EXPECT_EQ(keyboard.GroupState(pc98::KeyGroup(Scan("A"))), 0x00);
  EXPECT_EQ(keyboard.GroupState(pc98::KeyGroup(Scan("KP6"))), pc98::KeyBit(Scan("KP6")));
}

TEST_F(KeyboardTest, HeldModifiersSelectTheTableAndStoreNothing) {
  keyboard.Press(Scan("SHIFT"), now);
  EXPECT_FALSE(keyboard.HasKeyWord());
  EXPECT_EQ(keyboard.GroupState(pc98::KeyGroup(pc98::scan::kShift)), pc98::kShiftBit);
  EXPECT_EQ(keyboard.ShiftState(), pc98::kShiftBit);
  Tap("E");
  keyboard.Press(Scan("CTRL"), now);
  keyboard.Press(Scan("GRPH"), now);
  EXPECT_EQ(keyboard.ShiftState(), pc98::kShiftBit | pc98::kCtrlBit | pc98::kGrphBit);
  Tap("E");
  keyboard.Release(Scan("CTRL"), now);
  Tap("E");
  keyboard.Release(Scan("GRPH"), now);
  keyboard.Release(Scan("SHIFT"), now);
  Tap("E");
  EXPECT_EQ(keyboard.ShiftState(), 0);
  // The scan byte stays 0x12 while the held modifiers choose the low byte: SHIFT gives 'E', CTRL
  // wins over SHIFT and GRPH and gives 0x05, SHIFT with GRPH gives 0xE4, and no modifier gives
  // 'e'.
  EXPECT_EQ(Drain(), (std::vector<KeyWord>{0x1245, 0x1205, 0x12E4, 0x1265}));
}

TEST_F(KeyboardTest, CapsAndKanaLockOnPressAndUnlockOnTheNextPress) {
  keyboard.Press(Scan("CAPS"), now);
  EXPECT_EQ(keyboard.GroupState(pc98::KeyGroup(pc98::scan::kShift)), pc98::kCapsBit);
  keyboard.Release(Scan("CAPS"), now);  // a release leaves the lock on
  EXPECT_EQ(keyboard.GroupState(pc98::KeyGroup(pc98::scan::kShift)), pc98::kCapsBit);
  // For a lock key IsDown tells whether the lock is on, not whether a finger is on the key.
  EXPECT_TRUE(keyboard.IsDown(Scan("CAPS")));
  Tap("E");
  Tap("KANA");
  EXPECT_EQ(keyboard.ShiftState(), pc98::kCapsBit | pc98::kKanaBit);
  Tap("E");  // KANA overrides CAPS
  keyboard.ReleaseAll(now);
  EXPECT_EQ(keyboard.ShiftState(), pc98::kCapsBit | pc98::kKanaBit) << "locks survive a release of all keys";
  Tap("CAPS");
  EXPECT_EQ(keyboard.ShiftState(), pc98::kKanaBit);
  Tap("KANA");
  EXPECT_EQ(keyboard.GroupState(pc98::KeyGroup(pc98::scan::kShift)), 0);
  Tap("E");
  EXPECT_FALSE(keyboard.NextRepeat()) << "lock keys do not repeat";
  // CAPS alone gives 'E' (0x45), CAPS with KANA gives 0xB2, and with both locks off the key is
  // back to 'e' (0x65).
  EXPECT_EQ(Drain(), (std::vector<KeyWord>{0x1245, 0x12B2, 0x1265}));
}

TEST_F(KeyboardTest, FullBufferDropsNewKeysAndKeepsTheOldOnesInOrder) {
  // Sixteen keys, exactly as many as the buffer holds, so the next tap already finds it full.
  const char* const keys[] = {"Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "A", "S", "D", "F", "G", "H"};
  for (const char* key : keys) Tap(key);
  Tap("Z");
  Tap("X");
  EXPECT_EQ(keyboard.key_words_stored(), 16u);
  EXPECT_EQ(keyboard.PopKeyWord(), 0x1071);  // q
  Tap("C");                                  // one word free again: stored after the others
  auto words = Drain();
  ASSERT_EQ(words.size(), 16u);
  EXPECT_EQ(words.front(), 0x1177);  // w
  // With q popped, w to h take places 0 to 14 and c comes last at 15.
  EXPECT_EQ(words[14], 0x2268);      // h
  EXPECT_EQ(words.back(), 0x2B63);   // c; z and x were dropped
  EXPECT_EQ(keyboard.PopKeyWord(), 0) << "an empty buffer gives no stale word";
}

TEST_F(KeyboardTest, FlushEmptiesTheBufferButNotTheMatrix) {
  keyboard.Press(Scan("SPACE"), now);
  Tap("B");
  keyboard.Flush();
  EXPECT_FALSE(keyboard.HasKeyWord());
  EXPECT_TRUE(keyboard.IsDown(Scan("SPACE")));
  Tap("N");
  // SPACE is still held, but time has not moved, so no repeat of it joins the 'n'.
  EXPECT_EQ(Drain(), (std::vector<KeyWord>{0x2E6E}));
}

TEST_F(KeyboardTest, StopCallsItsHandlerAndStoresNoKeyWord) {
  keyboard.Press(Scan("STOP"), now);
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(keyboard.HasKeyWord());
  // STOP is kept out of the buffer only; the matrix shows it like other keys.
  EXPECT_EQ(keyboard.GroupState(pc98::KeyGroup(pc98::scan::kStop)), pc98::KeyBit(pc98::scan::kStop));
  keyboard.Release(Scan("STOP"), now);
  // The handler is optional: without one, a STOP press must neither fail nor fall back to storing
  // a word.
  Keyboard without_handler;
  without_handler.Press(Scan("STOP"), now);
  EXPECT_FALSE(without_handler.HasKeyWord());
}

TEST_F(KeyboardTest, HeldKeyRepeatsAfterTheDelayThenAtTheRate) {
  const Ticks pressed = now;
  keyboard.Press(Scan("KP6"), pressed);
  ASSERT_TRUE(keyboard.NextRepeat());
  EXPECT_EQ(*keyboard.NextRepeat(), pressed + Keyboard::kRepeatDelay);
  RunUntil(pressed + Keyboard::kRepeatDelay - 1);
  EXPECT_EQ(keyboard.key_words_stored(), 1u);
  RunUntil(pressed + Keyboard::kRepeatDelay);
  EXPECT_EQ(keyboard.key_words_stored(), 2u);
  EXPECT_EQ(*keyboard.NextRepeat(), pressed + Keyboard::kRepeatDelay + Keyboard::kRepeatPeriod);
  EXPECT_TRUE(keyboard.IsDown(Scan("KP6"))) << "the matrix bit stays set while repeating";
  // One second held: the press and repeats at 500, 560, ..., 980 ms.
  RunUntil(pressed + pc98::TicksFromMilliseconds(1000));
  // The press gives one word and the repeats nine, since (980 - 500) / 60 = 8 periods follow the
  // first repeat.
  EXPECT_EQ(keyboard.key_words_stored(), 10u);
  EXPECT_EQ(Drain(), std::vector<KeyWord>(10, 0x4836));
  keyboard.Release(Scan("KP6"), now);
  EXPECT_FALSE(keyboard.NextRepeat());
  RunUntil(now + pc98::TicksFromMilliseconds(2000));
  EXPECT_FALSE(keyboard.HasKeyWord());
}

TEST_F(KeyboardTest, LateRepeatCallCatchesUpWithEveryDueRepeat) {
  keyboard.Press(Scan("A"), now);
  // One call far past the due time must store the same ten words as the stepwise run, and leave
  // the next repeat at 500 + 9 * 60 = 1040 ms.
  keyboard.Repeat(now + pc98::TicksFromMilliseconds(1000));
  EXPECT_EQ(keyboard.key_words_stored(), 10u);
  EXPECT_GT(*keyboard.NextRepeat(), now + pc98::TicksFromMilliseconds(1000));
}

TEST_F(KeyboardTest, NonRepeatingKeysNeverStartARepeat) {
  for (const char* key : {"SHIFT", "CTRL", "GRPH", "CAPS", "KANA", "F1", "F10", "VF1", "VF5"}) {
    keyboard.Press(Scan(key), now);
    EXPECT_FALSE(keyboard.NextRepeat()) << key;
    keyboard.Release(Scan(key), now);
  }
}

TEST_F(KeyboardTest, RepeatKeepsTheLastRepeatingKeyAndUsesTheShiftStateOfTheMoment) {
  keyboard.Press(Scan("1"), now);
  keyboard.Press(Scan("SHIFT"), now);  // does not take the repeat over
  RunUntil(now + Keyboard::kRepeatDelay);
  // The word is looked up anew at each repeat: the press stored '1' (0x31), and the repeat with
  // SHIFT held stores '!' (0x21).
  EXPECT_EQ(Drain(), (std::vector<KeyWord>{0x0131, 0x0121}));
  // A newer key takes the repeat over, with a fresh delay; the older key,
  // still held, does not repeat again.
  keyboard.Release(Scan("SHIFT"), now);
  keyboard.Press(Scan("2"), now);
  const Ticks second = now;
  // Key 1 no longer owns the repeat, so its release must leave the repeat of key 2 running.
  keyboard.Release(Scan("1"), now);
  EXPECT_EQ(*keyboard.NextRepeat(), second + Keyboard::kRepeatDelay);
  RunUntil(second + Keyboard::kRepeatDelay);
  EXPECT_EQ(Drain(), (std::vector<KeyWord>{0x0232, 0x0232}));
  keyboard.Press(Scan("3"), now);
  keyboard.Release(Scan("3"), now);
  // The repeat does not fall back to key 2, although that key is still held.
  EXPECT_FALSE(keyboard.NextRepeat()) << "releasing the repeating key stops the repeat";
  EXPECT_TRUE(keyboard.IsDown(Scan("2")));
}

TEST_F(KeyboardTest, ReleaseAllStopsTheRepeat) {
  keyboard.Press(Scan("SPACE"), now);
  keyboard.Press(Scan("SHIFT"), now);
  keyboard.ReleaseAll(now);
  EXPECT_FALSE(keyboard.NextRepeat());
  EXPECT_FALSE(keyboard.IsDown(Scan("SPACE")));
  EXPECT_EQ(keyboard.ShiftState(), 0);
}

TEST_F(KeyboardTest, RepeatsFillTheBufferAndDropTheRest) {
  keyboard.Press(Scan("X"), now);
  // The repeats from 500 to 5000 ms number 76, so with the press 77 words are offered and 16 kept.
  RunUntil(now + pc98::TicksFromMilliseconds(5000));
  EXPECT_EQ(keyboard.key_words_stored(), 16u);
  EXPECT_TRUE(keyboard.NextRepeat()) << "the key goes on repeating while held";
}

TEST(KeyboardMachineTest, MachineTimeDeliversTheRepeats) {
  pc98::Machine machine;
  machine.keyboard().Press(Scan("KP8"), machine.now());
  // No call to Repeat here: advancing the machine's clock has to make the repeats happen at their
  // times.
  machine.AdvanceTo(machine.now() + pc98::TicksFromMilliseconds(1000));
  EXPECT_EQ(machine.keyboard().key_words_stored(), 10u);
  machine.keyboard().Release(Scan("KP8"), machine.now());
  machine.AdvanceTo(machine.now() + pc98::TicksFromMilliseconds(1000));
  EXPECT_EQ(machine.keyboard().key_words_stored(), 10u);
}

}  // namespace
