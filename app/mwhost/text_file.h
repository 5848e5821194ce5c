// Reading a whole file named by the user: a regular file only, opened for reading and nothing
// else.
#pragma once

#include <string>

// False with "PATH: why" for a missing path, a folder or other non-regular file, or a failed read.
bool ReadTextFile(const std::string& path, std::string* text, std::string* error);
