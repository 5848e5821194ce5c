// dlxinfo: loads a plug-in library through the host's loader and prints what it reports.
//   dlxinfo [--list] [file.dlx]     (default: the plug-in built beside this program)
#include <cstdio>
#include <cstring>
#include <string>

#include "host/loader/loader.h"

#ifndef MW_DEFAULT_DLX
#define MW_DEFAULT_DLX ""
#endif

int main(int argc, char** argv) {
    bool list = false;
    // The built-in path is only a starting value. Each plain argument overwrites it, so with
    // several file names the last one is loaded.
    std::string path = MW_DEFAULT_DLX;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--list") == 0) {
            list = true;
        } else if (std::strcmp(argv[i], "--help") == 0 || argv[i][0] == '-') {
            std::fprintf(stderr, "usage: %s [--list] [file.dlx]\n", argv[0]);
            // Asking for help counts as success (0) and any other dash argument as bad usage (2).
            // The loop stops here, so nothing is loaded even if a file was named earlier.
            return std::strcmp(argv[i], "--help") == 0 ? 0 : 2;
        } else {
            path = argv[i];
        }
    }
    try {
        // A DlxLoadError thrown here leaves no module behind, so the handler only has to report it
        // and return 1.
        std::unique_ptr<DlxModule> dlx = DlxModule::Load(path);
        std::printf("%s\n", path.c_str());
        std::printf("  description:      %s\n", dlx->description().c_str());
        std::printf("  version:          0x%08lx\n", dlx->version());
        std::printf("  classes:          %d\n", dlx->class_count());
        std::printf("  script functions: %zu\n", dlx->functions().size());
        if (list) {
            for (const std::string& name : dlx->functions()) std::printf("    %s\n", name.c_str());
        }
        // Everything printed above is read from the module, so unloading comes last.
        dlx->Unload();
    } catch (const DlxLoadError& e) {
        std::fprintf(stderr, "dlxinfo: %s\n", e.what());
        return 1;
    }
    return 0;
}
