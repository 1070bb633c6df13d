#include "host/renderer.h"

namespace host {

void RenderScreen(const pc98::Machine& /*machine*/, std::uint64_t /*frame*/, Picture& picture) {
  picture.assign(kPictureWidth * kPictureHeight, 0);
}

bool WritePng(const std::string& /*path*/, const Picture& /*picture*/, int /*width*/, int /*height*/, std::string* error) {
  if (error != nullptr) *error = "PNG output is not built yet";
  return false;
}

}  // namespace host
