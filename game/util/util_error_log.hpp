#pragma once
// The one place where the file, text, zlib and zip utilities report their failures. Lines go to
// the host log's error level, where tests and callers already read them.
#include <string_view>

#include "engine/core/log.hpp"

namespace klotski {

inline void utilErrorLog(std::string_view text) { engine::log::error(text); }

}  // namespace klotski
