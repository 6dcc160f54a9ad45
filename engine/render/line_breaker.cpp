#include "engine/render/line_breaker.hpp"

#include <unicode/brkiter.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace engine {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trimEnd(std::string_view s) {
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// The line-break opportunities of a paragraph, as byte offsets after each piece (the last is the
// paragraph's end). ICU's line iterator works on the UTF-8 text directly.
std::vector<size_t> opportunities(std::string_view text) {
  std::vector<size_t> out;
  thread_local std::unique_ptr<icu::BreakIterator> iterator;
  UErrorCode status = U_ZERO_ERROR;
  if (!iterator) iterator.reset(icu::BreakIterator::createLineInstance(icu::Locale("zh"), status));
  if (iterator && U_SUCCESS(status)) {
    UText* ut = utext_openUTF8(nullptr, text.data(), int64_t(text.size()), &status);
    if (U_SUCCESS(status)) {
      iterator->setText(ut, status);
      if (U_SUCCESS(status)) {
        iterator->first();
        for (int32_t p = iterator->next(); p != icu::BreakIterator::DONE; p = iterator->next()) out.push_back(size_t(p));
      }
      // (The iterator keeps a shallow clone of the text, unused until the next paragraph is set.)
    }
    utext_close(ut);
  }
  if (!out.empty() && out.back() == text.size()) return out;
  // Without ICU: every character boundary (a plain character wrap).
  out.clear();
  for (int32_t i = 0, n = int32_t(text.size()); i < n;) {
    UChar32 c;
    U8_NEXT(text.data(), i, n, c);
    (void)c;
    out.push_back(size_t(i));
  }
  return out;
}

// Cuts a piece wider than the line between characters; returns where the unfinished last part
// starts (and its width in lastWidth).
size_t cutPiece(std::string_view text, size_t from, size_t to, int maxWidth, const TextWidth& width,
                std::vector<std::string>& lines, int& lastWidth) {
  size_t lineStart = from;
  int32_t i = int32_t(from);
  while (size_t(i) < to) {
    int32_t next = i;
    UChar32 c;
    U8_NEXT(text.data(), next, int32_t(to), c);
    (void)c;
    std::string_view candidate = trimEnd(text.substr(lineStart, size_t(next) - lineStart));
    if (size_t(i) > lineStart && width(candidate) > maxWidth) {
      lines.emplace_back(text.substr(lineStart, size_t(i) - lineStart));
      lineStart = size_t(i);
    }
    i = next;
  }
  lastWidth = width(text.substr(lineStart, to - lineStart));
  return lineStart;
}

// The paragraph's lines (text without its trailing carriage return). The break opportunities
// may be given (computed once for several widths).
void breakParagraph(std::string_view text, int maxWidth, const TextWidth& width, std::vector<std::string>& lines,
                    const std::vector<size_t>* given = nullptr) {
  if (maxWidth <= 0 || text.empty() || width(trimEnd(text)) <= maxWidth) {
    lines.emplace_back(maxWidth <= 0 ? text : trimEnd(text));
    return;
  }
  size_t lineStart = 0, pieceStart = 0;
  int lineWidth = 0;
  std::vector<size_t> own;
  if (!given) own = opportunities(text);
  for (size_t end : given ? *given : own) {
    std::string_view piece = text.substr(pieceStart, end - pieceStart);
    const std::string_view shown = trimEnd(piece);
    const int full = width(piece);
    const int visible = shown.size() == piece.size() ? full : width(shown);
    if (pieceStart > lineStart && lineWidth + visible > maxWidth) {
      lines.emplace_back(trimEnd(text.substr(lineStart, pieceStart - lineStart)));
      lineStart = pieceStart;
      lineWidth = 0;
    }
    if (pieceStart == lineStart && visible > maxWidth) {
      lineStart = cutPiece(text, pieceStart, pieceStart + shown.size(), maxWidth, width, lines, lineWidth);
      lineWidth += full - visible;
    } else {
      lineWidth += full;
    }
    pieceStart = end;
  }
  if (lineStart < text.size() || lines.empty()) lines.emplace_back(trimEnd(text.substr(lineStart)));
}

// One character alone on a paragraph's last line reads as a fault ("请重新输" / "入"): such a
// paragraph is broken again at the narrowest width that keeps its number of lines, so its lines
// come out about as long as each other.
bool lonelyLastCharacter(const std::vector<std::string>& lines) {
  if (lines.size() < 2) return false;
  const std::string& last = lines.back();
  int32_t i = 0;
  const int32_t n = int32_t(last.size());
  UChar32 c;
  U8_NEXT(last.data(), i, n, c);
  (void)c;
  return n > 0 && i == n;
}

void breakParagraphEvenly(std::string_view text, int maxWidth, const TextWidth& width,
                          std::vector<std::string>& lines) {
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  std::vector<std::string> own;
  breakParagraph(text, maxWidth, width, own);
  if (lonelyLastCharacter(own)) {
    // The trials measure the same pieces again: each piece of the paragraph is measured once.
    const std::vector<size_t> ops = opportunities(text);
    std::unordered_map<std::uint64_t, int> measured;
    const TextWidth remembered = [&](std::string_view piece) {
      if (piece.data() < text.data() || piece.data() + piece.size() > text.data() + text.size()) return width(piece);
      const std::uint64_t key = (std::uint64_t(piece.data() - text.data()) << 32) | std::uint64_t(piece.size());
      auto [it, fresh] = measured.try_emplace(key, 0);
      if (fresh) it->second = width(piece);
      return it->second;
    };
    int lo = 1, hi = maxWidth;  // the narrowest width with as many lines lies in [lo, hi]
    std::vector<std::string> best = own, trial;
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      trial.clear();
      breakParagraph(text, mid, remembered, trial, &ops);
      if (trial.size() <= own.size()) {
        hi = mid;
        best = trial;
      } else {
        lo = mid + 1;
      }
    }
    if (best.size() == own.size() && !lonelyLastCharacter(best)) own = std::move(best);
  }
  for (std::string& line : own) lines.push_back(std::move(line));
}

}  // namespace

std::vector<std::string> breakLines(std::string_view utf8, int maxWidth, const TextWidth& width) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    const size_t nl = utf8.find('\n', start);
    breakParagraphEvenly(utf8.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start),
                         maxWidth, width, lines);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

std::string wrapText(std::string_view utf8, int maxWidth, const TextWidth& width) {
  std::string out;
  bool first = true;
  for (const std::string& line : breakLines(utf8, maxWidth, width)) {
    if (!first) out.push_back('\n');
    out += line;
    first = false;
  }
  return out;
}

}  // namespace engine
