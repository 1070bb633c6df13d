// The status panel of the editor and its prompts.
#pragma once

#include <string_view>

#include "core/program.h"

namespace velkor {

enum class Bell { kWithout, kWith };

void Beep(Program& program);
// "\e[<attribute>m\e[RR;CCH" and the value 0-99 right-aligned in two cells.
void NumberField(Program& program, int row, int column, int value);
// The NumberField's video attribute: '0' normal, '7' reverse.
void SetNumberFieldAttribute(Program& program, char attribute);
void WritePanelText(Program& program);
void ShowSlotSizeTable(Program& program);
void ShowSize(Program& program);  // ends with a beep
void ShowFormatLabel(Program& program);
void ShowColourIndicator(Program& program, int colour);
void ShowCursorPosition(Program& program);
void ShowMarkers(Program& program);
void ShowSlotLabel(Program& program, int row, int slot);
void ClearPromptBox(Program& program);
// Writes the prompt position string (row 19, column 62 unless moved).
void SetPromptPosition(Program& program, int row, int column);
void InlinePrompt(Program& program, std::string_view text);
// The variant that first stops the blink.
void InlinePromptStoppingBlink(Program& program, std::string_view text);
// Asks "Sure(Y/else)="; true for Y or y. On any other answer it has already
// run FinishCommand without bell and the caller must end at once.
[[nodiscard]] bool ConfirmPrompt(Program& program);
void FinishCommand(Program& program, Bell bell);

}  // namespace velkor
