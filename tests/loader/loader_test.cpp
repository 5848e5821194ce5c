// Loads the built plug-in (and small fixture libraries) through the host's loader.
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/core/trace.h"
#include "host/loader/cursor.h"
#include "host/loader/loader.h"
#include "host/script/value.h"
#include "hostctl/hostctl.h"
#include "hostctl/loader.h"
#include "shell/registry_names.h"
#include "host_trace_scope.h"

namespace {

// Signatures of the plug-in's exports. A symbol lookup yields an untyped address, so the compiler
// cannot check these against the library; they must be kept in step with the exported functions by
// hand.
typedef BOOL (*EntryPointFn)(HINSTANCE, unsigned long, void*);
typedef HINSTANCE (*InstanceFn)();
typedef void* (*ClassDescFn)(int);

// Turns the address from FindExport into a callable pointer. The bytes are copied because standard
// C++ does not promise a cast between object and function pointers.
template <typename Fn>
Fn As(void* symbol) {
    Fn fn;
    // With unequal sizes the copy would read past the symbol or drop part of the address.
    static_assert(sizeof fn == sizeof symbol, "function and object pointers differ in size");
    std::memcpy(&fn, &symbol, sizeof fn);
    return fn;
}

std::string Lower(std::string s) {
    // tolower is undefined for negative values other than EOF, and a plain char may be negative
    // for bytes from 0x80 up, hence the cast to unsigned char.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// As a set, so that comparisons do not depend on the order in which the host lists its globals.
std::set<std::string> GlobalNameSet() {
    std::vector<std::string> names = GlobalNames();
    return std::set<std::string>(names.begin(), names.end());
}

bool StillMapped(const std::string& path) {
    // RTLD_NOLOAD never maps the library; it yields a handle only if the library is already there.
    // That handle counts as one more reference, so it has to be closed, or the probe itself would
    // keep the library mapped.
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!h) return false;
    dlclose(h);
    return true;
}

// Resets the host around each test, so that state such as the current cursor does not carry over.
class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override { HostCtlReset(); }
    void TearDown() override { HostCtlReset(); }
};

// ---- the plug-in ----------------------------------------------------------------------------

TEST_F(LoaderTest, ReportsTheLibraryExports) {
    std::unique_ptr<DlxModule> dlx = DlxModule::Load(MW_DLX_PATH);
    EXPECT_EQ(dlx->description(), "Meshwright Functions");
    EXPECT_EQ(dlx->version(), 0x2af81900UL);
    EXPECT_EQ(dlx->class_count(), 2);
    // The library announces two classes but returns a null descriptor for both, and the list keeps
    // a slot for each.
    EXPECT_EQ(dlx->class_descs(), std::vector<void*>(2, nullptr));

    for (const char* name : {"DllMain", "LibDescription", "LibVersion", "LibNumberClasses", "LibClassDesc",
                             "LibInit", "mw_resource_table"}) {
        EXPECT_NE(dlx->FindExport(name), nullptr) << name;
    }
    ClassDescFn class_desc = As<ClassDescFn>(dlx->FindExport("LibClassDesc"));
    // Indices 0 and 1 are within the announced count; -1, 2 and 100 are outside it and must give
    // null as well.
    for (int index : {-1, 0, 1, 2, 100}) EXPECT_EQ(class_desc(index), nullptr) << index;
}

TEST_F(LoaderTest, EntryPointStoresTheHandleOnlyOnProcessAttach) {
    std::unique_ptr<DlxModule> dlx = DlxModule::Load(MW_DLX_PATH);
    EntryPointFn entry = As<EntryPointFn>(dlx->FindExport("DllMain"));
    InstanceFn instance = As<InstanceFn>(dlx->FindExport("ModuleInstance"));
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance(), dlx->instance());  // the loader attached with the dlopen handle

    struct Case {
        unsigned long reason;
        bool stores;
    };
    const Case cases[] = {{DLL_PROCESS_DETACH, false}, {DLL_PROCESS_ATTACH, true}, {DLL_THREAD_ATTACH, false},
                          {DLL_THREAD_DETACH, false}, {7, false}};
    // A made-up handle that is only stored and compared.
    HINSTANCE other = reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x5150));
    for (const Case& c : cases) {
        // Puts the real handle back before each row. Without this, the 0x5150 stored by the attach
        // row would still be there for the rows after it and fail their checks.
        ASSERT_EQ(entry(dlx->instance(), DLL_PROCESS_ATTACH, nullptr), TRUE);
        EXPECT_EQ(entry(other, c.reason, nullptr), TRUE) << c.reason;
        EXPECT_EQ(instance(), c.stores ? other : dlx->instance()) << c.reason;
    }
    ASSERT_EQ(entry(dlx->instance(), DLL_PROCESS_ATTACH, nullptr), TRUE);
    // The thread reasons now go through the loader instead of the raw export; they must succeed
    // and leave the stored handle as it is.
    EXPECT_EQ(dlx->CallEntryPoint(DLL_THREAD_ATTACH), TRUE);
    EXPECT_EQ(dlx->CallEntryPoint(DLL_THREAD_DETACH), TRUE);
    EXPECT_EQ(instance(), dlx->instance());
}

TEST_F(LoaderTest, RegistrationsFollowTheTableAndLeaveOnUnload) {
    const std::vector<std::string> primitives_before = PrimitiveNamesInOrder();
    const std::set<std::string> globals_before = GlobalNameSet();

    std::unique_ptr<DlxModule> dlx = DlxModule::Load(MW_DLX_PATH);
    const std::vector<std::string>& added = dlx->functions();
    const std::set<std::string> added_set(added.begin(), added.end());
    std::vector<std::string> expected;
    // Rebuilds the list by walking the table and picking the names that were added. With a table
    // A, B, C and additions C, A this gives A, C, which differs. An unknown name would be missing
    // here, and a repeated one would appear once instead of twice.
    for (const char* name : kRegistryNames) {
        if (added_set.count(name)) expected.push_back(name);
    }
    EXPECT_EQ(added, expected) << "registrations out of table order, unknown or repeated";

    std::vector<std::string> primitives_after = PrimitiveNamesInOrder();
    // New primitives must go at the end of the host's list, with the earlier ones unmoved in
    // front.
    std::vector<std::string> expected_after = primitives_before;
    expected_after.insert(expected_after.end(), added.begin(), added.end());
    EXPECT_EQ(primitives_after, expected_after);

    // The library adds its functions as globals and nothing else.
    std::set<std::string> new_globals;
    for (const std::string& g : GlobalNameSet()) {
        if (!globals_before.count(g)) new_globals.insert(g);
    }
    // The host lists globals in lower case while functions() keeps the registered spelling, so the
    // names are lowered before comparing. The lookup below takes the registered spelling as it is.
    std::set<std::string> added_lower;
    for (const std::string& name : added) added_lower.insert(Lower(name));
    EXPECT_EQ(new_globals, added_lower);
    for (const std::string& name : added) {
        Value* v = GlobalLookup(name);
        ASSERT_NE(v, nullptr) << name;
        EXPECT_TRUE(v->is_function()) << name;
    }

    // Unloaded explicitly rather than by destroying the object, because loaded() and the list
    // behind the reference `added` are still read below.
    dlx->Unload();
    EXPECT_FALSE(dlx->loaded());
    EXPECT_FALSE(StillMapped(MW_DLX_PATH)) << "dlclose left the plug-in mapped";
    EXPECT_EQ(PrimitiveNamesInOrder(), primitives_before);
    EXPECT_EQ(GlobalNameSet(), globals_before);
    for (const std::string& name : added) EXPECT_EQ(GlobalLookup(name), nullptr) << name;
}

TEST_F(LoaderTest, PluginHoldsNoHostCode) {
    std::unique_ptr<DlxModule> dlx = DlxModule::Load(MW_DLX_PATH);
    // Host functions are reached through libmw_host.so; the plug-in defines none of them.
    for (const char* symbol : {"_Z21PrimitiveNamesInOrderv", "_Z16ScriptCollectAllv", "_Z11GlobalNamesv",
                               "_Z12HostCtlResetv", "_Z17HostRunResetHooksv"}) {
        // These are mangled C++ names as a symbol table holds them: _Z12HostCtlResetv is
        // HostCtlReset(). A plain dlsym on a handle can also search the libraries it depends on,
        // so a null here requires FindExport to count only what the plug-in itself defines.
        EXPECT_EQ(dlx->FindExport(symbol), nullptr) << symbol;
    }
}

// ---- cursors --------------------------------------------------------------------------------

TEST_F(LoaderTest, CrosshairCursorHasBlackArmsOutlinedInWhiteAroundAnOpenCentre) {
    std::unique_ptr<DlxModule> dlx = DlxModule::Load(MW_DLX_PATH);
    HCURSOR c = LoadCursorA(dlx->instance(), MAKEINTRESOURCEA(1));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->width(), 32);
    EXPECT_EQ(c->height(), 32);
    EXPECT_EQ(c->hot_spot_x(), 16);
    EXPECT_EQ(c->hot_spot_y(), 16);
    EXPECT_EQ(LoadCursorA(dlx->instance(), MAKEINTRESOURCEA(1)), c);  // loaded once

    int black = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const CursorPixel p = c->pixel(x, y);
            EXPECT_NE(p, CursorPixel::kInverted) << x << "," << y;
            // The larger of the two distances makes this a square: x and y from 14 to 18 must be
            // clear. Pixel (18, 15) has distance 2 and belongs to it, (19, 16) has distance 3 and
            // does not.
            if (std::max(std::abs(x - 16), std::abs(y - 16)) <= 2) {
                EXPECT_EQ(p, CursorPixel::kTransparent) << "centre " << x << "," << y;
            }
            if (p != CursorPixel::kBlack) continue;
            ++black;
            EXPECT_TRUE(x == 16 || y == 16) << "black off the arms at " << x << "," << y;
            // All eight neighbours of a black pixel must be black or white. Together with the
            // clear centre this keeps the arms at least 4 pixels out: black at (16, 13) would
            // touch the transparent (16, 14), while (16, 12) touches nothing nearer than y = 13.
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    EXPECT_NE(c->pixel(x + dx, y + dy), CursorPixel::kTransparent)
                        << "arm pixel " << x << "," << y << " not outlined";
                }
            }
        }
    }
    // Without a black pixel the arm checks in the loop would never run and the test would pass on
    // a blank cursor.
    EXPECT_GT(black, 0);
    // One arm in each direction, reaching well out from the centre.
    const int arms[4][2] = {{16, 6}, {16, 26}, {6, 16}, {26, 16}};
    // Each point lies 10 pixels from the hot spot at (16, 16).
    for (const auto& a : arms) EXPECT_EQ(c->pixel(a[0], a[1]), CursorPixel::kBlack) << a[0] << "," << a[1];
    EXPECT_EQ(c->pixel(0, 0), CursorPixel::kTransparent);
}

TEST_F(LoaderTest, SecondCursorIsFullyTransparent) {
    std::unique_ptr<DlxModule> dlx = DlxModule::Load(MW_DLX_PATH);
    HCURSOR c = LoadCursorA(dlx->instance(), MAKEINTRESOURCEA(2));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->width(), 32);
    EXPECT_EQ(c->height(), 32);
    EXPECT_EQ(c->hot_spot_x(), 16);
    EXPECT_EQ(c->hot_spot_y(), 16);
    int shown = 0;
    for (int y = 0; y < 32; ++y) {
        // The comparison adds 1 for a pixel that is not transparent, so inverted pixels count as
        // shown too. Summing first gives one failure with a total instead of up to 1024.
        for (int x = 0; x < 32; ++x) shown += c->pixel(x, y) != CursorPixel::kTransparent;
    }
    EXPECT_EQ(shown, 0);
}

TEST_F(LoaderTest, CursorLookupsEndWithTheModuleButHandlesStayValid) {
    std::unique_ptr<DlxModule> dlx = DlxModule::Load(MW_DLX_PATH);
    HINSTANCE instance = dlx->instance();
    EXPECT_EQ(LoadCursorA(instance, MAKEINTRESOURCEA(3)), nullptr);
    // A null instance finds no cursor, even for an id that the plug-in has.
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
    HCURSOR c = LoadCursorA(instance, MAKEINTRESOURCEA(1));
    ASSERT_NE(c, nullptr);
    // SetCursor returns the cursor that was set before; after the reset in SetUp there is none.
    EXPECT_EQ(SetCursor(c), nullptr);
    EXPECT_EQ(GetCurrentHostCursor(), c);

    dlx->Unload();
    // The instance value was saved before the unload and now serves as a stale key: the module's
    // cursors must no longer be found under it.
    EXPECT_EQ(LoadCursorA(instance, MAKEINTRESOURCEA(1)), nullptr);
    EXPECT_EQ(GetCurrentHostCursor(), c);
    // The library is gone at this point, so the cursor has to hold its size and pixels itself;
    // data left in the plug-in's memory would no longer be readable.
    EXPECT_EQ(c->width(), 32);
    EXPECT_EQ(c->pixel(16, 6), CursorPixel::kBlack);
}

// ---- failures -------------------------------------------------------------------------------

std::string WriteTextFile() {
    // The process id keeps test processes that run at the same time from sharing, and removing,
    // one another's file.
    const std::string path =
        ::testing::TempDir() + "mw_loader_not_a_library_" + std::to_string(getpid()) + ".dlx";
    // The temporary stream is closed at the end of this statement, so the text is written out
    // before the path is returned.
    std::ofstream(path) << "not a library\n";
    return path;
}

TEST_F(LoaderTest, LoadFailuresAreClearAndLeaveNothingBehind) {
    HostTraceScope hostTrace;
    struct Case {
        std::string path;
        std::string message;                     // part of the error text
        std::vector<std::string> entry_calls;  // the fixture's entry-point trace
    };
    const std::string text_file = WriteTextFile();
    // An empty trace means that the load failed before the entry point was called. The refusing
    // and the throwing fixture get that far, and both must see the attach (1) followed by a detach
    // (0), even though the first one answered the attach with FALSE.
    const std::vector<Case> cases = {
        {"/nonexistent/MWMeshwright64.dlx", "not found", {}},
        {::testing::TempDir(), "not a file", {}},
        {text_file, "cannot load plug-in", {}},
        {MW_HOST_LIBRARY, "lacks the export DllMain", {}},
        {MW_FIXTURE_NO_LIBINIT_PATH, "lacks the export LibInit", {}},
        {MW_FIXTURE_REFUSES_PATH, "refused to attach", {"fixture refuses DllMain 1", "fixture refuses DllMain 0"}},
        {MW_FIXTURE_THROWS_PATH, "fixture failure", {"fixture throws DllMain 1", "fixture throws DllMain 0"}},
        {MW_FIXTURE_BAD_RESOURCES_PATH, "bad resource table", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Drops the records of the previous row, so that the trace compared below belongs to this
        // load alone.
        HostTraceClear();
        const std::vector<std::string> primitives_before = PrimitiveNamesInOrder();
        const std::set<std::string> globals_before = GlobalNameSet();
        try {
            DlxModule::Load(c.path);
            // Reached only if Load returns. An exception of another type is not caught here and
            // fails the test as well.
            ADD_FAILURE() << "loaded";
        } catch (const DlxLoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(HostTraceRecords(), c.entry_calls);
        // The fixtures register their probes from static constructors, which run while the library
        // is being opened, before any export can be looked up. A load that fails later, such as
        // the one without LibInit, must therefore take those registrations back.
        EXPECT_EQ(PrimitiveNamesInOrder(), primitives_before);
        EXPECT_EQ(GlobalNameSet(), globals_before);
        if (c.path != MW_HOST_LIBRARY) {
            EXPECT_FALSE(StillMapped(c.path));
        }
    }
    // The host library refused as a plug-in stays loaded: it is the running host.
    EXPECT_TRUE(StillMapped(MW_HOST_LIBRARY));
    std::remove(text_file.c_str());
}

TEST_F(LoaderTest, RegistrationsOfALibraryComeAndGoWithIt) {
    HostTraceScope hostTrace;
    const std::vector<std::string> primitives_before = PrimitiveNamesInOrder();
    // The second round shows that the unload was complete: the library is mapped afresh, its
    // static constructors run again and the probes register a second time.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        HostTraceClear();
        std::unique_ptr<DlxModule> m = DlxModule::Load(MW_FIXTURE_PROBE_PATH);
        EXPECT_EQ(m->functions(), (std::vector<std::string>{"MWFixtureProbeA", "MWFixtureProbeB"}));
        EXPECT_EQ(m->description(), "Loader fixture");
        EXPECT_EQ(m->class_count(), 0);
        EXPECT_TRUE(m->class_descs().empty());
        // Looked up in lower case here and called in mixed case below; both spellings reach the
        // function.
        Value* a = GlobalLookup("mwfixtureprobea");
        ASSERT_NE(a, nullptr);
        // The probes return the addresses of the host's own ok and undefined, so comparing
        // pointers also shows that plug-in and host share these objects.
        EXPECT_EQ(CallGlobal("MWFixtureProbeA", nullptr, 0), &ok);
        EXPECT_EQ(CallGlobal("MWFixtureProbeB", nullptr, 0), &undefined);
        EXPECT_EQ(LoadCursorA(m->instance(), MAKEINTRESOURCEA(1)), nullptr);  // no resource table

        // Destroying the module unloads it without a call to Unload(), including the detach call
        // recorded below.
        m.reset();
        EXPECT_EQ(HostTraceRecords(),
                  (std::vector<std::string>{"fixture probe DllMain 1", "fixture probe DllMain 0"}));
        EXPECT_EQ(PrimitiveNamesInOrder(), primitives_before);
        EXPECT_EQ(GlobalLookup("MWFixtureProbeA"), nullptr);
        EXPECT_FALSE(StillMapped(MW_FIXTURE_PROBE_PATH));
    }
}

TEST_F(LoaderTest, ALoadedLibraryIsNotLoadedTwice) {
    HostTraceScope hostTrace;
    std::unique_ptr<DlxModule> first = DlxModule::Load(MW_FIXTURE_PROBE_PATH);
    // Forgets the attach of the first load, so a record found after the second attempt could come
    // only from that attempt.
    HostTraceClear();
    EXPECT_THROW(DlxModule::Load(MW_FIXTURE_PROBE_PATH), DlxLoadError);
    EXPECT_TRUE(HostTraceRecords().empty());  // not attached again
    // The refused attempt must not disturb the module already loaded: its exports and
    // registrations keep working until its own unload.
    EXPECT_TRUE(first->loaded());
    EXPECT_NE(first->FindExport("LibInit"), nullptr);
    EXPECT_EQ(CallGlobal("MWFixtureProbeA", nullptr, 0), &ok);
    first->Unload();
    EXPECT_FALSE(StillMapped(MW_FIXTURE_PROBE_PATH));
    first->Unload();  // a second unload does nothing
    // After the unload the two calls differ: CallEntryPoint throws a logic_error, while FindExport
    // just returns null.
    EXPECT_THROW(first->CallEntryPoint(DLL_THREAD_ATTACH), std::logic_error);
    EXPECT_EQ(first->FindExport("LibInit"), nullptr);
}

}  // namespace
