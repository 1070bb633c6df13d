// The main menu: title line, prompt, one key, dispatch through the 48-entry
// key table and its handler table.
#include <array>
#include <cassert>
#include <cstring>

#include "core/console_codes.h"
#include "core/message_area.h"
#include "editor/editor.h"
#include "files/files.h"
#include "machine/ports.h"
#include "machine/scan_codes.h"
#include "machine/sjis.h"
#include "shell/shell.h"

namespace velkor {

namespace {

using MenuHandler = void (*)(Program&);

// Twelve groups of four codes: the upper-case letter, the lower-case letter
// and the katakana the key gives in kana mode (twice, or with SHIFT).
constexpr const char* kMenuKeys =
    "Bbｺｺ"
    "Aaﾁﾁ"
    "Eeｲｨ"
    "Mmﾓﾓ"
    "    "
    "Ffﾊﾊ"
    "Llﾘﾘ"
    "Ssﾄﾄ"
    "Ccｿｿ"
    "Kkﾉﾉ"
    "\x01\x01\x01\x01"
    "Ddｼｼ";

// The same code fills one group of the key table, so HELP is found there like an ordinary
// character: first match at position 40, handler entry 7.
constexpr std::uint8_t kHelpCode = 0x01;
constexpr std::uint8_t kHomeClrCode = 0x0C;

// Declared ahead because the handler table takes their addresses before the definitions.
void ShowHelp(Program& program);
void ExitToDos(Program& program);
void ClearMessageAreaCommand(Program& program) { ClearMessageArea(program); }

// Entry 47 - i serves the code at position i of the key table, so the
// handlers stand in the reverse order of the key groups.
constexpr std::array<MenuHandler, 48> kMenuHandlerTable = {
    SelectDriveD,
    SelectDriveD,
    SelectDriveD,
    SelectDriveD,
    ShowHelp,
    ShowHelp,
    ShowHelp,
    ShowHelp,
    KillFile,
    KillFile,
    KillFile,
    KillFile,
    SelectDriveC,
    SelectDriveC,
    SelectDriveC,
    SelectDriveC,
    SaveFile,
    SaveFile,
    SaveFile,
    SaveFile,
    LoadFile,
    LoadFile,
    LoadFile,
    LoadFile,
    ListFiles,
    ListFiles,
    ListFiles,
    ListFiles,
    ClearMessageAreaCommand,
    ClearMessageAreaCommand,
    ClearMessageAreaCommand,
    ClearMessageAreaCommand,
    ExitToDos,
    ExitToDos,
    ExitToDos,
    ExitToDos,
    RunEditor,
    RunEditor,
    RunEditor,
    RunEditor,
    SelectDriveA,
    SelectDriveA,
    SelectDriveA,
    SelectDriveA,
    SelectDriveB,
    SelectDriveB,
    SelectDriveB,
    SelectDriveB,
};

// First of the help lines, so printing the help also hides the cursor; WritePrompt shows it again.
constexpr auto kHelpTopLine = Join(kHideCursor, "------------------");
constexpr std::string_view kHelpLines[] = {
    kHelpTopLine,         "  A ･･･ DRIVE A   ", "  B ･･･ DRIVE B   ", "  C ･･･ DRIVE C   ",
    "  D ･･･ DRIVE D   ", "  E ･･･ EDIT      ", "  F ･･･ FILES *.* ", "  K ･･･ KILL      ",
    "  L ･･･ LOAD FILE ", "  M ･･･ TO MS-DOS ", "  S ･･･ SAVE FILE ", "------------------",
};

// Prints the converted copies in HelpLines, so MakeMenuTexts must have run. The last line step
// keeps the next prompt off the closing rule.
void ShowHelp(Program& program) {
  for (const std::string& line : program.shell.HelpLines) {
    NextMessageLine(program);
    Print(program, line);
  }
  NextMessageLine(program);
}

void ExitToDos(Program& program) {
  pc98::MachineServices& machine = program.machine;
  Print(program, "\x1b[21;33mTO MS DOS\x1b[23;37m\a");
  // Undoes the hidden key row that RunProgram set up, and the cursor hidden along the way.
  Print(program, Join(kShowCursor, kShowKeyRow, "\r\n"));
  machine.GraphicsDisplayOff();
  // Back to the 8-colour palette MS-DOS expects.
  if (program.editor.ColourMode == kColourMode16) machine.Out(pc98::port::kModeFlipFlop, pc98::kAnalogModeOff);
  // IgnoreStop belongs to this program, so the vector saved at start-up must be back before Exit;
  // otherwise STOP would jump into memory DOS has reclaimed.
  machine.SetVector(pc98::kStopVector, program.shell.SavedStopVector);
  machine.FlushKeyboard();
  machine.Exit(0);
}

// Saves the cursor position, writes at the top left and restores it, so the title can be redrawn
// on each menu pass without moving the place where the prompt goes.
void WriteTitleLine(Program& program) {
  Print(program, Join("\x1b[s\x1b[1;1H\x1b[20;32m", kHideCursor));
  program.machine.ConsoleOut(std::uint8_t{0});
  Print(program, "== VELKOR == ver.1.3\x1b[K\x1b[u");
}

void WritePrompt(Program& program) {
  Print(program, "\a\x1b[22;36m[");
  // Read afresh for each prompt, so a drive change shows on the next pass, as in "[A] ".
  program.machine.ConsoleOut(static_cast<std::uint8_t>(program.shell.CurrentDriveLetter));
  Print(program, Join("] \x1b[23;37m", kShowCursor));
}

// The scan code is tested first, so HELP and HOME CLR get their fixed codes whatever the low byte
// holds; other keys pass as that low byte.
std::uint8_t TranslateMenuKey(pc98::KeyWord word) {
  const std::uint8_t scan_code = pc98::ScanCodeOf(word);
  if (scan_code == pc98::scan::kHelp) return kHelpCode;
  if (scan_code == pc98::scan::kHomeClr) return kHomeClrCode;
  return static_cast<std::uint8_t>(word & 0xFF);
}

// Position of the code in the key table, or -1.
int FindMenuKey(const Program& program, std::uint8_t code) {
  const auto& table = program.shell.MenuKeyTable;
  // A code that stands twice in its group gives the first position, which is harmless because all
  // four positions of a group share one handler.
  for (int i = 0; i < static_cast<int>(table.size()); ++i) {
    if (table[i] == code) return i;
  }
  return -1;
}

void MakeMenuTexts(Program& program) {
  for (std::size_t i = 0; i < program.shell.HelpLines.size(); ++i) {
    program.shell.HelpLines[i] = pc98::Utf8ToSjis(kHelpLines[i]);
  }
}

// FindMenuKey compares single bytes, so the table must be in Shift-JIS, where half-width katakana
// take one byte. In UTF-8 they take three: the first group would fill 8 bytes instead of 4 and
// shift all later positions.
void MakeMenuKeyTable(Program& program) {
  const std::string codes = pc98::Utf8ToSjis(kMenuKeys);
  assert(codes.size() == program.shell.MenuKeyTable.size() && "the menu table holds 48 codes");
  std::memcpy(program.shell.MenuKeyTable.data(), codes.data(), program.shell.MenuKeyTable.size());
}

}  // namespace

[[noreturn]] void RunMenu(Program& program) {
  MakeMenuKeyTable(program);
  MakeMenuTexts(program);
  pc98::MachineServices& machine = program.machine;
  for (;;) {
    WriteTitleLine(program);
    WritePrompt(program);
    int position = -1;
    while (position < 0) {
      // Drops keys typed ahead, such as during the previous command, so that only a key pressed at
      // this prompt can start one.
      machine.FlushKeyboard();
      position = FindMenuKey(program, TranslateMenuKey(machine.WaitKeyWord()));
    }
    // The loop above leaves position in 0 to 47, so the index stays inside the table. For example,
    // "A" is at position 4 and runs entry 43, SelectDriveA.
    kMenuHandlerTable[47 - position](program);
  }
}

}  // namespace velkor
