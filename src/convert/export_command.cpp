// velkor export, file by file in memory that does not grow with the number
// of files: a first pass reads every input and plans the outputs, so a bad
// input or option writes nothing; the second reads each input again and
// writes its parts, each output beside its target (file_batch.h), and the
// outputs take their names together at the end, or none does. Outputs
// inside disk images (IMAGE:NAME) are kept and written after the others.
#include <algorithm>
#include <filesystem>
#include <map>

#include "convert/colour_settings.h"
#include "convert/convert_commands.h"
#include "convert/gif_writer.h"
#include "convert/image_path.h"
#include "convert/layout_fit.h"
#include "convert/pattern_input.h"
#include "convert/pattern_sheet.h"
#include "convert/pattern_source.h"
#include "convert/preshift.h"
#include "fileio/file_batch.h"

namespace host {
namespace {

using velkor::PatternLayout;

// Most failures here come from the input or the options, so that exit code is the default; callers
// pass kExitIoFailure or another code when something else went wrong.
CommandOutcome Fail(const std::string& file, const std::string& what, int code = kExitBadInput) {
  return Failure(FileError{file, what, code});
}

// The kinds that --preshift may go with. Raw binary counts as one of them, because the copies can
// be written there as plain data.
bool IsSourceKind(OutputKind kind) {
  return kind == OutputKind::kC || kind == OutputKind::kHeader || kind == OutputKind::kAsm ||
         kind == OutputKind::kInclude || kind == OutputKind::kBinary;
}

// These kinds are made from the palette options alone: they need no pattern file and leave
// RunExport before any part is planned.
bool IsPaletteKind(OutputKind kind) {
  return kind == OutputKind::kGimpPalette || kind == OutputKind::kJascPalette || kind == OutputKind::kHexPalette;
}

// The kinds whose bytes are one complete document, so a second part cannot be appended to them. C,
// assembler and binary output can take parts from several inputs.
bool IsOneSheetKind(OutputKind kind) {
  return kind == OutputKind::kPng || kind == OutputKind::kJson || kind == OutputKind::kGif;
}

// What the run writes, fixed before any input is read.
struct Job {
  // Borrowed from RunExport's argument, which has to outlive the job.
  const ExportOptions* options;
  OutputKind kind;
  PatternLayout layout;
  std::vector<PaletteColour> colours;
  SourceExtras extras;
  std::vector<int> wanted;         // empty: every slot a file holds
  // Parallel to options->inputs, one name at the same index. It is filled after Plan, which does
  // not use it, and before WriteInputs, which does.
  std::vector<std::string> names;  // the inputs' identifiers
};

// The slots of an input that the run writes, or why it cannot.
std::optional<FileError> SlotsOfInput(const Job& job, const std::string& path, const std::string& bytes,
                                      std::vector<int>& slots) {
  const std::string why = WholeSlotsError(job.layout, bytes);
  if (!why.empty()) return FileError{path, why};
  const int held = WholeSlotsOf(job.layout, bytes.size());
  for (const int slot : job.wanted) {
    // With four slots held and --slots 1-5, slot 5 is past the end and the whole run is refused,
    // rather than the slot being dropped.
    if (slot > held) {
      return FileError{path, "has " + std::to_string(held) + (held == 1 ? " slot" : " slots") + " of " +
                                 LayoutText(job.layout) + ", no slot " + std::string(1, SlotLabelOf(slot))};
    }
  }
  // The order and the repeats of the user's list are kept: 1,2,1 gives three animation frames.
  // Only an empty list is replaced by every slot held, in rising order.
  slots = job.wanted;
  if (slots.empty()) {
    for (int slot = 1; slot <= held; ++slot) slots.push_back(slot);
  }
  return std::nullopt;
}

// An input's parts: one per slot with {n}/{nn} in the output name, else
// one for all its slots; each with the output it goes to.
struct PlannedPart {
  std::string output;
  std::vector<int> slots;
};

std::vector<PlannedPart> PartsOfInput(const std::string& pattern, const std::string& path,
                                      const std::vector<int>& slots) {
  std::vector<PlannedPart> parts;
  if (HasSlotPattern(pattern)) {
    for (const int slot : slots) parts.push_back({ExpandOutputName(pattern, slot, path), {slot}});
  } else {
    // The slot number 1 has no effect here: the pattern has neither {n} nor {nn}, so {name} is all
    // that can be replaced.
    parts.push_back({ExpandOutputName(pattern, 1, path), slots});
  }
  return parts;
}

// One output: which inputs write into it.
struct OutputPlan {
  // Both are indexes into options->inputs. They tell Outputs::Write when to put the start of the
  // output and when its end. Three inputs that all go to all.c give 0, 2 and 3 parts.
  std::size_t first_input = 0;
  std::size_t last_input = 0;
  int parts = 0;
};

// Standard output has no file name to derive a guard from, so "-" gives the fixed
// VELKOR_PATTERNS_H.
std::string HeaderGuard(const std::string& path) {
  std::string guard = path == "-" ? "VELKOR_PATTERNS" : IdentifiersOf({path})[0];
  // The cast to unsigned char is needed because std::toupper is undefined for negative char
  // values.
  for (char& c : guard) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return guard + "_H";
}

// Why two parts would meet in one sheet.
FileError SharedSheet(const Job& job, const std::string& output, const std::string& first, const std::string& second) {
  // The cases are told apart by the pattern the user typed, not by the expanded name, so that the
  // message can say what to change in it.
  const std::string& pattern = job.options->output;
  if (pattern == "-") {
    return FileError{"-", "the frames of several input files need one output each; put {name} in the output name"};
  }
  // {name} drops the folder and the extension, so a/tiles.bin and b/tiles.bin both expand
  // {name}.png to tiles.png.
  if (HasNamePattern(pattern)) {
    return FileError{output, first + " and " + second + " have one base name, so both would go into this sheet"};
  }
  return FileError{output, "several input files would go into one sheet; put {name} in the output name"};
}

// The outputs of every input, checked: none of them is an input, and a
// sheet gets one part.
std::optional<FileError> Plan(const Job& job, const InputFiles& sources, std::map<std::string, OutputPlan>& plans) {
  const std::vector<std::string>& inputs = job.options->inputs;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    // The bytes are dropped at the end of each turn. Only the plans are kept, so the pass never
    // holds more than one pattern file.
    const FileRead file = ReadPatternFile(inputs[i]);
    if (file.error) return file.error;
    std::vector<int> slots;
    if (auto error = SlotsOfInput(job, inputs[i], file.bytes, slots)) return error;
    for (const PlannedPart& part : PartsOfInput(job.options->output, inputs[i], slots)) {
      // emplace leaves an existing entry as it is, so first_input stays at the earliest input.
      // With "{n}.c", two slots in the first input and three in the second, 1.c and 2.c get inputs
      // 0 to 1 and two parts each, while 3.c gets input 1 alone and one part.
      const auto [it, fresh] = plans.emplace(part.output, OutputPlan{i, i, 0});
      // Checked once for each distinct output, when its name first turns up.
      if (fresh) {
        if (auto error = sources.CheckOutput(part.output)) return error;
      }
      OutputPlan& plan = it->second;
      // Tested before the count goes up: the first part finds 0 and passes, the second finds 1 and
      // is refused. plan.first_input then names the other file in the message.
      if (IsOneSheetKind(job.kind) && plan.parts > 0) {
        return SharedSheet(job, part.output, inputs[plan.first_input], inputs[i]);
      }
      // Inputs are visited in order, so the last assignment leaves the highest index that writes
      // here.
      plan.last_input = i;
      ++plan.parts;
    }
  }
  return std::nullopt;
}

// The bytes that start and end an output.
std::string Start(const Job& job, const std::string& output) {
  // Written once, before the first part. Sheets and binaries get nothing, since their parts are
  // already the whole content.
  switch (job.kind) {
    case OutputKind::kC:
    case OutputKind::kHeader:
      return CSourceStart(job.kind == OutputKind::kHeader, HeaderGuard(output));
    case OutputKind::kAsm:
    case OutputKind::kInclude:
      return NasmSourceStart();
    default:
      return {};
  }
}

std::string End(const Job& job) {
  // Only the C kinds need closing text; assembler sources have a start but no end.
  const bool c = job.kind == OutputKind::kC || job.kind == OutputKind::kHeader;
  return c ? CSourceEnd(job.kind == OutputKind::kHeader) : "";
}

// The test animation: each slot in turn, `wait` machine frames each.
std::optional<FileError> AnimatedGif(const Job& job, const std::string& output, const SourcePart& part,
                                     std::string& bytes) {
  std::vector<IndexedImage> frames;
  // Each frame is a sheet of a single slot in one column, so the --columns setting plays no role
  // in an animation. The span points at the loop variable and is good for this call only.
  for (const int slot : part.slots) frames.push_back(SlotSheet(job.layout, part.data, std::span(&slot, 1), 1));
  // A GIF needs a delay for its frames, so without --wait a default applies. The JSON output
  // leaves the durations out instead.
  const int wait = job.options->wait > 0 ? job.options->wait : kDefaultAnimationWait;
  // 100 units a second, because GIF delays are counted in hundredths.
  const std::vector<int> delays = FrameDurations(wait, static_cast<int>(frames.size()), 100);
  std::string why;
  bytes = EncodeAnimatedGif(frames, delays, job.colours, job.layout.transparency ? job.layout.TransparentIndex() : -1,
                            &why);
  // The encoder signals failure by empty bytes and puts the reason in why.
  if (bytes.empty()) return FileError{output, "cannot make the GIF (" + why + ")", kExitIoFailure};
  return std::nullopt;
}

// The slots' bytes one after another, or their copies.
std::string BinaryData(const Job& job, const SourcePart& part) {
  if (job.options->preshift) return PreshiftedData(job.layout, part.data, part.slots);
  std::string bytes;
  // Slots are appended in the order of the list, repeats included, so the file need not follow the
  // order of the input.
  for (const int slot : part.slots) {
    bytes.append(reinterpret_cast<const char*>(part.data.data()) + job.layout.SlotOffset(slot),
                 static_cast<std::size_t>(job.layout.SlotBytes()));
  }
  return bytes;
}

std::optional<FileError> PartBytes(const Job& job, const std::string& output, const SourcePart& part,
                                   std::string& bytes) {
  // Sources of pre-shifted copies read the copies as their data.
  std::string copies;
  // A copy of the part, whose data is redirected below when copies are wanted. The sheet kinds and
  // BinaryData keep using the untouched part; BinaryData makes the copies itself, so giving it
  // source would shift the data twice.
  SourcePart source = part;
  if (job.options->preshift) {
    copies = PreshiftedData(job.layout, part.data, part.slots);
    // source.data is only a view into copies, which is why copies is declared outside this block
    // and lives until the function returns.
    source.data = {reinterpret_cast<const std::uint8_t*>(copies.data()), copies.size()};
    source.preshifted = true;
  }
  switch (job.kind) {
    case OutputKind::kPng: {
      // The sheet is laid out first and magnified as a whole, so the columns count slots, not
      // enlarged pixels.
      const IndexedImage sheet =
          Magnified(SlotSheet(job.layout, part.data, part.slots, job.options->layout.columns), job.options->scale);
      std::string why;
      bytes = EncodeIndexedPng(sheet, job.colours, job.layout.transparency ? job.layout.TransparentIndex() : -1, &why);
      if (bytes.empty()) return FileError{output, "cannot make the PNG (" + why + ")", kExitIoFailure};
      break;
    }
    case OutputKind::kGif:
      return AnimatedGif(job, output, part, bytes);
    case OutputKind::kJson: {
      // On standard output the frames are of the sheet the same export
      // writes as FILE.png.
      const std::string sheet = output == "-" ? part.file : output;
      // Only the file name goes into the JSON, without its folder: out/tiles.json refers to
      // tiles.png, and so does standard output for the input art/tiles.bin.
      const std::string image = std::filesystem::path(sheet).replace_extension(".png").filename().string();
      const int wait = job.options->wait;
      const std::vector<int> durations =
          wait > 0 ? FrameDurations(wait, static_cast<int>(part.slots.size()), 1000) : std::vector<int>{};
      // The durations are in milliseconds (1000 units a second), and the list is empty when no
      // --wait was given.
      bytes = FramesJson(job.layout, part, job.options->layout.columns, image, durations);
      break;
    }
    case OutputKind::kC:
    case OutputKind::kHeader:
      bytes = CSourcePart(job.layout, source, job.kind == OutputKind::kHeader, job.extras);
      break;
    case OutputKind::kAsm:
    case OutputKind::kInclude:
      bytes = NasmSourcePart(job.layout, source, job.extras);
      break;
    case OutputKind::kBinary:
      bytes = BinaryData(job, part);
      break;
    default:
      break;
  }
  return std::nullopt;
}

// Where the outputs go: the batch, standard output for "-", and memory for
// files inside disk images.
class Outputs {
 public:
  // Keeps references to all three arguments, so they must outlive this object; RunExport declares
  // them before it.
  Outputs(const Job& job, FileBatch& batch, std::string& out) : job_(job), batch_(batch), out_(out) {}

  std::optional<FileError> Write(const std::string& output, const OutputPlan& plan, std::size_t input,
                                 std::string_view bytes) {
    // Relies on WriteInputs calling in input order with the plans Plan made. The first part opens
    // the output and writes its start; parts from later inputs find it open and are appended.
    if (input == plan.first_input && !open_.contains(output)) {
      Open open;
      if (ImagePathOf(output)) {
        // An index, not a pointer: in_images_ may move its elements when another output is added.
        // It is taken before push_back, so it is the new entry's position.
        open.in_image = in_images_.size();
        in_images_.push_back({output, {}});
      } else if (output != "-") {
        if (auto error = batch_.Begin(output, open.id)) return error;
      }
      // The entry has to exist before Put is called, since Put looks the output up. For "-" it
      // keeps its default values and only marks the output as started.
      open_.emplace(output, open);
      if (auto error = Put(output, Start(job_, output))) return error;
    }
    if (auto error = Put(output, bytes)) return error;
    // One input brings at most one part to an output, because RunExport refuses repeated slots
    // with {n} or {nn}. The part from the last input is therefore the final one, and the end can
    // follow at once.
    if (input != plan.last_input) return std::nullopt;
    if (auto error = Put(output, End(job_))) return error;
    // A copy, since erasing the entry would leave a reference dangling. Only files of the batch
    // have something to finish; standard output and image files are just strings in memory.
    const Open open = open_.at(output);
    open_.erase(output);
    return output == "-" || open.in_image != kNone ? std::nullopt : batch_.Finish(open.id);
  }

  // The batch takes its names, then the files inside images are written.
  std::optional<FileError> Commit() {
    // If the batch fails, the return here comes before any disk image has been touched.
    if (auto error = batch_.Commit()) return error;
    std::vector<PendingFile> files;
    for (const auto& [path, bytes] : in_images_) files.push_back({path, bytes});
    return files.empty() ? std::nullopt : WriteOutputFiles(files);
  }

 private:
  // The largest size_t, which no real index into in_images_ reaches; it marks an output that is
  // not inside an image.
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  struct Open {
    FileBatch::Id id = 0;
    std::size_t in_image = kNone;
  };

  std::optional<FileError> Put(const std::string& output, std::string_view bytes) {
    if (output == "-") {
      out_.append(bytes);
      return std::nullopt;
    }
    // at() throws for an output that is not open, so Write must have added the entry first.
    const Open& open = open_.at(output);
    if (open.in_image != kNone) {
      in_images_[open.in_image].second.append(bytes);
      return std::nullopt;
    }
    return batch_.Append(open.id, bytes);
  }

  const Job& job_;
  FileBatch& batch_;
  std::string& out_;
  std::map<std::string, Open> open_;  // outputs with parts still to come
  // Output path and the bytes gathered for it. Entries are never removed before Commit, as
  // Open::in_image refers to them by position.
  std::vector<std::pair<std::string, std::string>> in_images_;
};

std::optional<FileError> WriteInputs(const Job& job, const std::map<std::string, OutputPlan>& plans, Outputs& outputs) {
  const std::vector<std::string>& inputs = job.options->inputs;
  const bool per_slot = HasSlotPattern(job.options->output);
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    // Read a second time instead of being kept from Plan, so that the inputs are not all in memory
    // together.
    const FileRead file = ReadPatternFile(inputs[i]);
    if (file.error) return file.error;
    std::vector<int> slots;
    // Plan did not keep the slots, so they are worked out again with the same checks, now on the
    // bytes that are really written.
    if (auto error = SlotsOfInput(job, inputs[i], file.bytes, slots)) return error;
    // A view of file.bytes, valid until the end of this turn; the parts made from it must be
    // written before then.
    const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(file.bytes.data()),
                                             file.bytes.size());
    for (const PlannedPart& planned : PartsOfInput(job.options->output, inputs[i], slots)) {
      // Each per-slot output defines names of its own: the slot is in them.
      const std::string name =
          per_slot ? job.names[i] + "_" + std::string(1, SlotLabelOf(planned.slots[0])) : job.names[i];
      // With {n} or {nn}, slot 10 of an input whose identifier is tiles is defined as tiles_A.
      // Otherwise all its slots share the name tiles.
      const SourcePart part{inputs[i], name, data, planned.slots};
      std::string bytes;
      if (auto error = PartBytes(job, planned.output, part, bytes)) return error;
      if (auto error = outputs.Write(planned.output, plans.at(planned.output), i, bytes)) return error;
    }
  }
  return std::nullopt;
}

std::optional<FileError> CheckOutput(const ExportOptions& options, std::optional<OutputKind>& kind) {
  const std::string& output = options.output;
  // --kind wins over the extension, so any file name can hold any kind. The result goes back
  // through the reference, and RunExport reads it only when no error was returned.
  kind = options.kind.empty() ? OutputKindOf(output, true) : OutputKindOf(options.kind, false);
  // Only a bad --kind word is reported here. An extension that says nothing waits until "-" has
  // been told apart, because the two need different messages.
  if (!options.kind.empty() && !kind) {
    return FileError{"--kind", "\"" + options.kind + "\" is not png, c, h, asm, inc, json, gpl, pal, hex, bin or gif"};
  }
  // kind may still be empty at this point, so the option checks look at it only when it is set;
  // the missing kind is reported further down.
  if (kind && options.preshift && !IsSourceKind(*kind)) {
    return FileError{"--preshift", "pre-shifted copies are written as c, h, asm, inc or bin"};
  }
  if (kind && options.wait > 0 && *kind != OutputKind::kGif && *kind != OutputKind::kJson) {
    return FileError{"--wait", "the frames' time is written to gif and json"};
  }
  if (output == "-") {
    if (!kind) return FileError{"-", "standard output needs --kind (c, h, asm, inc, json, gpl, pal or hex)"};
    if (!IsTextKind(*kind)) return FileError{"-", "a PNG, GIF or binary is not written to standard output"};
    return std::nullopt;
  }
  if (!kind) {
    return FileError{output,
                     "the extension does not say what to write (.png, .c, .h, .asm, .inc, .json, .gpl, .pal, .hex, "
                     ".bin, .gif)"};
  }
  // A palette is made from the options alone, so it is the one export to a file that may have no
  // inputs.
  if (options.inputs.empty() && !IsPaletteKind(*kind)) return FileError{output, "no pattern file to export"};
  return std::nullopt;
}

CommandOutcome ExportPalette(const Job& job, const InputFiles& sources) {
  const std::string& output = job.options->output;
  // The last branch can stand for hex without a test, because RunExport calls this only for the
  // three palette kinds.
  const PaletteFileKind kind = job.kind == OutputKind::kGimpPalette   ? PaletteFileKind::kGimp
                               : job.kind == OutputKind::kJascPalette ? PaletteFileKind::kJasc
                                                                      : PaletteFileKind::kHex;
  const std::string text = PaletteFileText(kind, job.colours, "VELKOR");
  CommandOutcome outcome;
  if (output == "-") {
    outcome.out = text;
    return outcome;
  }
  // The sources include the --palette file, so converting a palette onto itself is refused before
  // anything is written.
  if (auto error = sources.CheckOutput(output)) return Failure(*error);
  if (auto error = WriteOutputFile(output, text)) return Failure(*error);
  return outcome;
}

}  // namespace

CommandOutcome RunExport(const ExportOptions& options) {
  std::optional<OutputKind> kind;
  if (const auto error = CheckOutput(options, kind)) return Failure(*error);
  // The kind can be read here because CheckOutput has returned an error for every case that leaves
  // it empty. The colours, the slots and the names are filled in below.
  Job job{&options, *kind, LayoutOfOptions(options.layout), {}, {}, {}, {}};
  if (!options.slots.empty()) {
    std::string why;
    job.wanted = ParseSlotList(options.slots, &why);
    // An empty list means the text could not be parsed. It must not go on, since an empty wanted
    // stands for every slot.
    if (job.wanted.empty()) return Fail("--slots", why);
    // A slot may come back (an animation's order), but not in a file of its own.
    for (auto slot = job.wanted.begin(); slot != job.wanted.end() && HasSlotPattern(options.output); ++slot) {
      // Searches only the entries before this one; when none is equal, find returns its end, which
      // is slot itself. For 1,3,1 the third entry finds the first, so {n}.png is refused, while
      // sheet.png takes all three.
      if (std::find(job.wanted.begin(), slot, *slot) != slot) {
        return Fail("--slots", "slot " + std::string(1, SlotLabelOf(*slot)) + " is listed twice, and " +
                                   (options.output.find("{n}") != std::string::npos ? "{n}" : "{nn}") +
                                   " writes one file a slot");
      }
    }
  }
  const Colours colours = ColoursOfOptions(options.layout, job.layout);
  if (colours.error) return Failure(*colours.error);
  job.colours = colours.colours;
  // Derived from the final colours, so it has to come after the palette file has been read.
  job.extras = SourceExtras{PaletteRegisters(job.colours, job.layout.colour_planes)};
  InputFiles sources;
  for (const std::string& input : options.inputs) sources.Add(input);
  // The palette file is read by this run as well, so an output must not replace it either.
  if (!options.layout.palette.empty()) sources.Add(options.layout.palette);
  // Leaves before Plan, so pattern files given along with a palette kind are not read.
  if (IsPaletteKind(job.kind)) return ExportPalette(job, sources);

  std::map<std::string, OutputPlan> plans;
  if (const auto error = Plan(job, sources, plans)) return Failure(*error);
  job.names = IdentifiersOf(options.inputs);
  CommandOutcome outcome;
  FileBatch batch;
  Outputs outputs(job, batch, outcome.out);
  // Text already gathered for standard output is in outcome, which is not returned on failure, so
  // no partial source is printed.
  if (const auto error = WriteInputs(job, plans, outputs)) return Failure(*error);
  if (const auto error = outputs.Commit()) return Failure(*error);
  return outcome;
}

}  // namespace host
