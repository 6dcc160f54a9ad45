#pragma once
// The one place where the file, text, zlib and zip utilities report their failures. Lines go to
// the library logger's Error (its file, observers and error posting, when those are set up) and
// to the host log's error level, where tests and callers already read them; the logger's own
// writer is file-less in the game, so without the host log the lines would be dropped.
#include <string_view>

#include "engine/core/log.hpp"
#include "game/util/logger_helper.hpp"

namespace klotski {

inline void utilErrorLog(std::string_view text) {
  engine::log::error(text);
  LoggerHelper::Error(text);
}

}  // namespace klotski
