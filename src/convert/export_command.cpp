// velkor export: every output is made in memory first, so a bad input or
// option writes nothing; then all are written whole, or none (host_file.h).
#include <filesystem>
#include <map>

#include "convert/colour_settings.h"
#include "convert/convert_commands.h"
#include "convert/gif_writer.h"
#include "convert/image_path.h"
#include "convert/pattern_sheet.h"
#include "convert/pattern_source.h"
#include "convert/preshift.h"

namespace host {
namespace {

using velkor::PatternLayout;

CommandOutcome Fail(const std::string& file, const std::string& what, int code = kExitBadInput) {
  return Failure(FileError{file, what, code});
}

std::string LayoutText(const PatternLayout& layout) {
  return std::to_string(layout.WidthDots()) + " x " + std::to_string(layout.height) + " " + velkor::FormatName(layout);
}

// One output file and the parts of the inputs it holds.
struct Output {
  std::string path;
  std::vector<SourcePart> parts;
};

struct Input {
  std::string path;
  std::string bytes;
  std::vector<int> slots;
};

std::optional<FileError> ReadInput(const PatternLayout& layout, const std::vector<int>& wanted, Input& input) {
  FileRead file = ReadInputFile(input.path);
  if (file.error) return file.error;
  input.bytes = std::move(file.bytes);
  const int held = std::min<int>(velkor::kSlotCount, static_cast<int>(input.bytes.size()) / layout.SlotBytes());
  const std::string size = " (" + std::to_string(input.bytes.size()) + " bytes, ";
  if (held == 0) {
    return FileError{input.path, "too short for one " + LayoutText(layout) + " slot" + size +
                                     std::to_string(layout.SlotBytes()) + " needed)"};
  }
  for (const int slot : wanted) {
    if (slot > held) {
      return FileError{input.path, "too short for slot " + std::string(1, SlotLabelOf(slot)) + " at " +
                                       LayoutText(layout) + size + std::to_string(slot * layout.SlotBytes()) +
                                       " needed)"};
    }
  }
  input.slots = wanted;
  if (wanted.empty()) {
    for (int slot = 1; slot <= held; ++slot) input.slots.push_back(slot);
  }
  return std::nullopt;
}

// The outputs of the name pattern: one per slot with {n}/{nn}, one per input
// with {name}, else one for everything.
std::vector<Output> PlanOutputs(const std::string& pattern, const std::vector<Input>& inputs,
                                const std::vector<std::string>& names) {
  std::vector<Output> outputs;
  std::map<std::string, std::size_t> index;
  const auto add = [&](const std::string& path, SourcePart part) {
    const auto [it, fresh] = index.emplace(path, outputs.size());
    if (fresh) outputs.push_back({path, {}});
    outputs[it->second].parts.push_back(std::move(part));
  };
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const Input& input = inputs[i];
    const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(input.bytes.data()),
                                             input.bytes.size());
    if (HasSlotPattern(pattern)) {
      for (const int slot : input.slots)
        add(ExpandOutputName(pattern, slot, input.path), {input.path, names[i], data, {slot}});
    } else {
      add(ExpandOutputName(pattern, 1, input.path), {input.path, names[i], data, input.slots});
    }
  }
  if (inputs.empty()) outputs.push_back({pattern, {}});
  return outputs;
}

std::string HeaderGuard(const std::string& path) {
  std::string guard = path == "-" ? "VELKOR_PATTERNS" : IdentifiersOf({path})[0];
  for (char& c : guard) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return guard + "_H";
}

// The parts with their data replaced by the slots' pre-shifted copies,
// kept in `copies`.
std::vector<SourcePart> PreshiftedParts(const PatternLayout& layout, const std::vector<SourcePart>& parts,
                                        std::vector<std::string>& copies) {
  std::vector<SourcePart> shifted = parts;
  copies.resize(parts.size());
  for (std::size_t i = 0; i < parts.size(); ++i) {
    copies[i] = PreshiftedData(layout, parts[i].data, parts[i].slots);
    shifted[i].data = {reinterpret_cast<const std::uint8_t*>(copies[i].data()), copies[i].size()};
    shifted[i].preshifted = true;
  }
  return shifted;
}

// The slots' bytes one after another, or their copies.
std::string BinaryData(const PatternLayout& layout, const std::vector<SourcePart>& parts, bool preshift) {
  std::string bytes;
  for (const SourcePart& part : parts) {
    if (preshift) {
      bytes += PreshiftedData(layout, part.data, part.slots);
      continue;
    }
    for (const int slot : part.slots) {
      bytes.append(reinterpret_cast<const char*>(part.data.data()) + layout.SlotOffset(slot),
                   static_cast<std::size_t>(layout.SlotBytes()));
    }
  }
  return bytes;
}

// The test animation: each slot in turn, `wait` machine frames each.
std::optional<FileError> AnimatedGif(const PatternLayout& layout, const std::vector<PaletteColour>& colours,
                                     const ExportOptions& options, const Output& output, std::string& bytes) {
  const SourcePart& part = output.parts[0];
  std::vector<IndexedImage> frames;
  for (const int slot : part.slots) frames.push_back(SlotSheet(layout, part.data, std::span(&slot, 1), 1));
  const int wait = options.wait > 0 ? options.wait : kDefaultAnimationWait;
  const std::vector<int> delays = FrameDurations(wait, static_cast<int>(frames.size()), 100);
  std::string why;
  bytes = EncodeAnimatedGif(frames, delays, colours, layout.transparency ? layout.TransparentIndex() : -1, &why);
  if (bytes.empty()) return FileError{output.path, "cannot make the GIF (" + why + ")", kExitIoFailure};
  return std::nullopt;
}

// The bytes of one output, or an error.
std::optional<FileError> Render(OutputKind kind, const PatternLayout& layout, const ExportOptions& options,
                                const std::vector<PaletteColour>& colours, const Output& output, std::string& bytes) {
  const bool one_sheet = kind == OutputKind::kPng || kind == OutputKind::kJson || kind == OutputKind::kGif;
  if (one_sheet && output.parts.size() != 1) {
    return FileError{output.path, "several input files would go into one sheet; put {name} in the output name"};
  }
  std::string why;
  std::vector<std::string> copies;
  const std::vector<SourcePart> parts = options.preshift ? PreshiftedParts(layout, output.parts, copies) : output.parts;
  const SourceExtras extras{PaletteRegisters(colours, layout.colour_planes)};
  switch (kind) {
    case OutputKind::kPng: {
      const SourcePart& part = output.parts[0];
      const IndexedImage sheet =
          Magnified(SlotSheet(layout, part.data, part.slots, options.layout.columns), options.scale);
      bytes = EncodeIndexedPng(sheet, colours, layout.transparency ? layout.TransparentIndex() : -1, &why);
      if (bytes.empty()) return FileError{output.path, "cannot make the PNG (" + why + ")", kExitIoFailure};
      break;
    }
    case OutputKind::kGif:
      return AnimatedGif(layout, colours, options, output, bytes);
    case OutputKind::kJson: {
      const std::string image = std::filesystem::path(output.path).replace_extension(".png").filename().string();
      const std::vector<int> durations =
          options.wait > 0 ? FrameDurations(options.wait, static_cast<int>(output.parts[0].slots.size()), 1000)
                           : std::vector<int>{};
      bytes = FramesJson(layout, output.parts[0], options.layout.columns, image, durations);
      break;
    }
    case OutputKind::kC:
    case OutputKind::kHeader:
      bytes = CSource(layout, parts, kind == OutputKind::kHeader, HeaderGuard(output.path), extras);
      break;
    case OutputKind::kAsm:
    case OutputKind::kInclude:
      bytes = NasmSource(layout, parts, extras);
      break;
    case OutputKind::kBinary:
      bytes = BinaryData(layout, output.parts, options.preshift);
      break;
    case OutputKind::kGimpPalette:
      bytes = PaletteFileText(PaletteFileKind::kGimp, colours, "VELKOR");
      break;
    case OutputKind::kJascPalette:
      bytes = PaletteFileText(PaletteFileKind::kJasc, colours, "VELKOR");
      break;
    case OutputKind::kHexPalette:
      bytes = PaletteFileText(PaletteFileKind::kHex, colours, "VELKOR");
      break;
  }
  return std::nullopt;
}

bool IsSourceKind(OutputKind kind) {
  return kind == OutputKind::kC || kind == OutputKind::kHeader || kind == OutputKind::kAsm ||
         kind == OutputKind::kInclude || kind == OutputKind::kBinary;
}

bool IsPaletteKind(OutputKind kind) {
  return kind == OutputKind::kGimpPalette || kind == OutputKind::kJascPalette || kind == OutputKind::kHexPalette;
}

std::optional<FileError> CheckOutput(const ExportOptions& options, std::optional<OutputKind>& kind) {
  const std::string& output = options.output;
  kind = options.kind.empty() ? OutputKindOf(output, true) : OutputKindOf(options.kind, false);
  if (!options.kind.empty() && !kind) {
    return FileError{"--kind", "\"" + options.kind + "\" is not png, c, h, asm, inc, json, gpl, pal, hex, bin or gif"};
  }
  if (kind && options.preshift && !IsSourceKind(*kind)) {
    return FileError{"--preshift", "pre-shifted copies are written as c, h, asm, inc or bin"};
  }
  if (kind && options.wait > 0 && *kind != OutputKind::kGif && *kind != OutputKind::kJson) {
    return FileError{"--wait", "the frames' time is written to gif and json"};
  }
  if (output == "-") {
    if (!kind) return FileError{"-", "standard output needs --kind (c, h, asm, inc, json, gpl, pal or hex)"};
    if (!IsTextKind(*kind)) return FileError{"-", "a PNG, GIF or binary is not written to standard output"};
    if (options.inputs.size() > 1 && *kind == OutputKind::kJson) {
      return FileError{"-", "the frames of several input files need one output each; put {name} in the output name"};
    }
    return std::nullopt;
  }
  if (!kind) {
    return FileError{output,
                     "the extension does not say what to write (.png, .c, .h, .asm, .inc, .json, .gpl, .pal, .hex, "
                     ".bin, .gif)"};
  }
  if (options.inputs.empty() && !IsPaletteKind(*kind)) return FileError{output, "no pattern file to export"};
  return std::nullopt;
}

}  // namespace

CommandOutcome RunExport(const ExportOptions& options) {
  const PatternLayout layout = LayoutOfOptions(options.layout);
  std::optional<OutputKind> kind;
  if (const auto error = CheckOutput(options, kind)) return Failure(*error);
  std::vector<int> wanted;
  if (!options.slots.empty()) {
    std::string why;
    wanted = ParseSlotList(options.slots, &why);
    if (wanted.empty()) return Fail("--slots", why);
  }
  const Colours colours = ColoursOfOptions(options.layout, layout);
  if (colours.error) return Failure(*colours.error);

  std::vector<Input> inputs(options.inputs.size());
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    inputs[i].path = options.inputs[i];
    if (const auto error = ReadInput(layout, wanted, inputs[i])) return Failure(*error);
  }
  const std::vector<Output> outputs = PlanOutputs(options.output, inputs, IdentifiersOf(options.inputs));
  std::vector<std::string> rendered(outputs.size());
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    if (const auto error = Render(*kind, layout, options, colours.colours, outputs[i], rendered[i])) {
      return Failure(*error);
    }
  }
  CommandOutcome outcome;
  std::vector<PendingFile> files;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    if (outputs[i].path == "-") {
      outcome.out += rendered[i];
    } else {
      files.push_back({outputs[i].path, rendered[i]});
    }
  }
  if (const auto error = WriteOutputFiles(files)) return Failure(*error);
  return outcome;
}

}  // namespace host
