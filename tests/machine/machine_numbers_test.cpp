// The named ports, scan codes and matrix places against the PC-9801's
// documented numbers, written out here independently of the program.
#include <gtest/gtest.h>

#include <cstdint>

#include "machine/ports.h"
#include "machine/scan_codes.h"

namespace {

// Both values are plain int, so one table can mix ports, bit masks, scan codes and key words of
// different widths.
struct Number {
  const char* what;
  int named;
  int documented;
};

TEST(MachineNumbersTest, PortsAndTheirValuesAreTheDocumentedOnes) {
  // Ports A8h to AEh appear twice because their meaning depends on the palette mode: a pair of
  // digital colours in 8-colour mode, the entry number or one colour level in 16-colour mode. Both
  // sets of names must give the same four numbers.
  const Number cases[] = {
      {"8259 master command", pc98::port::kPicCommand, 0x00},
      {"8259 master mask", pc98::port::kPicMask, 0x02},
      {"vertical-sync arm", pc98::port::kVsyncArm, 0x64},
      {"mode flip-flop 2", pc98::port::kModeFlipFlop, 0x6A},
      {"graphics GDC status", pc98::port::kGdcStatus, 0xA0},
      {"palette 3/7", pc98::port::kPalette37, 0xA8},
      {"palette 1/5", pc98::port::kPalette15, 0xAA},
      {"palette 2/6", pc98::port::kPalette26, 0xAC},
      {"palette 0/4", pc98::port::kPalette04, 0xAE},
      {"analog entry number", pc98::port::kAnalogEntry, 0xA8},
      {"analog green", pc98::port::kAnalogGreen, 0xAA},
      {"analog red", pc98::port::kAnalogRed, 0xAC},
      {"analog blue", pc98::port::kAnalogBlue, 0xAE},
      {"non-specific end of interrupt", pc98::kEndOfInterrupt, 0x20},
      {"IRQ 2 mask bit", pc98::kVsyncIrqBit, 0x04},
      {"8-colour mode", pc98::kAnalogModeOff, 0x00},
      {"16-colour mode", pc98::kAnalogModeOn, 0x01},
      {"GDC FIFO empty", pc98::kGdcFifoEmptyBit, 0x04},
      {"GDC vertical sync", pc98::kGdcRetraceBit, 0x20},
  };
  // EXPECT_EQ does not stop the loop, so one run reports every wrong constant, each by its name.
  for (const Number& c : cases) EXPECT_EQ(c.named, c.documented) << c.what;
  // The array runs by port number, which is not colour order: index 0 is the port for colours 3
  // and 7, index 3 the one for colours 0 and 4. Code that indexes it with a colour number would
  // write to the wrong port.
  const std::uint8_t in_port_order[] = {0xA8, 0xAA, 0xAC, 0xAE};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pc98::port::kPalettePorts[i], in_port_order[i]) << i;
}

TEST(MachineNumbersTest, ScanCodesAreTheDocumentedOnes) {
  namespace scan = pc98::scan;
  // The codes are not contiguous: they run from 0x00 to 0x56, from 0x60 to 0x6B and from 0x70 to
  // 0x74. A loop over scan codes therefore also meets values without a named key. The digits start
  // at 1, so the key 0 has code 0x0A and follows 9.
  const Number cases[] = {
      {"ESC", scan::kEsc, 0x00},
      {"1", scan::kDigit1, 0x01},
      {"2", scan::kDigit2, 0x02},
      {"3", scan::kDigit3, 0x03},
      {"4", scan::kDigit4, 0x04},
      {"5", scan::kDigit5, 0x05},
      {"6", scan::kDigit6, 0x06},
      {"7", scan::kDigit7, 0x07},
      {"8", scan::kDigit8, 0x08},
      {"9", scan::kDigit9, 0x09},
      {"0", scan::kDigit0, 0x0A},
      {"-", scan::kMinus, 0x0B},
      {"^", scan::kCaret, 0x0C},
      {"YEN", scan::kYen, 0x0D},
      {"BS", scan::kBackspace, 0x0E},
      {"TAB", scan::kTab, 0x0F},
      {"Q", scan::kQ, 0x10},
      {"W", scan::kW, 0x11},
      {"E", scan::kE, 0x12},
      {"R", scan::kR, 0x13},
      {"T", scan::kT, 0x14},
      {"Y", scan::kY, 0x15},
      {"U", scan::kU, 0x16},
      {"I", scan::kI, 0x17},
      {"O", scan::kO, 0x18},
      {"P", scan::kP, 0x19},
      {"@", scan::kAt, 0x1A},
      {"[", scan::kLeftBracket, 0x1B},
      {"RETURN", scan::kReturn, 0x1C},
      {"A", scan::kA, 0x1D},
      {"S", scan::kS, 0x1E},
      {"D", scan::kD, 0x1F},
      {"F", scan::kF, 0x20},
      {"G", scan::kG, 0x21},
      {"H", scan::kH, 0x22},
      {"J", scan::kJ, 0x23},
      {"K", scan::kK, 0x24},
      {"L", scan::kL, 0x25},
      {";", scan::kSemicolon, 0x26},
      {":", scan::kColon, 0x27},
      {"]", scan::kRightBracket, 0x28},
      {"Z", scan::kZ, 0x29},
      {"X", scan::kX, 0x2A},
      {"C", scan::kC, 0x2B},
      {"V", scan::kV, 0x2C},
      {"B", scan::kB, 0x2D},
      {"N", scan::kN, 0x2E},
      {"M", scan::kM, 0x2F},
      {",", scan::kComma, 0x30},
      {".", scan::kPeriod, 0x31},
      {"/", scan::kSlash, 0x32},
      {"_ (RO)", scan::kUnderscore, 0x33},
      {"SPACE", scan::kSpace, 0x34},
      {"XFER", scan::kXfer, 0x35},
      {"ROLL UP", scan::kRollUp, 0x36},
      {"ROLL DOWN", scan::kRollDown, 0x37},
      {"INS", scan::kIns, 0x38},
      {"DEL", scan::kDel, 0x39},
      {"up", scan::kUp, 0x3A},
      {"left", scan::kLeft, 0x3B},
      {"right", scan::kRight, 0x3C},
      {"down", scan::kDown, 0x3D},
      {"HOME/CLR", scan::kHomeClr, 0x3E},
      {"HELP", scan::kHelp, 0x3F},
      {"KP -", scan::kKeypadMinus, 0x40},
      {"KP /", scan::kKeypadSlash, 0x41},
      {"KP 7", scan::kKeypad7, 0x42},
      {"KP 8", scan::kKeypad8, 0x43},
      {"KP 9", scan::kKeypad9, 0x44},
      {"KP *", scan::kKeypadAsterisk, 0x45},
      {"KP 4", scan::kKeypad4, 0x46},
      {"KP 5", scan::kKeypad5, 0x47},
      {"KP 6", scan::kKeypad6, 0x48},
      {"KP +", scan::kKeypadPlus, 0x49},
      {"KP 1", scan::kKeypad1, 0x4A},
      {"KP 2", scan::kKeypad2, 0x4B},
      {"KP 3", scan::kKeypad3, 0x4C},
      {"KP =", scan::kKeypadEquals, 0x4D},
      {"KP 0", scan::kKeypad0, 0x4E},
      {"KP ,", scan::kKeypadComma, 0x4F},
      {"KP .", scan::kKeypadPeriod, 0x50},
      {"NFER", scan::kNfer, 0x51},
      {"vf1", scan::kVf1, 0x52},
      {"vf2", scan::kVf2, 0x53},
      {"vf3", scan::kVf3, 0x54},
      {"vf4", scan::kVf4, 0x55},
      {"vf5", scan::kVf5, 0x56},
      {"STOP", scan::kStop, 0x60},
      {"COPY", scan::kCopy, 0x61},
      {"f1", scan::kF1, 0x62},
      {"f2", scan::kF2, 0x63},
      {"f3", scan::kF3, 0x64},
      {"f4", scan::kF4, 0x65},
      {"f5", scan::kF5, 0x66},
      {"f6", scan::kF6, 0x67},
      {"f7", scan::kF7, 0x68},
      {"f8", scan::kF8, 0x69},
      {"f9", scan::kF9, 0x6A},
      {"f10", scan::kF10, 0x6B},
      {"SHIFT", scan::kShift, 0x70},
      {"CAPS", scan::kCaps, 0x71},
      {"KANA", scan::kKana, 0x72},
      {"GRPH", scan::kGrph, 0x73},
      {"CTRL", scan::kCtrl, 0x74},
  };
  // The numbers are typed out in the table and not computed from the constants, so a slip in the
  // header cannot change both sides at once.
  for (const Number& c : cases) EXPECT_EQ(c.named, c.documented) << c.what;
}

// Where the key-state table (INT 18h function 04h) puts keys: the group
// (row) and the bit (column) it lists them in.
TEST(MachineNumbersTest, KeysSitInTheirDocumentedGroupAndBit) {
  // The column is kept as an index from 0 to 7, while KeyBit returns a mask; the check below
  // converts between them.
  struct Place {
    const char* what;
    std::uint8_t scan_code;
    int group;
    int bit_index;
  };
  // The rows follow one rule: the group is the scan code divided by 8, and the bit is the
  // remainder. TAB, 0x0F, gives group 1 and bit 7; keypad 6, 0x48, gives group 9 and bit 0; CTRL,
  // 0x74, gives group 0xE and bit 4. The pairs D and F, and keypad 5 and 6, sit on either side of
  // a group boundary, where an error of one would show.
  const Place cases[] = {
      {"ESC", pc98::scan::kEsc, 0x0, 0},
      {"TAB", pc98::scan::kTab, 0x1, 7},
      {"R", pc98::scan::kR, 0x2, 3},
      {"RETURN", pc98::scan::kReturn, 0x3, 4},
      {"D", pc98::scan::kD, 0x3, 7},
      {"F", pc98::scan::kF, 0x4, 0},
      {"X", pc98::scan::kX, 0x5, 2},
      {"SPACE", pc98::scan::kSpace, 0x6, 4},
      {"HOME/CLR", pc98::scan::kHomeClr, 0x7, 6},
      {"KP 5", pc98::scan::kKeypad5, 0x8, 7},
      {"KP 6", pc98::scan::kKeypad6, 0x9, 0},
      {"KP .", pc98::scan::kKeypadPeriod, 0xA, 0},
      {"STOP", pc98::scan::kStop, 0xC, 0},
      {"f10", pc98::scan::kF10, 0xD, 3},
      {"CAPS", pc98::scan::kCaps, 0xE, 1},
      {"CTRL", pc98::scan::kCtrl, 0xE, 4},
  };
  for (const Place& c : cases) {
    EXPECT_EQ(pc98::KeyGroup(c.scan_code), c.group) << c.what;
    // Bit index 7 becomes the mask 0x80, the highest that fits the eight keys of a group.
    EXPECT_EQ(pc98::KeyBit(c.scan_code), 1 << c.bit_index) << c.what;
  }
  // Keys of one group combine into one mask.
  constexpr pc98::KeyGroupBits kKeypadPlusAndEquals =
      pc98::GroupBitsOf({pc98::scan::kKeypadPlus, pc98::scan::kKeypadEquals});
  // Keypad + is 0x49, group 9 with bit 1 (0x02), and keypad = is 0x4D, group 9 with bit 5 (0x20),
  // so together they make 0x22. The mask means something only along with its group number. Being
  // constexpr, the call must also stay usable at compile time.
  EXPECT_EQ(kKeypadPlusAndEquals.group, 0x9);
  EXPECT_EQ(kKeypadPlusAndEquals.bits, 0x22);
}

TEST(MachineNumbersTest, ShiftStateBitsAndKeyWordsAreTheDocumentedOnes) {
  // The shift bits are the matrix bits of group 0x0E: SHIFT to CTRL have codes 0x70 to 0x74 and so
  // take bits 0 to 4, which lets the shift state be read straight from that group. Renumbering a
  // modifier would have to change both its scan code and its bit. In a key word the scan code is
  // the high byte: RETURN, 0x1C, with character 0x0D gives 0x1C0D, and a key without a character,
  // such as up, has a zero low byte.
  const Number cases[] = {
      {"shift-state group", pc98::kShiftStateGroup, 0x0E},
      {"SHIFT bit", pc98::kShiftBit, 0x01},
      {"CAPS bit", pc98::kCapsBit, 0x02},
      {"KANA bit", pc98::kKanaBit, 0x04},
      {"GRPH bit", pc98::kGrphBit, 0x08},
      {"CTRL bit", pc98::kCtrlBit, 0x10},
      {"up key word", pc98::KeyWordOf(pc98::scan::kUp), 0x3A00},
      {"RETURN key word", pc98::KeyWordOf(pc98::scan::kReturn, 0x0D), 0x1C0D},
      {"scan code of a key word", pc98::ScanCodeOf(0x3E00), 0x3E},
  };
  // The last row goes the other way, taking 0x3E back out of 0x3E00, so packing and unpacking are
  // both held to the same layout.
  for (const Number& c : cases) EXPECT_EQ(c.named, c.documented) << c.what;
}

}  // namespace
