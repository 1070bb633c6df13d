#include "dos_aliases.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

namespace pc98 {

namespace {

constexpr std::size_t kStemBaseBytes = 6;
constexpr std::size_t kStemExtensionBytes = 3;
constexpr std::size_t kBaseBytes = 8;

// The length of the UTF-8 sequence a lead byte starts (1 for a stray byte).
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

// The bytes of host text that may stand in a DOS name, upper-cased, at most
// `limit` of them: ASCII name bytes and the half-width katakana; everything
// else is left out.
std::string ValidDosBytes(std::string_view text, std::size_t limit) {
  std::string out;
  for (std::size_t i = 0; i < text.size() && out.size() < limit;) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (IsDosNameByte(c)) out.push_back((c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : text[i]);
      ++i;
      continue;
    }
    const std::size_t length = std::min(SequenceLength(c), text.size() - i);
    if (length == 3) {
      const auto b1 = static_cast<unsigned char>(text[i + 1]);
      const auto b2 = static_cast<unsigned char>(text[i + 2]);
      const unsigned code = (c & 0x0Fu) << 12 | (b1 & 0x3Fu) << 6 | (b2 & 0x3Fu);
      if ((b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80 && code >= kKatakanaFirstCode && code <= kKatakanaLastCode) {
        out.push_back(static_cast<char>(kKatakanaFirst + (code - kKatakanaFirstCode)));
      }
    }
    i += length;
  }
  return out;
}

struct FcbHash {
  std::size_t operator()(const FcbName& fcb) const {
    return std::hash<std::string_view>()(std::string_view(fcb.data(), fcb.size()));
  }
};

bool IsHidden(std::string_view host_name) { return host_name.empty() || host_name[0] == '.'; }

}  // namespace

std::optional<FcbName> AliasName(std::string_view host_name, unsigned number) {
  if (number == 0) return std::nullopt;
  const auto dot = host_name.rfind('.');
  const std::string base = ValidDosBytes(host_name.substr(0, dot), kStemBaseBytes);
  const std::string extension =
      dot == std::string_view::npos ? std::string() : ValidDosBytes(host_name.substr(dot + 1), kStemExtensionBytes);
  const std::string digits = std::to_string(number);
  if (digits.size() + 1 > kBaseBytes) return std::nullopt;
  const std::string name = base.substr(0, kBaseBytes - 1 - digits.size()) + "~" + digits;
  FcbName fcb;
  fcb.fill(' ');
  std::copy(name.begin(), name.end(), fcb.begin());
  std::copy(extension.begin(), extension.end(), fcb.begin() + kBaseBytes);
  return fcb;
}

std::vector<std::optional<FcbName>> AssignDosNames(const std::vector<std::string_view>& host_names) {
  std::vector<std::optional<FcbName>> names(host_names.size());
  std::vector<std::size_t> order(host_names.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return host_names[a] < host_names[b]; });

  // Plain names first, so that no alias can take one.
  std::unordered_set<FcbName, FcbHash> taken;
  std::vector<std::size_t> need_alias;
  for (const std::size_t i : order) {
    if (IsHidden(host_names[i])) continue;
    const auto plain = FcbFromHostName(host_names[i]);
    if (plain && taken.insert(*plain).second) {
      names[i] = plain;
    } else {
      need_alias.push_back(i);
    }
  }
  // Then the aliases, each the lowest free number of its stem; the search
  // for a stem goes on from where it last stopped.
  std::unordered_map<std::string, unsigned> next_number;
  for (const std::size_t i : need_alias) {
    const auto first = AliasName(host_names[i], 1);
    if (!first) continue;
    unsigned& number = next_number[std::string(first->begin(), first->end())];
    for (number = std::max(number, 1u);; ++number) {
      const auto alias = AliasName(host_names[i], number);
      if (!alias) break;
      if (taken.insert(*alias).second) {
        names[i] = alias;
        ++number;
        break;
      }
    }
  }
  return names;
}

}  // namespace pc98
