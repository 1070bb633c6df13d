// The PC-9801 keyboard's keys: each key's scan code (its make code; the
// break code is the make code | 80h), and where the key sits in the key
// matrix that BIOS INT 18h function 04h reads: group = scan code >> 3,
// bit = 1 << (scan code & 7). Every scan code the machine, the program and
// the hosts use is named here and nowhere else.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace pc98 {

// A key word: scan code (or a function-key code) in the high byte,
// character code in the low byte.
using KeyWord = std::uint16_t;

inline constexpr int kScanCodes = 0x80;
inline constexpr int kKeyGroups = kScanCodes / 8;

namespace scan {
// Group 0: ESC, 1 to 7.
inline constexpr std::uint8_t kEsc = 0x00;
inline constexpr std::uint8_t kDigit1 = 0x01;
inline constexpr std::uint8_t kDigit2 = 0x02;
inline constexpr std::uint8_t kDigit3 = 0x03;
inline constexpr std::uint8_t kDigit4 = 0x04;
inline constexpr std::uint8_t kDigit5 = 0x05;
inline constexpr std::uint8_t kDigit6 = 0x06;
inline constexpr std::uint8_t kDigit7 = 0x07;
// Group 1.
inline constexpr std::uint8_t kDigit8 = 0x08;
inline constexpr std::uint8_t kDigit9 = 0x09;
inline constexpr std::uint8_t kDigit0 = 0x0A;
inline constexpr std::uint8_t kMinus = 0x0B;
inline constexpr std::uint8_t kCaret = 0x0C;
inline constexpr std::uint8_t kYen = 0x0D;
inline constexpr std::uint8_t kBackspace = 0x0E;
inline constexpr std::uint8_t kTab = 0x0F;
// Group 2.
inline constexpr std::uint8_t kQ = 0x10;
inline constexpr std::uint8_t kW = 0x11;
inline constexpr std::uint8_t kE = 0x12;
inline constexpr std::uint8_t kR = 0x13;
inline constexpr std::uint8_t kT = 0x14;
inline constexpr std::uint8_t kY = 0x15;
inline constexpr std::uint8_t kU = 0x16;
inline constexpr std::uint8_t kI = 0x17;
// Group 3.
inline constexpr std::uint8_t kO = 0x18;
inline constexpr std::uint8_t kP = 0x19;
inline constexpr std::uint8_t kAt = 0x1A;
inline constexpr std::uint8_t kLeftBracket = 0x1B;
inline constexpr std::uint8_t kReturn = 0x1C;  // the keypad's ENTER too
inline constexpr std::uint8_t kA = 0x1D;
inline constexpr std::uint8_t kS = 0x1E;
inline constexpr std::uint8_t kD = 0x1F;
// Group 4.
inline constexpr std::uint8_t kF = 0x20;
inline constexpr std::uint8_t kG = 0x21;
inline constexpr std::uint8_t kH = 0x22;
inline constexpr std::uint8_t kJ = 0x23;
inline constexpr std::uint8_t kK = 0x24;
inline constexpr std::uint8_t kL = 0x25;
inline constexpr std::uint8_t kSemicolon = 0x26;
inline constexpr std::uint8_t kColon = 0x27;
// Group 5.
inline constexpr std::uint8_t kRightBracket = 0x28;
inline constexpr std::uint8_t kZ = 0x29;
inline constexpr std::uint8_t kX = 0x2A;
inline constexpr std::uint8_t kC = 0x2B;
inline constexpr std::uint8_t kV = 0x2C;
inline constexpr std::uint8_t kB = 0x2D;
inline constexpr std::uint8_t kN = 0x2E;
inline constexpr std::uint8_t kM = 0x2F;
// Group 6.
inline constexpr std::uint8_t kComma = 0x30;
inline constexpr std::uint8_t kPeriod = 0x31;
inline constexpr std::uint8_t kSlash = 0x32;
inline constexpr std::uint8_t kUnderscore = 0x33;  // the RO key
inline constexpr std::uint8_t kSpace = 0x34;
inline constexpr std::uint8_t kXfer = 0x35;
inline constexpr std::uint8_t kRollUp = 0x36;
inline constexpr std::uint8_t kRollDown = 0x37;
// Group 7.
inline constexpr std::uint8_t kIns = 0x38;
inline constexpr std::uint8_t kDel = 0x39;
inline constexpr std::uint8_t kUp = 0x3A;
inline constexpr std::uint8_t kLeft = 0x3B;
inline constexpr std::uint8_t kRight = 0x3C;
inline constexpr std::uint8_t kDown = 0x3D;
inline constexpr std::uint8_t kHomeClr = 0x3E;
inline constexpr std::uint8_t kHelp = 0x3F;
// Groups 8 to 0Ah: the keypad.
inline constexpr std::uint8_t kKeypadMinus = 0x40;
inline constexpr std::uint8_t kKeypadSlash = 0x41;
inline constexpr std::uint8_t kKeypad7 = 0x42;
inline constexpr std::uint8_t kKeypad8 = 0x43;
inline constexpr std::uint8_t kKeypad9 = 0x44;
inline constexpr std::uint8_t kKeypadAsterisk = 0x45;
inline constexpr std::uint8_t kKeypad4 = 0x46;
inline constexpr std::uint8_t kKeypad5 = 0x47;
inline constexpr std::uint8_t kKeypad6 = 0x48;
inline constexpr std::uint8_t kKeypadPlus = 0x49;
inline constexpr std::uint8_t kKeypad1 = 0x4A;
inline constexpr std::uint8_t kKeypad2 = 0x4B;
inline constexpr std::uint8_t kKeypad3 = 0x4C;
inline constexpr std::uint8_t kKeypadEquals = 0x4D;
inline constexpr std::uint8_t kKeypad0 = 0x4E;
inline constexpr std::uint8_t kKeypadComma = 0x4F;
inline constexpr std::uint8_t kKeypadPeriod = 0x50;
// Group 0Ah: NFER and vf1-vf5.
inline constexpr std::uint8_t kNfer = 0x51;
inline constexpr std::uint8_t kVf1 = 0x52;
inline constexpr std::uint8_t kVf2 = 0x53;
inline constexpr std::uint8_t kVf3 = 0x54;
inline constexpr std::uint8_t kVf4 = 0x55;
inline constexpr std::uint8_t kVf5 = 0x56;
// Groups 0Ch and 0Dh.
inline constexpr std::uint8_t kStop = 0x60;
inline constexpr std::uint8_t kCopy = 0x61;
inline constexpr std::uint8_t kF1 = 0x62;
inline constexpr std::uint8_t kF2 = 0x63;
inline constexpr std::uint8_t kF3 = 0x64;
inline constexpr std::uint8_t kF4 = 0x65;
inline constexpr std::uint8_t kF5 = 0x66;
inline constexpr std::uint8_t kF6 = 0x67;
inline constexpr std::uint8_t kF7 = 0x68;
inline constexpr std::uint8_t kF8 = 0x69;
inline constexpr std::uint8_t kF9 = 0x6A;
inline constexpr std::uint8_t kF10 = 0x6B;
// Group 0Eh: the modifiers and the locks, whose bits are also the bits of
// the shift-state byte.
inline constexpr std::uint8_t kShift = 0x70;
inline constexpr std::uint8_t kCaps = 0x71;
inline constexpr std::uint8_t kKana = 0x72;
inline constexpr std::uint8_t kGrph = 0x73;
inline constexpr std::uint8_t kCtrl = 0x74;
}  // namespace scan

// A key's place in the key matrix.
constexpr std::uint8_t KeyGroup(std::uint8_t scan_code) { return static_cast<std::uint8_t>(scan_code >> 3); }
constexpr std::uint8_t KeyBit(std::uint8_t scan_code) { return static_cast<std::uint8_t>(1U << (scan_code & 7)); }

// Keys of one matrix group: the group and the bits of those keys.
struct KeyGroupBits {
  std::uint8_t group;
  std::uint8_t bits;
};

constexpr KeyGroupBits GroupBitsOf(std::uint8_t scan_code) { return {KeyGroup(scan_code), KeyBit(scan_code)}; }

// The bits of several keys of one group; keys of different groups do not
// compile.
consteval KeyGroupBits GroupBitsOf(std::initializer_list<std::uint8_t> scan_codes) {
  KeyGroupBits keys{KeyGroup(*scan_codes.begin()), 0};
  for (const std::uint8_t scan_code : scan_codes) {
    if (KeyGroup(scan_code) != keys.group) throw "keys of different matrix groups";
    keys.bits = static_cast<std::uint8_t>(keys.bits | KeyBit(scan_code));
  }
  return keys;
}

// The shift-state byte (BIOS INT 18h function 02h) has the bits the
// modifiers and locks have in their matrix group 0Eh.
inline constexpr std::uint8_t kShiftStateGroup = KeyGroup(scan::kShift);
inline constexpr std::uint8_t kShiftBit = KeyBit(scan::kShift);
inline constexpr std::uint8_t kCapsBit = KeyBit(scan::kCaps);
inline constexpr std::uint8_t kKanaBit = KeyBit(scan::kKana);
inline constexpr std::uint8_t kGrphBit = KeyBit(scan::kGrph);
inline constexpr std::uint8_t kCtrlBit = KeyBit(scan::kCtrl);

// The key word of a key that stores its scan code in the high byte.
constexpr KeyWord KeyWordOf(std::uint8_t scan_code, std::uint8_t character = 0) {
  return static_cast<KeyWord>(scan_code << 8 | character);
}

// The scan code in a key word's high byte.
constexpr std::uint8_t ScanCodeOf(KeyWord word) { return static_cast<std::uint8_t>(word >> 8); }

}  // namespace pc98
