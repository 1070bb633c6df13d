// velkor ls IMAGE: a disk image's listing.
#include "convert/convert_commands.h"
#include "convert/image_path.h"

namespace host {

CommandOutcome RunList(const std::string& image) {
  ListOutcome listed = ListImage(image);
  if (listed.error) return Failure(*listed.error);
  CommandOutcome outcome;
  outcome.out = std::move(listed.out);
  return outcome;
}

}  // namespace host
