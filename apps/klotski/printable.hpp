#pragma once
// Outside text (arguments, script lines, file names) as a message may show it: control bytes, DEL
// and bytes that are not UTF-8 become \xNN; well-formed UTF-8 (Chinese, ...) stays as it is.
#include <string>
#include <string_view>

namespace klotski {

std::string printable(std::string_view text);

}  // namespace klotski
