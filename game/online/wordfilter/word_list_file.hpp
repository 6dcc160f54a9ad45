#pragma once
// The packaged word-list file: the filter's tables in the layout of WordFilterCfg::writeData,
// zlib-compressed.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "game/online/wordfilter/word_filter_cfg.hpp"

namespace klotski {

// The folder and name of the packaged asset.
inline constexpr const char* WORD_LIST_FOLDER = "language";
inline constexpr const char* WORD_LIST_FILE = "essword.dat";

// The most a word-list file may inflate to; far above any real list, it only stops a file that would
// inflate without end.
inline constexpr std::size_t WORD_LIST_MAX_BYTES = std::size_t{32} << 20;

// The file's bytes for the given tables (empty if compression failed, which the log reports).
std::vector<std::uint8_t> packWordList(const WordFilterCfg& cfg);
// The raw tables of a file, or nothing (with an error line) when it is not a whole zlib stream or
// inflates to more than WORD_LIST_MAX_BYTES.
std::optional<std::vector<std::uint8_t>> inflateWordList(std::span<const std::uint8_t> compressed);

}  // namespace klotski
