// The host's plug-in loader. Loading a .dlx: dlopen (the library's static initialisation
// registers its script functions), the module entry point with "process attach", then the
// exports LibVersion, LibDescription, LibNumberClasses, LibClassDesc (for every class index) and
// LibInit. Unloading: the entry point with "process detach", then dlclose, which destroys the
// library's registrations in the reverse order of their construction.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/core/types.h"

// Reason codes of the module entry point.
#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

// A library that cannot be loaded: missing file, not a loadable library, missing export, or an
// entry point that refuses to attach. Nothing of it stays loaded.
class DlxLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DlxModule {
public:
    typedef BOOL (*EntryPointFn)(HINSTANCE instance, unsigned long reason, void* reserved);

    // Loads the library at `path`; throws DlxLoadError. A library that is already loaded by the
    // host is refused too.
    static std::unique_ptr<DlxModule> Load(const std::string& path);

    ~DlxModule();
    DlxModule(const DlxModule&) = delete;
    DlxModule& operator=(const DlxModule&) = delete;

    // Detaches and closes the library; later calls do nothing.
    void Unload();
    bool loaded() const { return handle_ != nullptr; }

    // The module instance handle (the dlopen handle); null once unloaded.
    HINSTANCE instance() const { return handle_; }
    const std::string& path() const { return path_; }

    // What the exports answered at load time.
    const std::string& description() const { return description_; }
    unsigned long version() const { return version_; }
    int class_count() const { return class_count_; }
    const std::vector<void*>& class_descs() const { return class_descs_; }

    // Names of the script functions that the library registered while loading, in order.
    const std::vector<std::string>& functions() const { return functions_; }

    // Calls the module entry point again with `reason` (the host does so for thread attach and
    // detach). Raises std::logic_error once unloaded.
    BOOL CallEntryPoint(unsigned long reason);

    // An exported symbol of the library itself (not of a library it depends on); null when the
    // library has no such export or is unloaded.
    void* FindExport(const char* name) const;

private:
    DlxModule() = default;

    void* handle_ = nullptr;
    std::string path_;
    EntryPointFn entry_ = nullptr;
    std::string description_;
    unsigned long version_ = 0;
    int class_count_ = 0;
    std::vector<void*> class_descs_;
    std::vector<std::string> functions_;
};
