// A scratch folder for tests that write files.
#pragma once

#include <string>

// A fresh folder under the temporary directory, removed with everything in it by Remove() or
// on destruction.
class ScratchFolder {
public:
    ScratchFolder() = default;
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() { Remove(); }

    // Makes a new folder named `prefix` plus a unique suffix (a failure is a test failure) and
    // returns whether it exists.
    bool Create(const std::string& prefix);
    void Remove();

    const std::string& Dir() const { return dir_; }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

private:
    std::string dir_;
};
