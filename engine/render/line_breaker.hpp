#pragma once
// Breaks a text into lines that fit a width, by the usual line-breaking rules of Chinese and
// English text (the Unicode line-breaking algorithm, through ICU): no line starts with closing
// punctuation ("，", "。", "）", "》", ",", "!") and none ends with opening punctuation ("（",
// "《", "“"); English breaks at spaces, which end their line and are not shown; Chinese may break
// between any two characters. A word wider than the line on its own is cut between characters.
// A "\n" always breaks. A paragraph that would end in one character alone on its last line is
// broken at the narrowest width that keeps its number of lines instead, so its lines are about
// as long as each other.
//
//   auto width = [&](std::string_view s) { return measure(s); };   // pixels of a piece of text
//   std::vector<std::string> lines = engine::breakLines("走一步，看一步。", 200, width);
//
// Widths are added piece by piece (between break opportunities), so a line costs one measure per
// piece and never more than the text's length in measures.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using TextWidth = std::function<int(std::string_view utf8)>;

// The lines (UTF-8), without the spaces and newlines they were broken at. maxWidth <= 0 breaks
// only at "\n".
std::vector<std::string> breakLines(std::string_view utf8, int maxWidth, const TextWidth& width);

// The same lines joined with "\n".
std::string wrapText(std::string_view utf8, int maxWidth, const TextWidth& width);

}  // namespace engine
