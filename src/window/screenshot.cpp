/*
 * Saves the screen or the analog palette under a time-stamped name not yet in use. Both savers
 * take the local time, get a path from NextScreenshotPath and give it to their writer. The path
 * comes back only when the writer reports success.
 */
#include "window/screenshot.h"

#include <cstdio>
#include <system_error>

#include "convert/colour_settings.h"
#include "convert/palette_file.h"

namespace host {

std::filesystem::path NextScreenshotPath(const std::filesystem::path& folder, const std::tm& time,
                                         const std::string& extension) {
  char stamp[64];
  // tm counts years from 1900 and months from 0: tm_year 99 and tm_mon 0 print as 1999 and 01.
  std::snprintf(stamp, sizeof stamp, "velkor-%04d%02d%02d-%02d%02d%02d", time.tm_year + 1900, time.tm_mon + 1,
                time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec);
  std::error_code ec;
  std::filesystem::path path = folder / (std::string(stamp) + extension);
  // With ec, a failed look-up counts as "not there" instead of throwing, so the loop ends.
  for (int n = 2; std::filesystem::exists(path, ec); ++n) {
    path = folder / (std::string(stamp) + "-" + std::to_string(n) + extension);
  }
  return path;
}

namespace {

std::tm LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

}  // namespace

std::optional<std::filesystem::path> SavePalette(const velkor::AnalogTable& palette,
                                                 const std::filesystem::path& folder, std::string* error) {
  const std::filesystem::path path = NextScreenshotPath(folder, LocalNow(), ".gpl");
  const auto colours = AnalogColours(palette);
  // WritePaletteFile returns a value only on failure, so true is the bad case.
  if (const auto failure = WritePaletteFile(path.string(), colours, "VELKOR analog palette")) {
    *error = failure->what;
    return std::nullopt;
  }
  return path;
}

std::optional<std::filesystem::path> SaveScreenshot(const Picture& picture, const std::filesystem::path& folder,
                                                    std::string* error) {
  const std::filesystem::path path = NextScreenshotPath(folder, LocalNow());
  if (!WritePng(path.string(), picture, kPictureWidth, kPictureHeight, error)) return std::nullopt;
  return path;
}

}  // namespace host
