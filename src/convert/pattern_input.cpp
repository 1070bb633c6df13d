/*
 * Reads converter inputs within a size bound and remembers which files they are, so that an output
 * can be refused if it is one of them. Paths into a disk image and plain host paths take separate
 * routes in both jobs. Each input must go through InputFiles::Add before CheckOutput is asked,
 * since only added paths are compared.
 */
#include "convert/pattern_input.h"

#include <cctype>

#include "convert/image_path.h"

namespace host {

namespace {

// A host file read at most to its bound, or a file inside a disk image
// (which the image's size bounds) refused past it.
FileRead ReadBounded(const std::string& path, std::size_t max_bytes, std::string_view kind) {
  if (!ImagePathOf(path)) return ReadFileAtMost(path, max_bytes, kind);
  FileRead file = ReadInputFile(path);
  // The content is already in memory here, so it is dropped with the error. An earlier read error
  // is left as it is.
  if (!file.error && file.bytes.size() > max_bytes) {
    file.bytes.clear();
    file.error =
        FileError{path, "larger than any " + std::string(kind) + " (" + std::to_string(max_bytes) + " bytes at most)"};
  }
  return file;
}

}  // namespace

FileRead ReadPatternFile(const std::string& path) { return ReadBounded(path, kMaxPatternFileBytes, "pattern file"); }

FileRead ReadSheetFile(const std::string& path) { return ReadBounded(path, kMaxSheetFileBytes, "sheet"); }

std::optional<InputFiles::InImage> InputFiles::InImageOf(const std::string& path) const {
  const auto image_path = ImagePathOf(path);
  if (!image_path) return std::nullopt;
  const auto image = IdentityOf(image_path->image);
  if (!image) return std::nullopt;
  std::string name = image_path->name;
  // Folds the spellings of one DOS name together: "dir/a.pat" becomes "DIR\A.PAT".
  for (char& c : name) c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return InImage{*image, name, path};
}

void InputFiles::Add(const std::string& path) {
  if (auto in_image = InImageOf(path)) {
    in_images_.push_back(std::move(*in_image));
    return;
  }
  const auto identity = IdentityOf(path);
  if (!identity) return;  // reading it says what is wrong
  // A file added twice, even through a link, keeps only the first path, which is the one error
  // messages show.
  if (identities_.insert(*identity).second) paths_.push_back(path);
}

std::optional<FileError> InputFiles::CheckOutput(const std::string& output) const {
  if (output == "-") return std::nullopt;
  if (const auto in_image = InImageOf(output)) {
    for (const InImage& input : in_images_) {
      if (input.image == in_image->image && input.name == in_image->name) {
        return FileError{output, "is the input " + input.path + "; the output must be another file", kExitBadInput};
      }
    }
    return std::nullopt;
  }
  if (identities_.empty()) return std::nullopt;
  const auto identity = IdentityOf(output);
  // An output without an identity cannot match an input.
  if (!identity || identities_.count(*identity) == 0) return std::nullopt;
  // The set has already shown the clash; this loop only looks for the input's name to put in the
  // message.
  for (const std::string& path : paths_) {
    if (IdentityOf(path) == identity) {
      return FileError{output, "is the input " + path + "; the output must be another file", kExitBadInput};
    }
  }
  // Reached when no recorded path leads to that identity any more, for instance after a rename.
  // The output is still refused.
  return FileError{output, "is one of the inputs; the output must be another file", kExitBadInput};
}

}  // namespace host
