// The screenshot key's output: a PNG of the emulated screen, one file pixel
// per screen dot, in a folder, under a name that says when it was taken.
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "host/renderer.h"

namespace host {

// "velkor-YYYYMMDD-HHMMSS.png" in the folder, with "-2", "-3", ... before
// the extension when that name is taken.
std::filesystem::path NextScreenshotPath(const std::filesystem::path& folder, const std::tm& time);

// Writes the picture under the next free name in the folder; the path
// written, or nothing with a reason.
std::optional<std::filesystem::path> SaveScreenshot(const Picture& picture, const std::filesystem::path& folder,
                                                    std::string* error);

}  // namespace host
