// What `burrow --version` prints: the game's version and the libraries of this build.
#pragma once

#include <string>

// "burrow 0.1.0" then a line per library: the version in use (for a shared library, the one
// loaded at run time; "built with" when it differs from the headers compiled against).
std::string VersionText();
