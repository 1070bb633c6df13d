// Makes the manual pages' scdoc sources and the bash and zsh completions
// from velkor's own option table (host::DescribeCommandLine), so that none
// of them can drift from --help.
//   make_reference TEMPLATES OUT VERSION
// writes OUT/man/velkor.1.scd and OUT/man/velkor-COMMAND.1.scd (from
// TEMPLATES/PAGE.1.scd where there is one, else a page of the options
// alone), OUT/bash/velkor and OUT/zsh/_velkor. A template's lines @OPTIONS@,
// @COMMANDS@ and @SEE_ALSO@ are replaced by those lists.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace {

namespace fs = std::filesystem;
using host::CommandReference;
using host::OptionReference;

// The editor itself has an empty command name and gets the page velkor; export gets velkor-export.
// File names, page titles and cross references all come from here, so a page and the references to
// it agree.
std::string PageOf(const CommandReference& command) {
  return command.name.empty() ? "velkor" : "velkor-" + command.name;
}

std::string Join(const std::vector<std::string>& words, const std::string& between) {
  std::string text;
  for (const auto& word : words) text += (text.empty() ? "" : between) + word;
  return text;
}

// scdoc's own marks, * and _, and its escape taken literally.
std::string Plain(const std::string& text) {
  std::string out;
  for (const char c : text) {
    // The backslash is in the test too, so that one in a description is not taken for the start of
    // an escape. X_Y becomes X\_Y.
    if (c == '\\' || c == '*' || c == '_') out += '\\';
    out += c;
  }
  return out;
}

// A positional by what its value is called, or by its own name where the
// value has only CLI11's word for text.
std::string PositionalName(const OptionReference& option) {
  // names must not be empty here; host::Describe puts a positional's own name last, which is what
  // back() takes. The positional of ls has no type name set, so it goes by IMAGE rather than TEXT.
  return option.value.empty() || option.value == "TEXT" ? option.names.back() : option.value;
}

// What a value's name says about the files it takes: the extension
// pattern, "" for any file, "drive" for X=DIR|IMAGE, or nothing for a value
// that is no file. A positional without a value name goes by its own name.
std::optional<std::string> FileKind(const OptionReference& option) {
  const std::string value = option.positional ? PositionalName(option) : option.value;
  if (!option.choices.empty()) return std::nullopt;
  if (value == "X=DIR|IMAGE") return "drive";
  if (value == "SCRIPT") return "vks";
  if (value == "PNG") return "png";
  // The @(a|b) form is a bash extended glob. BashValue passes it on unchanged, while ZshAction
  // cuts off the @ to leave zsh's own alternation.
  if (value == "PALETTE") return "@(gpl|pal|hex)";
  if (value == "IMAGE") return "@(hdm|tfd|img|ima|fdi|d88|d68)";
  // The extension is what follows the last dot, in lower case: FILE.DAT gives dat and SHEET.png
  // gives png. A new type name of this form in command_line.cpp is completed without a change
  // here.
  if (const auto dot = value.rfind('.'); dot != std::string::npos) {
    std::string extension = value.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
  }
  for (const char* any : {"OUT", "FILE", "TXT", "BIN", "LOG", "DIR"}) {
    if (value == any) return "";
  }
  return std::nullopt;
}

// ---- Manual pages ----

std::string ManOption(const OptionReference& option) {
  std::vector<std::string> names;
  for (const auto& name : option.names) names.push_back("*" + Plain(name) + "*");
  std::string text = option.positional ? "_" + Plain(PositionalName(option)) + "_" : Join(names, ", ");
  if (!option.positional && !option.value.empty()) text += " _" + Plain(option.value) + "_";
  if (option.positional && option.repeats) text += "...";
  text += "\n\t" + Plain(option.description);
  if (text.back() != '.') text += '.';
  // choices may also hold mere suggestions, such as the usual slot sizes. They are the full list
  // only when only_choices is set, so only then does the page say so.
  if (option.only_choices) text += " One of: " + Plain(Join(option.choices, ", ")) + ".";
  if (!option.default_value.empty()) text += " Default: " + Plain(option.default_value) + ".";
  if (option.required && !option.positional) text += " Required.";
  if (option.repeats && !option.positional) text += " May be given more than once.";
  return text + "\n";
}

std::string ManOptions(const CommandReference& command) {
  std::string text;
  for (const auto& option : command.options) text += ManOption(option) + "\n";
  return text;
}

std::string ManCommands(const std::vector<CommandReference>& commands) {
  std::string text;
  // commands[0] is the editor, as DescribeCommandLine orders them, so the subcommands start at 1
  // here and in the shell functions below.
  for (size_t i = 1; i < commands.size(); ++i) {
    text += "*" + commands[i].name + "*\n\t" + Plain(commands[i].description) + "; see *" + PageOf(commands[i]) +
            "*(1).\n\n";
  }
  return text;
}

std::string ManSeeAlso(const std::vector<CommandReference>& commands, const CommandReference& self) {
  std::vector<std::string> pages;
  for (const auto& command : commands) {
    // The page itself is found by address, not by name, so self must be an element of commands and
    // not a copy; main's loop by reference sees to that.
    if (&command != &self) pages.push_back("*" + PageOf(command) + "*(1)");
  }
  return Join(pages, ", ") + "\n";
}

// Positionals and required options are spelled out in the order of registration, and the rest stay
// under [OPTIONS]. names.back() is the long name where there is one, so preview's required options
// read *--slot* _N_ *--at* _X,Y_ *--output* _OUT.png_.
std::string ManSynopsis(const CommandReference& command) {
  std::string text = command.name.empty() ? "*velkor* [_OPTIONS_]" : "*velkor " + command.name + "* [_OPTIONS_]";
  for (const auto& option : command.options) {
    if (option.positional) {
      text += " _" + Plain(PositionalName(option)) + "_" + (option.repeats ? "..." : "");
    } else if (option.required) {
      text += " *" + Plain(option.names.back()) + "* _" + Plain(option.value) + "_";
    }
  }
  return text + "\n";
}

std::string DefaultTemplate(const CommandReference& command) {
  return "# NAME\n\n" + PageOf(command) + " - " + Plain(command.description) +
         "\n\n# SYNOPSIS\n\n@SYNOPSIS@\n# OPTIONS\n\n@OPTIONS@\n# SEE ALSO\n\n@SEE_ALSO@";
}

std::string ManPage(const std::vector<CommandReference>& commands, const CommandReference& command,
                    const fs::path& templates, const std::string& version) {
  std::string page_template = DefaultTemplate(command);
  // A template that opens replaces the default entirely, sections and all. If it is empty, the
  // page is left with its title line alone.
  if (std::ifstream in(templates / (PageOf(command) + ".1.scd")); in) {
    std::ostringstream text;
    text << in.rdbuf();
    page_template = text.str();
  }
  std::string out = PageOf(command) + "(1) \"velkor " + version + "\" \"VELKOR Manual\"\n\n";
  std::istringstream lines(page_template);
  for (std::string line; std::getline(lines, line);) {
    // getline has removed the newline, so a placeholder must be the whole line: one with a space
    // after it is copied as text. The lists bring their own newlines, which is why only the last
    // branch adds one.
    if (line == "@OPTIONS@")
      out += ManOptions(command);
    else if (line == "@COMMANDS@")
      out += ManCommands(commands);
    else if (line == "@SEE_ALSO@")
      out += ManSeeAlso(commands, command);
    else if (line == "@SYNOPSIS@")
      out += ManSynopsis(command);
    else
      out += line + "\n";
  }
  return out;
}

// ---- bash ----

std::string ShellWords(const std::vector<std::string>& words) {
  std::string text;
  for (const auto& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

// How bash completes a value of the option.
std::string BashValue(const OptionReference& option) {
  if (!option.choices.empty()) return "COMPREPLY=($(compgen -W '" + ShellWords(option.choices) + "' -- \"$cur\"))";
  const auto kind = FileKind(option);
  if (!kind) return "COMPREPLY=()";
  if (*kind == "drive") return "_velkor_drive";
  if (kind->empty()) return "_filedir";
  return "_filedir '" + *kind + "'";
}

// Writes one shell function per command, _velkor_main for the editor and names like _velkor_export
// for the others; the dispatcher in Bash calls them by that name. The generated code first
// completes the value of the option before the cursor, then option names, then subcommands or the
// positional.
std::string BashCommand(const CommandReference& command, const std::vector<CommandReference>& commands) {
  std::string text = "_velkor_" + (command.name.empty() ? std::string("main") : command.name) + "() {\n";
  text += "  case $prev in\n";
  std::vector<std::string> names;
  const OptionReference* positional = nullptr;
  for (const auto& option : command.options) {
    if (option.positional) {
      positional = &option;
      continue;
    }
    for (const auto& name : option.names) names.push_back(name);
    // A flag takes no value, so it gets no case arm, and the word after it is completed like a
    // fresh one.
    if (option.value.empty()) continue;
    text += "    " + Join(option.names, "|") + ")\n      " + BashValue(option) + "\n      return ;;\n";
  }
  text += "  esac\n";
  text += "  if [[ $cur == -* ]]; then\n    COMPREPLY=($(compgen -W '" + ShellWords(names) +
          "' -- \"$cur\"))\n    return\n  fi\n";
  if (command.name.empty()) {
    std::vector<std::string> subcommands;
    for (size_t i = 1; i < commands.size(); ++i) subcommands.push_back(commands[i].name);
    text += "  COMPREPLY=($(compgen -W '" + ShellWords(subcommands) + "' -- \"$cur\"))\n";
  } else if (positional != nullptr) {
    text += "  " + BashValue(*positional) + "\n";
  }
  return text + "}\n\n";
}

std::string Bash(const std::vector<CommandReference>& commands) {
  std::string text =
      "# bash completion for velkor(1), made from velkor's option table by gen/make_reference.cpp.\n\n"
      "# --drive X=DIR|IMAGE: the drive letter, then a folder or a disk image.\n"
      "_velkor_drive() {\n"
      "  if [[ $cur == [A-Da-d]=* ]]; then\n"
      "    cur=${cur#?=}\n"
      "    _filedir '@(hdm|tfd|img|ima|fdi|d88|d68)'\n"
      "  else\n"
      "    compopt -o nospace\n"
      "    COMPREPLY=($(compgen -W 'A= B= C= D=' -- \"$cur\"))\n"
      "  fi\n"
      "}\n\n";
  for (const auto& command : commands) text += BashCommand(command, commands);
  std::vector<std::string> cases;
  for (size_t i = 1; i < commands.size(); ++i) cases.push_back(commands[i].name);
  // --palette=x is split into prev --palette and cur x, so the case arms need no second form. The
  // loop stops before cword, so a subcommand still being typed is completed from main's list
  // rather than taken as chosen.
  text +=
      "_velkor() {\n"
      "  local cur prev words cword\n"
      "  _init_completion -n =: || return\n"
      "  # X=VALUE of --drive is one word here; a value after --opt= is completed alone.\n"
      "  if [[ $cur == --*=* ]]; then\n"
      "    prev=${cur%%=*}\n"
      "    cur=${cur#*=}\n"
      "  fi\n"
      "  local command=main i\n"
      "  for ((i = 1; i < cword; i++)); do\n"
      "    case ${words[i]} in\n"
      "      " +
      Join(cases, "|") +
      ")\n"
      "        command=${words[i]}\n"
      "        break ;;\n"
      "    esac\n"
      "  done\n"
      "  \"_velkor_$command\"\n"
      "  __ltrim_colon_completions \"$cur\"\n"
      "}\n"
      "complete -F _velkor velkor\n";
  return text;
}

// ---- zsh ----

// A text inside single quotes, with the brackets _arguments reads escaped.
std::string ZshQuoted(const std::string& text) {
  std::string out;
  for (const char c : text) {
    // A single quote cannot be escaped inside single quotes, so the string is closed, given an
    // escaped quote and opened again. The colon matters because it separates the fields of a spec:
    // 1:1 becomes 1\:1.
    if (c == '\'')
      out += "'\\''";
    else if (c == '[' || c == ']' || c == ':')
      out += std::string("\\") + c;
    else
      out += c;
  }
  return out;
}

std::string ZshAction(const OptionReference& option) {
  if (!option.choices.empty()) return "(" + ShellWords(option.choices) + ")";
  const auto kind = FileKind(option);
  // A lone space tells _arguments that a value is expected but that there is nothing to offer for
  // it.
  if (!kind) return " ";
  if (*kind == "drive") return "_velkor_drive";
  if (kind->empty()) return "_files";
  std::string pattern = *kind;
  // The kinds are in lower case, so the (#i) below is needed for FILE.DAT to match dat. kind is
  // not empty at this point, which front() relies on.
  if (pattern.front() == '@') pattern = pattern.substr(1);
  return "_files -g \"*.(#i)" + pattern + "\"";
}

std::string ZshSpec(const OptionReference& option) {
  const std::string description = ZshQuoted(option.description);
  if (option.positional) {
    return std::string("'") + (option.repeats ? "*" : "1") + ":" + ZshQuoted(option.value) + ":" + ZshAction(option) +
           "'";
  }
  std::string argument;
  // The list in parentheses stops zsh from offering either name once one is on the line. An option
  // that may repeat must go without it, and carries * before each name instead.
  if (option.names.size() > 1 && !option.repeats) argument += "'(" + ShellWords(option.names) + ")'";
  const std::string repeat = option.repeats ? "*" : "";
  if (option.names.size() > 1) {
    argument += "{";
    // The braces stay outside the quotes so that zsh expands them into one spec for each name,
    // with the same ending: '(-s --size)'{'-s','--size'}'[...]:WxH:(8x8 16x16 ...)'.
    for (size_t i = 0; i < option.names.size(); ++i) argument += (i ? ",'" : "'") + repeat + option.names[i] + "'";
    argument += "}'";
  } else {
    // Like the branch above, this leaves a quote open, which the return below closes.
    argument += "'" + repeat + option.names[0];
  }
  argument += "[" + description + "]";
  if (!option.value.empty()) argument += ":" + ZshQuoted(option.value) + ":" + ZshAction(option);
  return argument + "'";
}

std::string Zsh(const std::vector<CommandReference>& commands) {
  std::string text =
      "#compdef velkor\n"
      "# zsh completion for velkor(1), made from velkor's option table by gen/make_reference.cpp.\n\n"
      "_velkor_drive() {\n"
      "  if compset -P '[A-Da-d]='; then\n"
      "    _files\n"
      "  else\n"
      "    compadd -S '' A= B= C= D=\n"
      "  fi\n"
      "}\n\n"
      "_velkor() {\n"
      "  local curcontext=$curcontext state line\n"
      "  local -a commands\n"
      "  commands=(\n";
  for (size_t i = 1; i < commands.size(); ++i) {
    text += "    '" + commands[i].name + ":" + ZshQuoted(commands[i].description) + "'\n";
  }
  text += "  )\n  _arguments -C -s \\\n";
  for (const auto& option : commands[0].options) text += "    " + ZshSpec(option) + " \\\n";
  // The first word leads to the state command. *:: cuts words down to the arguments that remain,
  // so that $words[1] below is the subcommand.
  text += "    '1: :->command' '*:: :->arguments'\n";
  text += "  case $state in\n    command) _describe -t commands 'velkor command' commands ;;\n";
  text += "    arguments)\n      case $words[1] in\n";
  for (size_t i = 1; i < commands.size(); ++i) {
    text += "        " + commands[i].name + ")\n          _arguments -s \\\n";
    for (const auto& option : commands[i].options) text += "            " + ZshSpec(option) + " \\\n";
    text += "            && return ;;\n";
  }
  text += "      esac ;;\n  esac\n}\n\n_velkor \"$@\"\n";
  return text;
}

bool Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << text;
  // Closing flushes the buffer, so a full disk shows in the stream state tested next; left to the
  // destructor, the failure would be lost.
  out.close();
  if (!out) std::fprintf(stderr, "make_reference: %s: cannot write\n", path.c_str());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: make_reference TEMPLATES OUT VERSION\n", stderr);
    return 2;
  }
  const fs::path templates = argv[1];
  const fs::path out = argv[2];
  const std::vector<CommandReference> commands = host::DescribeCommandLine();
  bool ok = true;
  for (const auto& command : commands) {
    // Write stands to the left of &&, so the remaining files are still written after one has
    // failed, and the exit status is 1 if any did.
    ok = Write(out / "man" / (PageOf(command) + ".1.scd"), ManPage(commands, command, templates, argv[3])) && ok;
  }
  ok = Write(out / "bash" / "velkor", Bash(commands)) && ok;
  ok = Write(out / "zsh" / "_velkor", Zsh(commands)) && ok;
  return ok ? 0 : 1;
}
