// DOS names and paths of any bytes, and folders of any host names: parsing
// never crashes and keeps its own rules (a name turns back into the same
// name, a path into valid components), and every host file of a folder gets
// one valid DOS name of its own, whatever order the folder is read in.
//
// Input: the first line is a typed name or path; every further line is one
// host name of a folder.
#include "dos/dos_names.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_aliases.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

// A name without wildcards: valid bytes or padding, and the same name again
// through its text and its host form.
void CheckPlainName(const pc98::FcbName& fcb) {
  for (const char c : fcb) Check(c == ' ' || pc98::IsDosNameByte(static_cast<unsigned char>(c)));
  Check(fcb[0] != ' ');
  const std::string text = pc98::DosNameFromFcb(fcb);
  Check(pc98::ParseFcbName(text, pc98::Wildcards::kRejected) == fcb);
  Check(pc98::FcbFromHostName(pc98::HostNameFromFcb(fcb)) == fcb);
  Check(pc98::MatchFcb(fcb, fcb));
}

void CheckTyped(std::string_view typed) {
  const auto plain = pc98::ParseFcbName(typed, pc98::Wildcards::kRejected);
  const auto pattern = pc98::ParseFcbName(typed, pc98::Wildcards::kAllowed);
  if (plain) {
    CheckPlainName(*plain);
    Check(pattern == plain);
  }
  if (pattern) {
    // A template matches every name that agrees with it outside its "?".
    pc98::FcbName filled = *pattern;
    std::replace(filled.begin(), filled.end(), '?', 'A');
    Check(pc98::MatchFcb(*pattern, filled));
  }
  const pc98::DosPath path = pc98::SplitDosPath(pc98::DosNameText(typed));
  Check(path.drive == -1 || (path.drive >= 0 && path.drive < 26) || path.drive == pc98::kNoSuchDrive);
  for (const std::string& part : path.components) {
    Check(!part.empty() && part.find_first_of("\\/") == std::string::npos);
  }
  if (const auto normalised = pc98::NormaliseDirectory(path.components)) {
    for (const std::string& part : *normalised) {
      const auto fcb = pc98::ParseFcbName(part, pc98::Wildcards::kRejected);
      Check(fcb.has_value());
      Check(pc98::DosNameFromFcb(*fcb) == part);
    }
  }
}

std::map<std::string, std::string> Assign(const std::vector<std::string>& hosts) {
  const std::vector<std::string_view> views(hosts.begin(), hosts.end());
  const auto names = pc98::AssignDosNames(views);
  Check(names.size() == hosts.size());
  std::map<std::string, std::string> out;
  std::set<pc98::FcbName> taken;
  for (std::size_t i = 0; i < hosts.size(); ++i) {
    if (hosts[i][0] == '.') Check(!names[i].has_value());
    if (!names[i]) continue;
    CheckPlainName(*names[i]);
    Check(taken.insert(*names[i]).second);  // one host file per DOS name
    out[hosts[i]] = pc98::DosNameFromFcb(*names[i]);
  }
  return out;
}

void CheckFolder(std::vector<std::string> hosts) {
  // A folder holds each name once, without "/" or NUL.
  std::erase_if(hosts, [](const std::string& h) {
    return h.empty() || h.find_first_of(std::string("/\0", 2)) != std::string::npos;
  });
  std::sort(hosts.begin(), hosts.end());
  hosts.erase(std::unique(hosts.begin(), hosts.end()), hosts.end());
  const auto forward = Assign(hosts);
  std::reverse(hosts.begin(), hosts.end());
  Check(Assign(hosts) == forward);
  // An upper-case 8.3 name is always its own DOS name.
  for (const std::string& host : hosts) {
    const auto plain = pc98::FcbFromHostName(host);
    if (plain && host[0] != '.' && pc98::HostNameFromFcb(*plain) == host) {
      Check(forward.at(host) == pc98::DosNameFromFcb(*plain));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto first_end = text.find('\n');
  CheckTyped(text.substr(0, first_end));
  std::vector<std::string> hosts;
  for (std::size_t at = first_end; at != std::string_view::npos && at < text.size();) {
    const auto end = text.find('\n', at + 1);
    hosts.emplace_back(text.substr(at + 1, end == std::string_view::npos ? std::string_view::npos : end - at - 1));
    at = end;
  }
  if (hosts.size() <= 256) CheckFolder(hosts);
  return 0;
}
