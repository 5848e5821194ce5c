/*
 * Loads a plug-in library, checks its exports and resource table, attaches it through its entry
 * point and records its description, version, class descriptors and newly registered primitives.
 * DlxModule::Load takes these steps in a fixed order and reports its failures as DlxLoadError
 * after closing the library again. Unload, which the destructor also calls, detaches, unregisters
 * and closes in that order. A null handle_ marks a module that is not loaded.
 */
#include "host/loader/loader.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <cstring>
#include <exception>
#include <unordered_set>

#include "host/script/value.h"
#include "modules.h"

namespace {

typedef const char* (*DescriptionFn)();
typedef unsigned long (*VersionFn)();
typedef int (*ClassCountFn)();
typedef void* (*ClassDescFn)(int index);
typedef void (*InitFn)();

std::string DlErrorText() {
    const char* e = dlerror();
    return e ? e : "unknown error";
}

// Names registered since `before` was taken: the new tail of the registration order.
std::vector<std::string> NewRegistrations(const std::vector<std::string>& before) {
    std::vector<std::string> after = PrimitiveNamesInOrder();
    // A multiset matches repeated names one for one: a before and a, a, b after yields a, b.
    std::unordered_multiset<std::string> old(before.begin(), before.end());
    std::vector<std::string> added;
    for (const std::string& name : after) {
        auto it = old.find(name);
        if (it != old.end()) old.erase(it);
        else added.push_back(name);
    }
    return added;
}

template <typename Fn>
Fn ExportAs(void* symbol) {
    Fn fn;
    static_assert(sizeof fn == sizeof symbol, "function and object pointers differ in size");
    // Copies the bits because converting an object pointer to a function pointer is only
    // conditionally supported in C++.
    std::memcpy(&fn, &symbol, sizeof fn);
    return fn;
}

}  // namespace

std::unique_ptr<DlxModule> DlxModule::Load(const std::string& path) {
    if (path.empty()) throw DlxLoadError("no plug-in file given");
    struct stat st;
    if (stat(path.c_str(), &st) != 0) throw DlxLoadError("plug-in file not found: " + path);
    if (!S_ISREG(st.st_mode)) throw DlxLoadError("plug-in is not a file: " + path);

    // Taken before dlopen, since the library's static initialisers may already register primitives
    // while it is being opened.
    const std::vector<std::string> before = PrimitiveNamesInOrder();
    dlerror();
    // RTLD_NOW makes unresolved symbols fail here instead of in a later call; RTLD_LOCAL keeps the
    // plug-in's symbols from resolving those of libraries loaded later.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) throw DlxLoadError("cannot load plug-in " + path + ": " + DlErrorText());
    // Opening a file that is already open returns the same handle with its count raised, so a
    // registered handle means a second load.
    if (HostModuleRegistered(handle)) {
        dlclose(handle);  // drops only the reference just taken
        throw DlxLoadError("plug-in already loaded: " + path);
    }

    std::unique_ptr<DlxModule> m(new DlxModule);
    m->handle_ = handle;
    m->path_ = path;

    // Until the entry point has attached, a failure only closes the library again.
    auto close_and_throw = [&](const std::string& why) {
        HostUnregisterModule(handle);
        dlclose(handle);
        // Throwing destroys `m`, whose destructor calls Unload; the null handle stops it from
        // detaching and closing a second time.
        m->handle_ = nullptr;
        throw DlxLoadError("plug-in " + path + ": " + why);
    };

    const char* const kExports[] = {"DllMain", "LibDescription", "LibVersion", "LibNumberClasses", "LibClassDesc",
                                    "LibInit"};
    void* symbols[6] = {};
    for (int i = 0; i < 6; ++i) {
        symbols[i] = m->FindExport(kExports[i]);
        if (!symbols[i]) close_and_throw(std::string("lacks the export ") + kExports[i]);
    }
    m->entry_ = ExportAs<EntryPointFn>(symbols[0]);

    const MWResourceTable* resources =
        static_cast<const MWResourceTable*>(m->FindExport(MW_RESOURCE_TABLE_SYMBOL));
    std::string why;
    if (!HostValidateResourceTable(resources, &why)) close_and_throw("bad resource table: " + why);
    // Registered before attaching, so the plug-in's entry point can already load cursors by its
    // instance handle.
    HostRegisterModule(handle, resources);

    bool attached = false;
    auto detach = [&] {
        // Swallows exceptions from the detach call, so that the original failure is the one
        // reported and the library still gets closed.
        try {
            if (attached) m->entry_(handle, DLL_PROCESS_DETACH, nullptr);
        } catch (...) {
        }
    };
    try {
        if (!m->entry_(handle, DLL_PROCESS_ATTACH, nullptr)) {
            attached = true;  // a refusing library is still told to detach
            detach();
            close_and_throw("the entry point refused to attach");
        }
        attached = true;
        const char* description = ExportAs<DescriptionFn>(symbols[1])();
        m->description_ = description ? description : "";
        m->version_ = ExportAs<VersionFn>(symbols[2])();
        m->class_count_ = ExportAs<ClassCountFn>(symbols[3])();
        for (int i = 0; i < m->class_count_; ++i) m->class_descs_.push_back(ExportAs<ClassDescFn>(symbols[4])(i));
        ExportAs<InitFn>(symbols[5])();
    } catch (const DlxLoadError&) {
        // The refusal above has already detached and closed the library; the handlers below would
        // do both again.
        throw;
    } catch (const std::exception& e) {
        detach();
        close_and_throw(std::string("failed while loading: ") + e.what());
    } catch (const MAXScriptException& e) {
        detach();
        close_and_throw("failed while loading: " + e.message());
    } catch (...) {
        detach();
        close_and_throw("failed while loading");
    }
    // Compared only after LibInit, so the list covers names registered while opening, attaching
    // and initialising.
    m->functions_ = NewRegistrations(before);
    return m;
}

DlxModule::~DlxModule() { Unload(); }

void DlxModule::Unload() {
    if (!handle_) return;
    void* handle = handle_;
    // Cleared first, so a nested or repeated Unload returns at once. The detach call must precede
    // dlclose, because its code lives in the library.
    handle_ = nullptr;
    try {
        entry_(handle, DLL_PROCESS_DETACH, nullptr);
    } catch (...) {
        // The library goes regardless; a failing detach must not keep it loaded.
    }
    HostUnregisterModule(handle);
    dlclose(handle);
}

// Passes any reason straight to the plug-in without changing the module's own state; exceptions
// from the plug-in reach the caller.
BOOL DlxModule::CallEntryPoint(unsigned long reason) {
    if (!handle_) throw std::logic_error("plug-in " + path_ + " is not loaded");
    return entry_(handle_, reason, nullptr);
}

void* DlxModule::FindExport(const char* name) const {
    if (!handle_ || !name) return nullptr;
    dlerror();
    void* symbol = dlsym(handle_, name);
    if (!symbol) return nullptr;
    // dlsym also searches the libraries the plug-in depends on; only its own exports count.
    Dl_info info;
    struct link_map* map = nullptr;
    // dladdr names the file that holds the symbol and the link map names the plug-in's own file.
    // They differ when, say, LibInit comes from a dependency, and the export then counts as
    // absent.
    if (!dladdr(symbol, &info) || dlinfo(handle_, RTLD_DI_LINKMAP, &map) != 0 || !map) return nullptr;
    if (!info.dli_fname || !map->l_name || std::strcmp(info.dli_fname, map->l_name) != 0) return nullptr;
    return symbol;
}
