/*
 * Reads a whole file into a string, byte for byte, once stat has ruled out directories, FIFOs and
 * other non-regular files; the caller's text is assigned only on success.
 */
#include "text_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

bool ReadTextFile(const std::string& path, std::string* text, std::string* error) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        *error = path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        *error = path + ": not a regular file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": cannot be opened";
        return false;
    }
    std::ostringstream buffer;
    // An empty file sets failbit on `buffer`, not badbit on `in`, and so gives empty text.
    buffer << in.rdbuf();
    if (in.bad()) {
        *error = path + ": read failed";
        return false;
    }
    *text = buffer.str();
    return true;
}
