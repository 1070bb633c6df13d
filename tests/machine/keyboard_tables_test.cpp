// The key tables, DOS character input, the key names and the typing of
// characters, checked as tables of cases.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "machine/keyboard.h"

namespace {

using pc98::KeyWord;
using pc98::TranslateKey;

// Checks the keyboard lookups in both directions. A key name gives a scan code, a scan code with a
// shift state gives a key word, and a key word gives the character DOS input returns; the other
// way, a character gives the key and SHIFT needed to type it. A key word usually has the scan code
// in its high byte and the character in its low byte, and nullopt stands for no result throughout.
// Most tables name their keys through Scan, so an error in the name lookup shows up in the
// translation tests as well.
constexpr std::uint8_t kNormal = 0;
constexpr std::uint8_t kShift = pc98::kShiftBit;
constexpr std::uint8_t kCaps = pc98::kCapsBit;
constexpr std::uint8_t kKana = pc98::kKanaBit;
constexpr std::uint8_t kGrph = pc98::kGrphBit;
constexpr std::uint8_t kCtrl = pc98::kCtrlBit;

// One shift state of each of the eight tables.
constexpr std::uint8_t kEveryTable[] = {kNormal, kShift, kCaps, kCaps | kShift, kKana, kKana | kShift, kGrph, kCtrl};

// An unknown name is reported as a failure but does not stop the test. The fallback 0xFF is a code
// that translates to nothing.
std::uint8_t Scan(const char* name) {
  const auto scan = pc98::ScanCodeFromName(name);
  EXPECT_TRUE(scan.has_value()) << name;
  return scan.value_or(0xFF);
}

// An empty word means that the key stores nothing in that shift state.
struct TranslateCase {
  const char* key;
  std::uint8_t shift_state;
  std::optional<KeyWord> word;
};

TEST(KeyTablesTest, TranslatesKeysPerShiftState) {
  // The E rows fix the precedence: CTRL wins over GRPH, GRPH over KANA, and KANA over CAPS. CAPS
  // and SHIFT together cancel out for letters. E has scan code 0x12, so plain 'e' (0x65) gives
  // 0x1265 and CTRL gives 0x1205. Function keys have a zero low byte and change the high one
  // instead: F1 goes from 0x62 to 0x82 with SHIFT and 0x92 with CTRL.
  const TranslateCase cases[] = {
      // One letter through every table, and the precedence between them.
      {"E", kNormal, 0x1265},
      {"E", kShift, 0x1245},
      {"E", kCaps, 0x1245},
      {"E", kCaps | kShift, 0x1265},
      {"E", kKana, 0x12B2},
      {"E", kKana | kShift, 0x12A8},
      {"E", kKana | kCaps, 0x12B2},
      {"E", kGrph, 0x12E4},
      {"E", kGrph | kKana | kShift, 0x12E4},
      {"E", kCtrl, 0x1205},
      {"E", kCtrl | kGrph | kShift | kKana, 0x1205},
      {"Y", kKana, 0x15DD},
      {"Y", kKana | kShift, 0x15DD},
      {"Z", kKana | kShift, 0x29AF},
      // Digits and punctuation.
      {"1", kNormal, 0x0131},
      {"1", kShift, 0x0121},
      {"1", kGrph, std::nullopt},
      {"1", kCtrl, std::nullopt},
      {"0", kShift, 0x0A30},
      {"0", kKana | kShift, 0x0AA6},
      {"YEN", kNormal, 0x0D5C},
      {"YEN", kShift, 0x0D7C},
      {"YEN", kCtrl, 0x0D1C},
      {"^", kShift, 0x0C60},
      {"^", kCtrl, 0x0C1E},
      {"@", kShift, 0x1A7E},
      {"@", kCtrl, 0x1A00},
      {"[", kCtrl, 0x1B1B},
      {"[", kGrph, std::nullopt},
      {"]", kCtrl, 0x281D},
      {"M", kCtrl, 0x2F0D},
      {";", kCtrl, std::nullopt},
      {"/", kKana | kShift, 0x32A5},
      {"_", kNormal, std::nullopt},
      {"_", kCaps, std::nullopt},
      {"_", kShift, 0x335F},
      {"_", kKana, 0x33DB},
      {"_", kCtrl, 0x331F},
      // Keys that are the same everywhere.
      {"ESC", kCtrl, 0x001B},
      {"BS", kGrph, 0x0E08},
      {"TAB", kShift, 0x0F09},
      {"RETURN", kCtrl, 0x1C0D},
      {"SPACE", kGrph, 0x3420},
      {"SPACE", kKana, 0x3420},
      {"HELP", kNormal, 0x3F00},
      {"HELP", kCtrl, 0x3F00},
      {"UP", kShift, 0x3A00},
      {"ROLLDOWN", kGrph, 0x3700},
      {"DEL", kKana, 0x3900},
      // Keys whose code goes into the high byte.
      {"HOMECLR", kNormal, 0x3E00},
      {"HOMECLR", kShift, 0xAE00},
      {"HOMECLR", kKana | kShift, 0xAE00},
      {"HOMECLR", kGrph, std::nullopt},
      {"HOMECLR", kCtrl, std::nullopt},
      {"XFER", kNormal, 0x3500},
      {"XFER", kShift, 0xA500},
      {"XFER", kCtrl, 0xB500},
      {"NFER", kCaps, 0x5100},
      {"NFER", kCaps | kShift, 0xA100},
      {"NFER", kCtrl, 0xB100},
      {"F1", kNormal, 0x6200},
      {"F1", kShift, 0x8200},
      {"F1", kCtrl, 0x9200},
      {"F1", kGrph, std::nullopt},
      {"F10", kKana | kShift, 0x8B00},
      {"VF1", kNormal, 0x5200},
      {"VF5", kShift, 0xC600},
      {"VF3", kCtrl, 0xD400},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TranslateKey(Scan(c.key), c.shift_state), c.word) << c.key << " in shift state " << int{c.shift_state};
  }
}

TEST(KeyTablesTest, LettersFollowCapsAndGiveControlCodesWithCtrl) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::uint8_t scan = Scan(std::string(1, letter).c_str());
    // For A, with scan code 0x1D, the two words are 0x1D61 and 0x1D41.
    const auto lower = static_cast<KeyWord>(scan << 8 | (letter - 'A' + 'a'));
    const auto upper = static_cast<KeyWord>(scan << 8 | letter);
    EXPECT_EQ(TranslateKey(scan, kNormal), lower) << letter;
    EXPECT_EQ(TranslateKey(scan, kShift), upper) << letter;
    EXPECT_EQ(TranslateKey(scan, kCaps), upper) << letter;
    EXPECT_EQ(TranslateKey(scan, kCaps | kShift), lower) << letter;
    // The control code is the letter's place in the alphabet: A gives 1, M gives 0x0D and Z gives
    // 0x1A.
    EXPECT_EQ(TranslateKey(scan, kCtrl), static_cast<KeyWord>(scan << 8 | (letter - 'A' + 1))) << letter;
    const auto kana = TranslateKey(scan, kKana);
    ASSERT_TRUE(kana.has_value()) << letter;
    // 0xA1 to 0xDF is the range of the single-byte half-width kana, so every letter key must have
    // a character there.
    EXPECT_GE(*kana & 0xFF, 0xA1) << letter;
    EXPECT_LE(*kana & 0xFF, 0xDF) << letter;
  }
}

TEST(KeyTablesTest, KeypadGivesItsAsciiInEveryShiftState) {
  const char* const keys[] = {"KP0", "KP1", "KP2", "KP3", "KP4", "KP5", "KP6", "KP7", "KP8",
                              "KP9", "KP-", "KP+", "KP*", "KP/", "KP=", "KP,", "KP."};
  for (const char* key : keys) {
    const std::uint8_t scan = Scan(key);
    // The third character of the name is the one the key types: KP7 has scan code 0x42 and gives
    // 0x4237.
    const auto expected = static_cast<KeyWord>(scan << 8 | static_cast<unsigned char>(key[2]));
    for (const std::uint8_t state : kEveryTable) {
      EXPECT_EQ(TranslateKey(scan, state), expected) << key << " in shift state " << int{state};
    }
  }
}

TEST(KeyTablesTest, ModifiersStopCopyAndUnusedCodesStoreNothing) {
  // Besides the named keys, the list holds codes without a key, such as 0x57, and goes up to 0xFF,
  // the largest value a scan code can take, so the lookup must accept any byte.
  const std::uint8_t scans[] = {Scan("SHIFT"), Scan("CAPS"), Scan("KANA"), Scan("GRPH"), Scan("CTRL"),
                                Scan("STOP"),  Scan("COPY"), 0x57,         0x5E,         0x6C,
                                0x7F,          0x80,         0xFF};
  for (const std::uint8_t scan : scans) {
    for (const std::uint8_t state : kEveryTable) {
      EXPECT_EQ(TranslateKey(scan, state), std::nullopt) << "scan " << int{scan} << " state " << int{state};
    }
  }
}

TEST(KeyTablesTest, OnlyModifiersAndFunctionKeysDoNotRepeat) {
  const char* const non_repeating[] = {"SHIFT", "CTRL", "GRPH", "CAPS", "KANA", "F1", "F5", "F10", "VF1", "VF3", "VF5"};
  for (const char* key : non_repeating) EXPECT_FALSE(pc98::KeyRepeats(Scan(key))) << key;
  // HOMECLR and XFER repeat although SHIFT changes their high byte as it does for function keys,
  // so that trait does not decide repetition.
  const char* const repeating[] = {"A", "1", "SPACE", "RETURN", "BS", "KP6", "UP", "HOMECLR", "XFER", "HELP", "ESC"};
  for (const char* key : repeating) EXPECT_TRUE(pc98::KeyRepeats(Scan(key))) << key;
}

// An empty character means that DOS input gets nothing from this key word.
struct DosCase {
  KeyWord word;
  std::optional<std::uint8_t> character;
};

TEST(DosCharacterTest, GivesCharactersAndTheCursorKeyCodes) {
  // A word with a nonzero low byte gives that byte. With a zero low byte the high byte decides:
  // 0x3A00 (UP) gives 0x0B, and HOMECLR gives 0x1E plain but 0x1A with SHIFT (0xAE00). CTRL with @
  // is 0x1A00 and gives no character, not a NUL.
  const DosCase cases[] = {
      {0x1265, 'e'},          {0x12B2, 0xB2},         {0x1C0D, 0x0D},         {0x001B, 0x1B},
      {0x3A00, 0x0B},         {0x3D00, 0x0A},         {0x3B00, 0x08},         {0x3C00, 0x0C},
      {0x3E00, 0x1E},         {0xAE00, 0x1A},         {0x3F00, std::nullopt}, {0x3800, std::nullopt},
      {0x3900, std::nullopt}, {0x3600, std::nullopt}, {0x3700, std::nullopt}, {0x3500, std::nullopt},
      {0xA500, std::nullopt}, {0x5100, std::nullopt}, {0x6200, std::nullopt}, {0x9B00, std::nullopt},
      {0x5200, std::nullopt}, {0x1A00, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(pc98::DosCharacter(c.word), c.character) << std::hex << c.word;
  // The cursor keys keep their codes under CTRL, since their key word is the same.
  EXPECT_EQ(pc98::DosCharacter(*TranslateKey(Scan("LEFT"), kCtrl)), 0x08);
}

// Scan code 0 is a real key, ESC, so an unknown name must be an empty optional and not 0.
struct NameCase {
  const char* name;
  std::optional<std::uint8_t> scan;
};

TEST(KeyNamesTest, NamesGiveScanCodes) {
  // A name must match as a whole: a part (KP), a longer word (SHIFTX) or a space at either end is
  // refused. The backslash is not a name either, although the YEN key types it.
  const NameCase cases[] = {
      {"ESC", 0x00},
      {"1", 0x01},
      {"0", 0x0A},
      {"-", 0x0B},
      {"^", 0x0C},
      {"YEN", 0x0D},
      {"BS", 0x0E},
      {"TAB", 0x0F},
      {"Q", 0x10},
      {"@", 0x1A},
      {"[", 0x1B},
      {"RETURN", 0x1C},
      {"A", 0x1D},
      {";", 0x26},
      {":", 0x27},
      {"]", 0x28},
      {"Z", 0x29},
      {"M", 0x2F},
      {",", 0x30},
      {".", 0x31},
      {"/", 0x32},
      {"_", 0x33},
      {"SPACE", 0x34},
      {"XFER", 0x35},
      {"ROLLUP", 0x36},
      {"ROLLDOWN", 0x37},
      {"INS", 0x38},
      {"DEL", 0x39},
      {"UP", 0x3A},
      {"LEFT", 0x3B},
      {"RIGHT", 0x3C},
      {"DOWN", 0x3D},
      {"HOMECLR", 0x3E},
      {"HELP", 0x3F},
      {"KP-", 0x40},
      {"KP/", 0x41},
      {"KP7", 0x42},
      {"KP*", 0x45},
      {"KP5", 0x47},
      {"KP+", 0x49},
      {"KP=", 0x4D},
      {"KP0", 0x4E},
      {"KP,", 0x4F},
      {"KP.", 0x50},
      {"NFER", 0x51},
      {"VF1", 0x52},
      {"VF5", 0x56},
      {"STOP", 0x60},
      {"COPY", 0x61},
      {"F1", 0x62},
      {"F10", 0x6B},
      {"SHIFT", 0x70},
      {"CAPS", 0x71},
      {"KANA", 0x72},
      {"GRPH", 0x73},
      {"CTRL", 0x74},
      // Letters in names are matched without regard to case.
      {"esc", 0x00},
      {"a", 0x1D},
      {"Kp5", 0x47},
      {"homeclr", 0x3E},
      {"f10", 0x6B},
      // Not key names.
      {"", std::nullopt},
      {"F11", std::nullopt},
      {"VF6", std::nullopt},
      {"ENTER", std::nullopt},
      {"KP", std::nullopt},
      {" ESC", std::nullopt},
      {"ESC ", std::nullopt},
      {"SHIFTX", std::nullopt},
      {"\\", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(pc98::ScanCodeFromName(c.name), c.scan) << '"' << c.name << '"';
}

TEST(KeyNamesTest, EveryNamedCodeRoundTrips) {
  // The counter is an int because an 8-bit one would wrap from 255 to 0 and never end the loop.
  for (int scan = 0; scan < 0x100; ++scan) {
    const std::string_view name = pc98::KeyName(static_cast<std::uint8_t>(scan));
    if (!name.empty()) {
      // Two codes sharing one name would fail here, since the name can lead back to only one of
      // them.
      EXPECT_EQ(pc98::ScanCodeFromName(name), scan) << name;
    }
  }
  EXPECT_EQ(pc98::KeyName(0x1D), "A");
  EXPECT_EQ(pc98::KeyName(0x4F), "KP,");
  EXPECT_EQ(pc98::KeyName(0x57), "");
}

struct TypeCase {
  char c;
  std::uint8_t scan;
  bool shift;
};

TEST(KeyForCharacterTest, FindsTheKeyOfTheLayout) {
  // The expected keys are those of the Japanese PC-98 layout, where SHIFT with 2 gives the double
  // quote, SHIFT with 7 the apostrophe and SHIFT with the minus key the equals sign. Backslash and
  // bar are both on the YEN key.
  const TypeCase cases[] = {
      {'a', 0x1D, false}, {'A', 0x1D, true},  {'z', 0x29, false},  {'0', 0x0A, false}, {'9', 0x09, false},
      {'!', 0x01, true},  {'"', 0x02, true},  {'\'', 0x07, true},  {'=', 0x0B, true},  {'+', 0x26, true},
      {'*', 0x27, true},  {'_', 0x33, true},  {'\\', 0x0D, false}, {'|', 0x0D, true},  {'`', 0x0C, true},
      {'~', 0x1A, true},  {'{', 0x1B, true},  {'}', 0x28, true},   {'<', 0x30, true},  {'>', 0x31, true},
      {'?', 0x32, true},  {' ', 0x34, false}, {'-', 0x0B, false},  {'/', 0x32, false}, {'.', 0x31, false},
      {'@', 0x1A, false}, {':', 0x27, false}, {'^', 0x0C, false},
  };
  for (const auto& c : cases) {
    const auto key = pc98::KeyForCharacter(c.c);
    ASSERT_TRUE(key.has_value()) << c.c;
    EXPECT_EQ(key->scan_code, c.scan) << c.c;
    EXPECT_EQ(key->shift, c.shift) << c.c;
  }
  // Control characters have no key here even where one produces them: the TAB key translates to
  // 0x0F09, yet '\t' gives nullopt. The bytes from 0x80 up, kana such as 0xB2 included, are
  // refused too.
  for (const char c : {'\0', '\t', '\r', '\n', '\x1b', '\x7f', '\x80', '\xb2', '\xff'}) {
    EXPECT_EQ(pc98::KeyForCharacter(c), std::nullopt) << int{c};
  }
}

TEST(KeyForCharacterTest, EveryPrintableAsciiCharacterTypesItself) {
  // Goes from character to key and back through TranslateKey, so the two tables must agree on all
  // 95 characters from space to tilde.
  for (int code = 0x20; code <= 0x7E; ++code) {
    const char c = static_cast<char>(code);
    const auto key = pc98::KeyForCharacter(c);
    ASSERT_TRUE(key.has_value()) << c;
    // Only SHIFT is applied, so the answer holds with CAPS and KANA off. For 'A' that is scan code
    // 0x1D with SHIFT, giving 0x1D41.
    const auto word = TranslateKey(key->scan_code, key->shift ? kShift : kNormal);
    ASSERT_TRUE(word.has_value()) << c;
    EXPECT_EQ(*word, static_cast<KeyWord>(key->scan_code << 8 | code)) << c;
  }
  // Letters and digits are typed on the keys their names give.
  for (const char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
    EXPECT_EQ(pc98::KeyForCharacter(c)->scan_code, pc98::ScanCodeFromName(std::string(1, c))) << c;
  }
}

}  // namespace
