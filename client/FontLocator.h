#pragma once

#include <string>
#include <vector>

namespace client {

// Where to look for the label font, best first: the path asked for on the command line
// alone, or else the file fontconfig names for WenQuanYi Micro Hei and then the path
// Debian's fonts-wqy-microhei installs.
std::vector<std::string> FontCandidates(const std::string& requested);

// A general font for symbols the label font lacks: fontconfig's sans-serif, else Debian's
// DejaVu Sans. Empty when neither is there.
std::string FallbackFont();

}  // namespace client
