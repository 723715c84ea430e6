#pragma once

#include <string>

// An empty folder of the running test's own under the build tree, kept after the test
// for a look.
std::string TestFolder();
