/*
 * Makes a uniquely named temporary folder and deletes it recursively; an empty dir_ means none is
 * held.
 */
#include "files/scratch_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <gtest/gtest.h>

bool ScratchFolder::Create(const std::string& prefix) {
    Remove();
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the X's in place, so pattern then holds the real path.
    if (mkdtemp(&pattern[0]) == nullptr) {
        ADD_FAILURE() << "no scratch folder " << pattern << ": " << std::strerror(errno);
        return false;
    }
    dir_ = pattern;
    return true;
}

void ScratchFolder::Remove() {
    if (dir_.empty()) return;
    std::error_code ec;
    // Passing ec keeps filesystem errors from throwing out of the destructor.
    std::filesystem::remove_all(dir_, ec);
    dir_.clear();
}
