/*
 * Gives the editor's panel and prompt calls bodies that draw nothing and leave Program unchanged,
 * so a caller such as BuildEditorScreen passes straight through them.
 */
#include "editor/panel.h"

namespace velkor {

// Placeholders: each returns at once until the real one is built.
void Beep(Program&) {}
void NumberField(Program&, int, int, int) {}
void SetNumberFieldAttribute(Program&, char) {}
void WritePanelText(Program&) {}
void ShowSlotSizeTable(Program&) {}
void ShowSize(Program&) {}
void ShowFormatLabel(Program&) {}
void ShowColourIndicator(Program&, int) {}
void ShowCursorPosition(Program&) {}
void ShowMarkers(Program&) {}
void ShowSlotLabel(Program&, int, int) {}
void ClearPromptBox(Program&) {}
void SetPromptPosition(Program&, int, int) {}
void InlinePrompt(Program&, std::string_view) {}
void InlinePromptStoppingBlink(Program&, std::string_view) {}
// The answer is always false, so a caller that acts only on true does nothing.
bool ConfirmPrompt(Program&) { return false; }
void FinishCommand(Program&, Bell) {}

}  // namespace velkor
