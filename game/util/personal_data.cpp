/*
 * Replaces characters of identity numbers and names with "*", counting code points rather than
 * bytes. The mask functions all go through keep, which cuts the text at the offsets
 * characterStarts finds. PersonalDataMask first replaces the forms it was given, then lets
 * maskIdNumbersIn catch numbers nobody registered.
 */
#include "game/util/personal_data.hpp"

#include <algorithm>

namespace klotski {
namespace {

// Byte offsets of each code point's start (a continuation byte never starts one, except when it
// has no lead byte before it).
std::vector<std::size_t> characterStarts(std::string_view s) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    const bool continuation = (c & 0xC0) == 0x80;
    // A continuation byte four or more bytes after the last start counts as its own character,
    // since a UTF-8 sequence has at most four bytes.
    if (!continuation || starts.empty() || i - starts.back() >= 4) starts.push_back(i);
  }
  return starts;
}

// Keeps `head` characters at the front and `tail` at the back, each other one "*".
std::string keep(std::string_view s, std::size_t head, std::size_t tail) {
  const std::vector<std::size_t> starts = characterStarts(s);
  const std::size_t n = starts.size();
  // Nothing is starred once head and tail cover the text, so maskIdNumber handles five characters
  // or fewer itself. For 18 characters with 3 and 2 kept, 13 stars are written.
  if (head + tail >= n) {
    head = std::min(head, n);
    tail = n - head;
  }
  std::string out(s.substr(0, head < n ? starts[head] : s.size()));
  out.append(n - head - tail, '*');
  if (tail > 0) out.append(s.substr(starts[n - tail]));
  return out;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string maskIdNumber(std::string_view number) {
  if (characterStarts(number).size() <= 5) return keep(number, 0, 0);
  return keep(number, 3, 2);
}

std::string maskName(std::string_view name) { return keep(name, 1, 0); }

std::string maskIdNumbersIn(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (!isDigit(text[i])) {
      out.push_back(text[i++]);
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && isDigit(text[end])) ++end;
    // The whole run is measured before deciding, so 19 digits are copied unchanged instead of
    // having 18 of them masked.
    std::size_t digits = end - i;
    if (digits == 17 && end < text.size() && (text[end] == 'x' || text[end] == 'X')) ++end;
    const std::size_t length = end - i;
    const std::string_view run = text.substr(i, length);
    if (length == 15 || length == 18) out += maskIdNumber(run);
    else out.append(run);
    i = end;
  }
  return out;
}

void PersonalDataMask::add(std::string_view form, std::string masked) {
  if (form.empty() || form == masked) return;
  for (const Form& f : forms_)
    if (f.text == form) return;
  forms_.push_back({std::string(form), std::move(masked)});
  std::stable_sort(forms_.begin(), forms_.end(),
                   [](const Form& a, const Form& b) { return a.text.size() > b.text.size(); });
}

void PersonalDataMask::addNumber(std::string_view form) { add(form, maskIdNumber(form)); }

void PersonalDataMask::addName(std::string_view form) { add(form, maskName(form)); }

std::string PersonalDataMask::apply(std::string_view text) const {
  std::string out(text);
  for (const Form& f : forms_) {
    // The search resumes after the inserted mask, so replaced text is not matched again by the
    // same form.
    for (std::size_t at = out.find(f.text); at != std::string::npos; at = out.find(f.text, at + f.masked.size()))
      out.replace(at, f.text.size(), f.masked);
  }
  return maskIdNumbersIn(out);
}

}  // namespace klotski
