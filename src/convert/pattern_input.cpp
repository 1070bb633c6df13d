#include "convert/pattern_input.h"

namespace host {

FileRead ReadPatternFile(const std::string& path) { return ReadFileAtMost(path, kMaxPatternFileBytes, "pattern file"); }

FileRead ReadSheetFile(const std::string& path) { return ReadFileAtMost(path, kMaxSheetFileBytes, "sheet"); }

void InputFiles::Add(const std::string& path) {
  const auto identity = IdentityOf(path);
  if (!identity) return;  // reading it says what is wrong
  if (identities_.insert(*identity).second) paths_.push_back(path);
}

std::optional<FileError> InputFiles::CheckOutput(const std::string& output) const {
  if (output == "-" || identities_.empty()) return std::nullopt;
  const auto identity = IdentityOf(output);
  if (!identity || identities_.count(*identity) == 0) return std::nullopt;
  for (const std::string& path : paths_) {
    if (IdentityOf(path) == identity) {
      return FileError{output, "is the input " + path + "; the output must be another file", kExitBadInput};
    }
  }
  return FileError{output, "is one of the inputs; the output must be another file", kExitBadInput};
}

}  // namespace host
