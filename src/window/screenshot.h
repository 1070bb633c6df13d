// The screenshot key's output: a PNG of the emulated screen, one file pixel
// per screen dot, in a folder, under a name that says when it was taken.
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "core/tool_state.h"
#include "run/renderer.h"

namespace host {

// "velkor-YYYYMMDD-HHMMSS.png" (or another extension) in the folder, with
// "-2", "-3", ... before the extension when that name is taken.
std::filesystem::path NextScreenshotPath(const std::filesystem::path& folder, const std::tm& time,
                                         const std::string& extension = ".png");

// Writes the picture under the next free name in the folder; the path
// written, or nothing with a reason.
std::optional<std::filesystem::path> SaveScreenshot(const Picture& picture, const std::filesystem::path& folder,
                                                    std::string* error);

// The palette key's output in 16-colour mode: the analog palette as a GIMP
// palette (.gpl) under the next free name of the same kind, which
// --palette reads back.
std::optional<std::filesystem::path> SavePalette(const velkor::AnalogTable& palette,
                                                 const std::filesystem::path& folder, std::string* error);

}  // namespace host
