/*
 * Flattens the machine's memory and the program's records into one byte image, compares such
 * images and copies them back. Follow drives it: at a new key read it has TakeRest capture an
 * image into scratch_ and pass it to the History, which is given RestWorkDiffers to tell work from
 * mere movement. Undo and Redo first bring the history up to the present rest, then copy its
 * answer back through PutBack and RestoreRest. rest_read_ and stroke_open_ link these calls: which
 * read was captured last, and whether its stroke was still open.
 */
#include "run/program_history.h"

#include <cstddef>
#include <cstring>

#include "core/geometry.h"
#include "machine/scan_codes.h"

namespace host {

namespace {

// The graphics' image starts after the text screen's and the console's
// (Machine::SaveMemory), its planes first.
constexpr std::size_t kPlanesAt = pc98::TextScreen::kImageBytes + pc98::Console::kImageBytes;
constexpr std::size_t kPalettesAt = kPlanesAt + std::size_t{pc98::kPlaneCount} * pc98::kPlaneBytes;
constexpr std::size_t kRecordsAt = pc98::Machine::kMemoryImageBytes;

// The records, in this order, after the machine's memory.
struct RecordLayout {
  // Each offset is the one before plus that record's size, so a new record needs its place here
  // and a line in both CaptureRest and RestoreRest. The store, masks and push buffer must stay
  // adjacent: RestWorkDiffers compares them as one run from kStore to kBlock.
  static constexpr std::size_t kEditor = kRecordsAt;
  static constexpr std::size_t kPanel = kEditor + sizeof(velkor::EditorState);
  static constexpr std::size_t kStore = kPanel + sizeof(velkor::PanelState);
  static constexpr std::size_t kMasks = kStore + velkor::kPatternStoreBytes;
  static constexpr std::size_t kPush = kMasks + sizeof(velkor::PatternState::SlotMask);
  static constexpr std::size_t kBlock = kPush + velkor::kPushBufferBytes;
  static constexpr std::size_t kBlockAlign = kBlock + velkor::kBlockBufferBytes;
  // Two single bytes stand at kBlockAlign, BlockShift and then BlockSkipByte, hence the 2.
  static constexpr std::size_t kTools = kBlockAlign + 2;
  static constexpr std::size_t kEnd = kTools + sizeof(velkor::ToolState);
};

template <typename T>
void Put(HistoryImage& image, std::size_t at, const T& value) {
  static_assert(std::is_trivially_copyable_v<T>);
  // Copied bytewise because the records are packed without padding, so an offset need not suit T's
  // alignment.
  std::memcpy(image.data() + at, &value, sizeof value);
}

template <typename T>
void Get(const HistoryImage& image, std::size_t at, T& value) {
  static_assert(std::is_trivially_copyable_v<T>);
  std::memcpy(&value, image.data() + at, sizeof value);
}

}  // namespace

std::size_t RestImageBytes() { return RecordLayout::kEnd; }

// Checks no bounds: both images must reach at least to at + length.
bool SameBytes(const HistoryImage& a, const HistoryImage& b, std::size_t at, std::size_t length) {
  return std::memcmp(a.data() + at, b.data() + at, length) == 0;
}

// The slots' pictures within the pattern size: the frame around the
// current one lies in the rest of the preview area, and moves with it.
bool PreviewsDiffer(const HistoryImage& a, const HistoryImage& b, int height, int width_bytes) {
  for (int p = 0; p < pc98::kPlaneCount; ++p) {
    for (int slot = 1; slot <= velkor::kSlotCount; ++slot) {
      for (int y = 0; y < height; ++y) {
        // Only width_bytes of each line count. With height 32 and width_bytes 4, that is 32
        // compares of 4 bytes for each slot in each plane.
        const auto offset = kPlanesAt + static_cast<std::size_t>(p * pc98::kPlaneBytes + velkor::PreviewBase(slot) +
                                                                 pc98::kBytesPerLine * y);
        if (!SameBytes(a, b, offset, static_cast<std::size_t>(width_bytes))) return true;
      }
    }
  }
  return false;
}

// The panel, the block buffer and the text screen are in the image and get restored, but a change
// in them alone returns false here and so closes no step.
bool RestWorkDiffers(const HistoryImage& a, const HistoryImage& b) {
  using velkor::EditorState;
  using velkor::ToolState;
  constexpr std::size_t kEditor = RecordLayout::kEditor;
  constexpr std::size_t kTools = RecordLayout::kTools;
  const bool same = SameBytes(a, b, kPalettesAt, pc98::Graphics::kImageBytes - (kPalettesAt - kPlanesAt)) &&
                    SameBytes(a, b, kEditor + offsetof(EditorState, SlotHeight), 4) &&  // size and format
                    SameBytes(a, b, kEditor + offsetof(EditorState, TransparentColour), 1) &&
                    SameBytes(a, b, kEditor + offsetof(EditorState, ColourMode), 1) &&
                    // the store, the masks and the push buffer
                    SameBytes(a, b, RecordLayout::kStore, RecordLayout::kBlock - RecordLayout::kStore) &&
                    SameBytes(a, b, kTools + offsetof(ToolState, TransparentDisplayColour), 1) &&
                    SameBytes(a, b, kTools + offsetof(ToolState, PaletteShadow), sizeof(ToolState::PaletteShadow)) &&
                    SameBytes(a, b, kTools + offsetof(ToolState, AnalogPalette), sizeof(ToolState::AnalogPalette));
  if (!same) return true;
  EditorState state;
  Get(a, kEditor, state);
  // Comes last, as it is the scattered compare. The height can be taken from `a` alone, since a
  // differing one has already returned above.
  return PreviewsDiffer(a, b, state.SlotHeight, state.SlotWidthBytes);
}

void CaptureRest(const pc98::Machine& machine, const velkor::Program& program, HistoryImage& image) {
  image.resize(RestImageBytes());
  machine.SaveMemory(image.data());
  std::uint8_t* planes[pc98::kPlaneCount];
  for (int p = 0; p < pc98::kPlaneCount; ++p) planes[p] = image.data() + kPlanesAt + p * pc98::kPlaneBytes;
  // Works on the planes inside the image, so it must follow SaveMemory, which would overwrite it.
  // The machine's own screen keeps its cursor, and the blink's phase does not show up as a
  // difference between rests.
  TakeCursorOff(program, planes, true);
  Put(image, RecordLayout::kEditor, program.editor);
  Put(image, RecordLayout::kPanel, program.panel);
  const velkor::PatternState& patterns = program.patterns;
  Put(image, RecordLayout::kStore, patterns.PatternStore);
  Put(image, RecordLayout::kMasks, patterns.SlotMask);
  Put(image, RecordLayout::kPush, patterns.PushBuffer);
  Put(image, RecordLayout::kBlock, patterns.BlockBuffer);
  Put(image, RecordLayout::kBlockAlign, patterns.BlockShift);
  Put(image, RecordLayout::kBlockAlign + 1, patterns.BlockSkipByte);
  Put(image, RecordLayout::kTools, program.tools);
}

// Expects a full image from CaptureRest; its size is not checked.
void RestoreRest(pc98::Machine& machine, velkor::Program& program, const HistoryImage& image) {
  machine.RestoreMemory(image.data());
  Get(image, RecordLayout::kEditor, program.editor);
  Get(image, RecordLayout::kPanel, program.panel);
  velkor::PatternState& patterns = program.patterns;
  Get(image, RecordLayout::kStore, patterns.PatternStore);
  Get(image, RecordLayout::kMasks, patterns.SlotMask);
  Get(image, RecordLayout::kPush, patterns.PushBuffer);
  Get(image, RecordLayout::kBlock, patterns.BlockBuffer);
  Get(image, RecordLayout::kBlockAlign, patterns.BlockShift);
  Get(image, RecordLayout::kBlockAlign + 1, patterns.BlockSkipByte);
  Get(image, RecordLayout::kTools, program.tools);
  // The image has the cursor off; the blink shows it at the next frame, as
  // after any command.
  program.tick.CursorShown = 0;
  program.tick.BlinkCountdown = 1;
}

ProgramHistory::ProgramHistory(pc98::Machine& machine, velkor::Program& program, HistoryLimits limits)
    : machine_(machine), program_(program), history_(RestWorkDiffers, limits) {}

bool ProgramHistory::KeysPaint() const {
  const pc98::Keyboard& keyboard = machine_.keyboard();
  constexpr auto kSpace = pc98::GroupBitsOf(pc98::scan::kSpace);
  const bool space = (keyboard.GroupState(kSpace.group) & kSpace.bits) != 0;
  const bool grph = (keyboard.GroupState(pc98::kShiftStateGroup) & pc98::kGrphBit) != 0;
  return space || grph;
}

void ProgramHistory::Follow(bool stroke) {
  const ProgramView view(machine_, program_);
  if (view.Screen() == ProgramScreen::kMenu) {
    // Once cleared, rest_read_ is 0 and the counts are 0, so further calls in the menu clear
    // nothing again.
    if (history_.undo_count() + history_.redo_count() > 0 || rest_read_ != 0) history_.Clear();
    rest_read_ = 0;
    return;
  }
  stroke = stroke || KeysPaint();
  if (!view.RestsAtKeyWait()) return;
  // A rest is taken once, and once more when its stroke has ended.
  if (machine_.flushing_reads() == rest_read_ && (stroke || !stroke_open_)) return;
  // Say read 7 was taken with the stroke open: further calls at read 7 return while it lasts, the
  // first one without it gets here and closes it, and later ones return again.
  TakeRest(stroke);
}

void ProgramHistory::TakeRest(bool stroke) {
  CaptureRest(machine_, program_, scratch_);
  history_.Rest(scratch_, stroke);
  rest_read_ = machine_.flushing_reads();
  stroke_open_ = stroke;
}

bool ProgramHistory::PutBack(const HistoryImage* image) {
  if (image == nullptr) return false;
  RestoreRest(machine_, program_, *image);
  return true;
}

bool ProgramHistory::Undo() {
  if (!ProgramView(machine_, program_).RestsAtKeyWait()) return false;
  // Takes a rest that no host call has followed yet, so that the latest work is a step of its own
  // before one is undone.
  Follow();
  // Still open when SPACE or GRPH is held: the same rest is taken again as the stroke's end.
  // rest_read_ then equals the present read, so Follow does not capture the restored state until
  // the program reads another key.
  if (stroke_open_) TakeRest(false);
  return PutBack(history_.Undo());
}

bool ProgramHistory::Redo() {
  if (!ProgramView(machine_, program_).RestsAtKeyWait()) return false;
  Follow();
  if (stroke_open_) TakeRest(false);
  return PutBack(history_.Redo());
}

}  // namespace host
