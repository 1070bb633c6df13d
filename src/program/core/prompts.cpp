// The prompt box: prompts on row 19, the "Sure(Y/else)=" confirmation and
// the common ending of editor commands.
#include <cstdio>

#include "core/console_codes.h"
#include "core/frame_tick.h"
#include "core/message_area.h"
#include "core/panel.h"

namespace velkor {

namespace {

constexpr std::uint8_t kCaseBit = 0x20;

}  // namespace

void Beep(Program& program) { Print(program, "\a"); }

void ClearPromptBox(Program& program) { Print(program, "\x1b[19;61H                   "); }

void SetPromptPosition(Program& program, int row, int column) {
  program.panel.PromptRow = static_cast<std::uint8_t>(row);
  program.panel.PromptColumn = static_cast<std::uint8_t>(column);
  char text[12];
  std::snprintf(text, sizeof text, "\x1b[%02d;%02dH", row, column);
  Print(program, text);
}

void InlinePrompt(Program& program, std::string_view text) {
  SetPromptPosition(program, 19, 62);
  // Character by character (DOS function 02h), up to the terminating NUL.
  for (const char c : text) {
    if (c == '\0') break;
    program.machine.ConsoleOut(static_cast<std::uint8_t>(c));
  }
  Print(program, kShowCursor);
  Beep(program);
}

void InlinePromptStoppingBlink(Program& program, std::string_view text) {
  BlinkStop(program);
  InlinePrompt(program, text);
}

bool ConfirmPrompt(Program& program) {
  BlinkStop(program);
  InlinePrompt(program, "Sure(Y/else)=");
  for (;;) {
    const auto key = static_cast<std::uint8_t>(program.machine.ReadKeyNoEcho() & ~kCaseBit);
    Print(program, kHideCursor);
    // A repeated press of the key that started the command is no answer.
    if (key == 'F' || key == 'M') continue;
    if (key == 'Y') {
      program.machine.ConsoleOut(static_cast<std::uint8_t>('Y'));
      Print(program, kHideCursor);
      return true;
    }
    FinishCommand(program, Bell::kWithout);
    return false;
  }
}

void FinishCommand(Program& program, Bell bell) {
  if (bell == Bell::kWith) Beep(program);
  Print(program, kHideCursor);
  BlinkStart(program);
  RepeatWait(program);
  ClearPromptBox(program);
}

}  // namespace velkor
