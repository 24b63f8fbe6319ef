/*
 * Decides what argument text may reach the wire, and in what form, through stateless string
 * functions that each HTTP platform calls. The predicates refuse line breaks, unsafe host bytes
 * and non-token verbs, and HeaderLines splits header text into non-blank lines. EscapeObject
 * percent-escapes the request path, and CopyRawHeaders copies a header block with the buffer-size
 * contract. HttpProxyOf and NoProxyOf both walk their lists through ForEachEntry.
 */
#include "web/wire.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

namespace kovarra::web::wire {
namespace {

// Calls f with each non-empty entry of a list whose entries stand apart by any of separators.
template <typename F>
void ForEachEntry(std::string_view list, std::string_view separators, F f) {
  std::size_t i = 0;
  while (i < list.size()) {
    std::size_t end = list.find_first_of(separators, i);
    if (end == std::string_view::npos) end = list.size();
    // Empty entries are skipped, so runs of separators collapse: "a;;b" yields "a" and "b".
    if (end > i) f(list.substr(i, end - i));
    // Past the last entry end equals size, so i becomes size + 1 and the loop ends.
    i = end + 1;
  }
}

}  // namespace

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    // Casting to unsigned char keeps tolower defined for bytes above 0x7f.
    if (std::tolower(static_cast<unsigned char>(s[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  }
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool HasLineBreak(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}

std::vector<std::string_view> HeaderLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    // A CRLF yields an empty piece between its two bytes, which the Trim check then drops:
    // "A\r\nB" gives "A", "" and "B", and keeps "A" and "B".
    const std::size_t end = text.find_first_of("\r\n");
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Kept lines are not trimmed; only lines of blanks and tabs alone are left out.
    if (!Trim(line).empty()) lines.push_back(line);
  }
  return lines;
}

bool IsSafeHost(std::string_view host) {
  if (host.empty()) return false;
  return std::none_of(host.begin(), host.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    // Colons and brackets pass, so "host:8080" and "[::1]" are accepted.
    return u <= 0x20 || u == 0x7f || std::strchr("/?#@\\%", c) != nullptr;
  });
}

bool IsToken(std::string_view s) {
  if (s.empty()) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u > 0x20 && u < 0x7f && std::strchr("()<>@,;:\\\"/[]?={}", c) == nullptr;
  });
}

std::string EscapeObject(std::string_view object) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(object.size() + 1);
  // A leading slash is added when missing: "" becomes "/", and "a b" becomes "/a%20b".
  if (object.empty() || object.front() != '/') out += '/';
  for (char c : object) {
    auto u = static_cast<unsigned char>(c);
    // '%', '?' and '#' are not escaped, so existing escapes and a query pass unchanged; byte 0xE9
    // becomes "%E9".
    if (u <= 0x20 || u >= 0x7f || std::strchr("\"<>\\^`{|}", c) != nullptr) {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

bool CopyRawHeaders(const std::string& headers, char* buffer, std::uint32_t& length) {
  if (headers.empty()) return false;
  // The terminator needs one byte more, so a 10-byte block with length 10 sets length to 11 and
  // returns false.
  const std::size_t needed = headers.size() + 1;
  if (!buffer || length < needed) {
    length = static_cast<std::uint32_t>(std::min<std::size_t>(needed, UINT32_MAX));
    return false;
  }
  std::memcpy(buffer, headers.data(), headers.size());
  buffer[headers.size()] = '\0';
  // On success length excludes the terminator.
  length = static_cast<std::uint32_t>(headers.size());
  return true;
}

std::string HttpProxyOf(std::string_view list) {
  std::string found;
  ForEachEntry(list, " ;\t", [&](std::string_view entry) {
    const auto eq = entry.find('=');
    if (eq == std::string_view::npos) {
      if (found.empty()) found = std::string(entry);
    } else if (eq == 4 && StartsWithNoCase(entry, "http")) {
      found = std::string(entry.substr(eq + 1));
    }
  });
  if (!found.empty() && !IsSafeHost(found)) return {};  // scheme prefixes are not ours to pass
  return found;
}

std::string NoProxyOf(std::string_view list) {
  std::string out;
  ForEachEntry(list, " ;,\t", [&](std::string_view entry) {
    if (entry == "<local>") return;
    if (!out.empty()) out += ',';
    out.append(entry);
  });
  return out;
}

}  // namespace kovarra::web::wire
