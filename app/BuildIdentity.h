#pragma once

#include <string>

// Which build this is: the version and the commit it was built from (git describe, with
// "-dirty" for uncommitted changes). A recording carries it.
const char* BuildVersion();
const char* BuildCommit();

// "pumpwick 0.1.0 (commit 1a2b3c4d5e6f)", as --version prints it.
inline std::string BuildIdentity() {
    return std::string("pumpwick ") + BuildVersion() + " (commit " + BuildCommit() + ")";
}
