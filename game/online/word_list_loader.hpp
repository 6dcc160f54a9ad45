#pragma once
// Where the display-name filter's word list comes from: a location that begins with "jar://"
// names a packaged asset, read through the host bridge as on a phone (the text after those six
// characters is the asset's name); any other location is a plain file, read when it exists.
//
//   WordFilter& filter = WordFilter::Instance();
//   if (!loadWordList(filter)) { /* no list: every name passes unchanged */ }
#include <string>

#include "game/online/wordfilter/word_filter.hpp"
#include "game/online/wordfilter/word_list_file.hpp"

namespace klotski {

// "jar://language/essword.dat".
std::string wordListLocation();

// Loads the filter from the location; false (the filter keeps what it had, and the bridge or the
// filter has logged why) when it cannot be read or is no word list.
bool loadWordList(WordFilter& filter, const std::string& location = wordListLocation());

}  // namespace klotski
