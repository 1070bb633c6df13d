// The D, S and C commands: data format, pattern size and drawing colour.
// D and S step their value with 4 and 6 and show it in reverse video in its
// own panel field; the editor state holds the value shown at every moment,
// ESC puts back the copy taken on opening, and RETURN after a real change
// redraws the editor screen. Neither converts data already made.
#include <cstdint>

#include "core/console_codes.h"
#include "core/frame_tick.h"
#include "core/grid.h"
#include "core/panel.h"
#include "core/slot_layout.h"
#include "tools/private/level_editor.h"
#include "tools/private/prompt_graphics.h"
#include "tools/private/tool_keys.h"
#include "tools/tools.h"

namespace velkor {

namespace {

enum class DialogKey { kDown, kUp, kAccept, kCancel };

// Reads keys until one the dialogs know: 4, 6, RETURN or ESC.
DialogKey ReadDialogKey(Program& program) {
  for (;;) {
    switch (tools::ReadKeyHidingCursor(program)) {
      case '4':
        return DialogKey::kDown;
      case '6':
        return DialogKey::kUp;
      case tools::kKeyReturn:
        return DialogKey::kAccept;
      case tools::kKeyEsc:
        return DialogKey::kCancel;
      default:
        break;
    }
  }
}

int StepOf(DialogKey key) { return key == DialogKey::kDown ? -1 : 1; }

void SaveSizeFormat(Program& program) {
  const EditorState& state = program.editor;
  program.tools.SavedSizeFormat = {state.SlotHeight, state.SlotWidthBytes, state.DataPlaneCount, state.TPlanePolarity};
}

void RestoreSizeFormat(Program& program) {
  const SizeFormat& saved = program.tools.SavedSizeFormat;
  EditorState& state = program.editor;
  state.SlotHeight = saved.SlotHeight;
  state.SlotWidthBytes = saved.SlotWidthBytes;
  state.DataPlaneCount = saved.DataPlaneCount;
  state.TPlanePolarity = saved.TPlanePolarity;
}

void CancelDialog(Program& program) {
  SetNumberFieldAttribute(program, '0');
  RestoreSizeFormat(program);
  ShowSize(program);
  ShowFormatLabel(program);
  FinishCommand(program, Bell::kWithout);
}

// After an accepted change every part of the screen that depends on size
// or format is drawn again.
void FullRefresh(Program& program) {
  SetNumberFieldAttribute(program, '0');
  program.machine.ConsoleOut(kHideCursor);
  ClearPromptBox(program);
  ShowSlotSizeTable(program);
  DrawGridFrame(program);
  ShowPositionsAndSlot(program);
  BlinkStop(program);
  RedrawEditGrid(program);
  BlinkStart(program);
  Beep(program);
}

// The data formats in their order BRG, T0BRG, T1BRG.
int FormatIndex(const EditorState& state) {
  if (state.DataPlaneCount == 3) return 0;
  return state.TPlanePolarity == 0 ? 1 : 2;
}

void SetFormatIndex(EditorState& state, int index) {
  if (index == 0) {
    state.DataPlaneCount = 3;  // the polarity keeps its value
    return;
  }
  state.DataPlaneCount = 4;
  state.TPlanePolarity = index == 1 ? 0 : 1;
}

// Steps a value within [low, high]; false (and no change) at a limit.
bool StepWithin(std::uint8_t& value, int step, int low, int high) {
  const int stepped = value + step;
  if (stepped < low || stepped > high) return false;
  value = static_cast<std::uint8_t>(stepped);
  return true;
}

// Edits one size field in reverse video until RETURN (true) or ESC (false).
bool EditSizeField(Program& program, int column, std::uint8_t& value, int low, int high, int dots_per_unit) {
  for (;;) {
    const DialogKey key = ReadDialogKey(program);
    if (key == DialogKey::kAccept) return true;
    if (key == DialogKey::kCancel) return false;
    if (StepWithin(value, StepOf(key), low, high)) NumberField(program, 19, column, value * dots_per_unit);
  }
}

void ShowWidthField(Program& program) { NumberField(program, 19, 54, 8 * program.editor.SlotWidthBytes); }
void ShowHeightField(Program& program) { NumberField(program, 19, 57, program.editor.SlotHeight); }

// A new size: the frame of the old size comes off with the old size in
// force, and cursor and markers go back to the first dot.
void ApplyNewSize(Program& program) {
  EditorState& state = program.editor;
  const std::uint8_t new_height = state.SlotHeight;
  const std::uint8_t new_width = state.SlotWidthBytes;
  state.SlotHeight = program.tools.SavedSizeFormat.SlotHeight;
  state.SlotWidthBytes = program.tools.SavedSizeFormat.SlotWidthBytes;
  SetSlotFrame(program, FrameSwitch::kOff);
  state.SlotHeight = new_height;
  state.SlotWidthBytes = new_width;
  state.CursorX = 0;
  state.CursorY = 0;
  state.MarkerZ = {};
  state.MarkerX = {};
  state.MarkerSlot = state.CurrentSlot;
  FullRefresh(program);
}

constexpr int kColourSwatchFirstByte = 72;  // dots 576-607
constexpr int kColourSwatchLastByte = 75;
constexpr int kColourStepLimit = 16;  // the transparent pseudo-colour

// The transparent pseudo-colour has no planes of its own; the swatch shows
// it as its strip cell does, in the TransparentDisplayColour.
void FillColourSwatch(Program& program) {
  const EditorState& state = program.editor;
  const int shown =
      state.CurrentColour == state.TransparentColour ? program.tools.TransparentDisplayColour : state.CurrentColour;
  tools::FillPromptBytes(program, kColourSwatchFirstByte, kColourSwatchLastByte, shown);
}

}  // namespace

void ColourStepDialog(Program& program) {
  EditorState& state = program.editor;
  InlinePromptStoppingBlink(program, "Color(4-6)");
  program.machine.ConsoleOut(kHideCursor);
  FillColourSwatch(program);
  for (;;) {
    const std::uint8_t key = tools::FlushReadKeyHidingCursor(program);
    if (key == tools::kKeyEsc || key == ' ' || key == tools::kKeyReturn) {
      tools::ClearPromptArea(program);
      FinishCommand(program, Bell::kWith);
      return;
    }
    if (key != '4' && key != '6') continue;
    if (!StepWithin(state.CurrentColour, key == '4' ? -1 : 1, 0, kColourStepLimit)) continue;
    FillColourSwatch(program);
    ShowColourIndicator(program, state.CurrentColour);
    Beep(program);
  }
}

void DataFormatDialog(Program& program) {
  EditorState& state = program.editor;
  SaveSizeFormat(program);
  BlinkStop(program);
  InlinePrompt(program, "Data change (4-6)");
  program.machine.ConsoleOut(kHideCursor);
  program.machine.ConsoleOut(kReverse);
  for (;;) {
    const DialogKey key = ReadDialogKey(program);
    if (key == DialogKey::kCancel) {
      CancelDialog(program);
      return;
    }
    if (key == DialogKey::kAccept) break;
    const int index = FormatIndex(state);
    const int stepped = index + StepOf(key);
    if (stepped < 0 || stepped > 2) continue;
    SetFormatIndex(state, stepped);
    Beep(program);
    ShowFormatLabel(program);
  }
  program.machine.ConsoleOut(kAttributesOff);
  Beep(program);
  ShowFormatLabel(program);
  const SizeFormat& saved = program.tools.SavedSizeFormat;
  if (state.DataPlaneCount == saved.DataPlaneCount && state.TPlanePolarity == saved.TPlanePolarity) {
    FinishCommand(program, Bell::kWith);
    return;
  }
  FullRefresh(program);
}

void SizeDialog(Program& program) {
  EditorState& state = program.editor;
  SaveSizeFormat(program);
  BlinkStop(program);
  InlinePrompt(program, "Size change (4-6)");
  program.machine.ConsoleOut(kHideCursor);
  SetNumberFieldAttribute(program, '7');
  ShowWidthField(program);
  if (!EditSizeField(program, 54, state.SlotWidthBytes, 1, kMaxSlotWidthBytes, 8)) {
    CancelDialog(program);
    return;
  }
  SetNumberFieldAttribute(program, '0');
  ShowWidthField(program);
  SetNumberFieldAttribute(program, '7');
  ShowHeightField(program);
  if (!EditSizeField(program, 57, state.SlotHeight, 1, kMaxSlotHeight, 1)) {
    CancelDialog(program);
    return;
  }
  SetNumberFieldAttribute(program, '0');
  ShowHeightField(program);
  const SizeFormat& saved = program.tools.SavedSizeFormat;
  if (state.SlotHeight == saved.SlotHeight && state.SlotWidthBytes == saved.SlotWidthBytes) {
    FinishCommand(program, Bell::kWith);
    return;
  }
  ApplyNewSize(program);
}

void ColourDialog(Program& program) {
  if (program.editor.ColourMode == kColourMode16) {
    ColourStepDialog(program);
    return;
  }
  InlinePromptStoppingBlink(program, "Color(0~8)=");
  const std::uint8_t key = tools::FlushReadKeyHidingCursor(program);
  if (key < '0' || key > '8') {
    FinishCommand(program, Bell::kWithout);
    return;
  }
  program.machine.ConsoleOut(key);
  program.editor.CurrentColour = static_cast<std::uint8_t>(key - '0');
  program.machine.ConsoleOut(kHideCursor);
  ShowColourIndicator(program, program.editor.CurrentColour);
  FinishCommand(program, Bell::kWith);
}

}  // namespace velkor
