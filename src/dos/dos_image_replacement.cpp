// Whole-file replacement on image drives. The image stores each change as
// a whole (image_drive.h), so the data goes to a file of its own beside the
// target in the image, and takes the target's name (the old file deleted,
// the new one renamed) only once all of it is written; a short or failed
// write drops it and keeps the old file. What an interrupted save left
// behind in the target's directory goes first (IsReplacementLeftover).
#include <random>
#include <string>

#include "dos/dos_names.h"
#include "dos/image_dos.h"
#include "dos/image_drive.h"

namespace pc98::image_dos {

namespace {

constexpr int kNameAttempts = 16;

// The name's drive and folder ("A:\SUB\" of "A:\SUB\PAT.DAT").
std::string_view FolderPart(std::string_view name) {
  const auto end = name.find_last_of("\\/:");
  return end == std::string_view::npos ? std::string_view() : name.substr(0, end + 1);
}

bool ValidHandle(std::uint16_t handle) { return handle >= kFirstFileHandle && handle < kHandleCount; }

// The last component names one file: no wildcard, a valid name.
bool IsPlainFileName(std::string_view name) {
  const DosPath path = SplitDosPath(name);
  return !path.components.empty() && ParseFcbName(path.components.back(), Wildcards::kRejected).has_value();
}

}  // namespace

std::optional<DosResult> CreateReplacement(const Context& context, std::string_view name) {
  const std::string_view text = DosNameText(name);
  // Only a name on an image drive gets an answer here; a read-only or
  // missing folder is refused as create refuses it.
  const auto probe = Open(context, text, 1);
  if (!probe) return std::nullopt;
  if (!probe->failed) {
    Close(context, probe->value);
  } else if (probe->value != dos_error::kFileNotFound) {
    return *probe;
  }
  if (!IsPlainFileName(text)) return DosResult::Error(dos_error::kFileNotFound);
  RemoveLeftovers(context, text);
  std::random_device random;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string temporary =
        std::string(FolderPart(text)) + ReplacementTemporaryName(static_cast<std::uint16_t>(random() & 0xFFFF));
    const auto existing = Open(context, temporary, 0);
    if (existing && !existing->failed) {
      Close(context, existing->value);
      continue;
    }
    const auto created = Create(context, temporary);
    if (created && !created->failed) context.files.image_replacements[created->value] = {temporary, std::string(text)};
    return created;
  }
  return DosResult::Error(dos_error::kAccessDenied);
}

std::optional<DosResult> CommitReplacement(const Context& context, std::uint16_t handle) {
  if (!ValidHandle(handle) || !context.files.image_replacements[handle]) return std::nullopt;
  auto& pending = context.files.image_replacements[handle];
  const DosFileState::ImageReplacement names = *pending;
  pending.reset();
  const auto closed = Close(context, handle);
  if (!closed || closed->failed) {
    Delete(context, names.temporary);
    return closed ? *closed : DosResult::Error(dos_error::kInvalidHandle);
  }
  const auto deleted = Delete(context, names.target);
  if (deleted && deleted->failed && deleted->value != dos_error::kFileNotFound) {
    Delete(context, names.temporary);
    return *deleted;
  }
  // Once the old file is gone the new data stays under its own name rather
  // than be lost when the rename fails.
  const auto renamed = Rename(context, names.temporary, names.target);
  return renamed ? *renamed : DosResult::Error(dos_error::kAccessDenied);
}

std::optional<DosResult> DropReplacement(const Context& context, std::uint16_t handle) {
  if (!ValidHandle(handle) || !context.files.image_replacements[handle]) return std::nullopt;
  auto& pending = context.files.image_replacements[handle];
  const std::string temporary = pending->temporary;
  pending.reset();
  const auto closed = Close(context, handle);
  Delete(context, temporary);
  return closed ? *closed : DosResult::Ok(0);
}

}  // namespace pc98::image_dos
