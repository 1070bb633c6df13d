// Whole-file replacement on image drives: the drive writes the data into
// clusters of its own and puts it under the name only at the commit, which
// stores the image (image_drive.h). A short or failed write is dropped by
// closing the handle and leaves the old file and nothing beside it.
#include "dos/image_dos.h"
#include "dos/image_drive.h"

namespace pc98::image_dos {

std::optional<DosResult> CreateReplacement(const Context& context, std::string_view name) {
  // Create's checks and handle, for a file that has no entry yet.
  return CreateWith(context, name,
                    [](ImageDrive& drive, const std::vector<std::string>& directory, const FcbName& fcb) {
                      return drive.CreateReplacement(directory, fcb);
                    });
}

std::optional<DosResult> CommitReplacement(const Context& context, std::uint16_t handle) {
  if (handle < kFirstFileHandle || handle >= kHandleCount) return std::nullopt;
  FileHandle& file = context.files.files[handle];
  if (file.image_file < 0) return std::nullopt;
  ImageDrive* drive = context.drives.image(file.drive);
  const int number = file.image_file;
  file = FileHandle{};
  return drive == nullptr ? DosResult::Error(dos_error::kInvalidHandle) : drive->CommitReplacement(number);
}

}  // namespace pc98::image_dos
