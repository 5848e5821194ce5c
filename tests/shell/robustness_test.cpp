// Robustness: seeded random sequences of calls to every registered function, with plausible
// arguments (of the kinds each function converts, learnt by probing it first) and hostile ones
// (wrong types, missing and extra arguments, empty and over-long BitArrays, indices outside the
// mesh, non-finite numbers), on random small meshes of both kinds of edited object at random
// levels and selections. After every call the mesh is sound and holds no NaN position, and no
// shown bitmap holds a NaN pixel; after every sequence, undoing all its steps gives back the
// positions, faces and every level's selection exactly.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "host/bitmap/bitmap.h"
#include "host/core/random.h"
#include "host/core/trace.h"
#include "host/mesh/mnmesh.h"
#include "host/script/value.h"
#include "hostctl/hostctl.h"
#include "hostctl/mesh.h"
#include "hostctl/scene.h"
#include "hostctl/view.h"
#include "mesh/builders.h"
#include "shell/tool_state.h"

namespace {

// The kinds of argument a function converts.
enum class Kind { kInt, kFloat, kBool, kPoint3, kPoint2, kBits, kString, kNode, kRay, kMatrix, kArray, kName, kAny };

Kind KindOfTypeName(const std::string& t) {
    if (t == "Integer") return Kind::kInt;
    if (t == "Float") return Kind::kFloat;
    if (t == "Boolean") return Kind::kBool;
    if (t == "Point3") return Kind::kPoint3;
    if (t == "Point2") return Kind::kPoint2;
    if (t == "BitArray") return Kind::kBits;
    if (t == "String") return Kind::kString;
    if (t == "node") return Kind::kNode;
    if (t == "Ray") return Kind::kRay;
    if (t == "Matrix3") return Kind::kMatrix;
    if (t == "Name") return Kind::kName;
    return Kind::kAny;
}

// A value of a known kind that every conversion of that kind takes; unknown positions get an
// Integer whose value names its position, so that a conversion error says which one failed.
Value* ProbeValue(Kind k, int position, SceneNode* node) {
    switch (k) {
        case Kind::kFloat: return new Float(0.5f);
        case Kind::kBool: return &false_value;
        case Kind::kPoint3: return new Point3Value(Point3(0.5f, 0.5f, 1.0f));
        case Kind::kPoint2: return new Point2Value(Point2(10.0f, 10.0f));
        case Kind::kBits: return new BitArrayValue(BitArray(4));
        case Kind::kString: return new String("");
        case Kind::kNode: return new NodeValue(node);
        case Kind::kRay: return new RayValue(WorldRay(Point3(0.0f, 0.0f, 10.0f), Point3(0.0f, 0.0f, -1.0f)));
        case Kind::kMatrix: return new Matrix3Value(Matrix3());
        case Kind::kName: return Name::intern("continue");
        case Kind::kArray: return new Array();
        default: return new Integer(1000 + position);
    }
}

// The argument kinds a function converts, learnt by calling it on a small edited grid at each
// level: an argument-count error extends the list, a conversion error of a position's probe
// value sets that position's kind. Positions never refused are taken as Integers.
std::vector<Kind> LearnKinds(const std::string& name) {
    Primitive* p = dynamic_cast<Primitive*>(GlobalLookup(name));
    std::vector<Kind> kinds;
    if (!p) return kinds;
    const std::regex count(R"(expected at least (\d+))");
    const std::regex conv(R"(Unable to convert: (\d+) to type: (\w+))");
    for (int level = 1; level <= 3; ++level) {
        HostCtlReset();
        MNMesh m = MakeQuadGrid(3, 3);
        m.InitMap(1);
        for (int i = 0; i < m.nume; i += 3) m.e[static_cast<size_t>(i)].SetFlag(MN_SEL);
        for (int i = 0; i < m.numv; i += 4) m.v[static_cast<size_t>(i)].SetFlag(MN_SEL);
        for (int i = 0; i < m.numf; i += 2) m.f[static_cast<size_t>(i)].SetFlag(MN_SEL);
        m.selLevel = level;
        HostCtlEditScene scene = HostCtlBuildEditScene(m, HostCtlEditKind::kEditablePoly);
        for (int attempt = 0; attempt < 16; ++attempt) {
            std::vector<Value*> args;
            for (size_t i = 0; i < kinds.size(); ++i) args.push_back(ProbeValue(kinds[i], static_cast<int>(i), scene.node));
            std::string message;
            try {
                p->function()(args.empty() ? nullptr : args.data(), static_cast<int>(args.size()));
                break;
            } catch (const ArgCountError& e) {
                message = e.message();
                std::smatch mt;
                if (!std::regex_search(message, mt, count)) break;
                const size_t n = static_cast<size_t>(std::stoi(mt[1]));
                if (n <= kinds.size() || n > 12) break;
                kinds.resize(n, Kind::kAny);
            } catch (const ConversionError& e) {
                message = e.message();
                std::smatch mt;
                if (!std::regex_search(message, mt, conv)) break;
                const int at = std::stoi(mt[1]) - 1000;
                if (at < 0 || at >= static_cast<int>(kinds.size()) || kinds[static_cast<size_t>(at)] != Kind::kAny) break;
                const Kind k = KindOfTypeName(mt[2]);
                kinds[static_cast<size_t>(at)] = k == Kind::kAny ? Kind::kArray : k;
            } catch (...) {
                break;
            }
        }
        ResetToolState();
    }
    for (Kind& k : kinds)
        if (k == Kind::kAny) k = Kind::kInt;
    HostCtlReset();
    return kinds;
}

// Calls that would leave the one edited object or the host's own state behind the test's back:
// the tracking loop waits for messages, and adding a modifier puts another object in the panel.
const std::set<std::string> kLeftOut = {"MWStartTrack", "MeshWAddMod"};

// The interactive tools run as a drag: a collect (or set-up, or spinner init), previews written
// without records, and a commit that writes the drag as one undo step from the start. The test
// runs each drag whole as one step of a sequence when it draws any of its functions.
struct Drag {
    std::vector<const char*> start, previews;
    const char* commit;
};
const Drag kDrags[] = {
    {{"MeshWSlideLoopCollect"}, {"MeshWSlideLoop", "MeshWGetSlideVert"}, "MeshWSlideApply"},
    {{"MeshWMoveSetup"}, {"MeshWMoveSetup"}, "MeshWMoveApply"},
    {{"MeshWShiftCollect"}, {"MeshWShiftMove", "MeshWShiftGetVerts"}, "MeshWShiftApply"},
    {{"MeshWSetFlowSpinner", "MeshWAdjustSpinner1", "MeshWAdjustSpinner2"},
     {"MeshWSetFlowSpinner", "MeshWAdjustSpinner1", "MeshWAdjustSpinner2"},
     "MeshWAdjustUndo"},
};
const Drag* DragOf(const std::string& name) {
    for (const Drag& d : kDrags) {
        if (name == d.commit) return &d;
        for (const char* n : d.start)
            if (name == n) return &d;
        for (const char* n : d.previews)
            if (name == n) return &d;
    }
    return nullptr;
}

struct World {
    HostCtlEditScene scene;
    SceneNode* other = nullptr;
};

class Fuzz {
public:
    Fuzz(unsigned seed, const World& w) : world_(w) { rng_.srand(seed); }

    int Draw(int n) { return n > 0 ? rng_.rand() % n : 0; }
    bool Chance(int percent) { return Draw(100) < percent; }

    float AnyFloat() {
        const float pool[] = {0.0f, 0.5f, 1.0f, -1.0f, 2.5f, 1e9f, -1e-9f, NAN, INFINITY};
        return Chance(80) ? static_cast<float>(Draw(2001) - 1000) / 250.0f : pool[Draw(9)];
    }
    int AnyInt(int count) {
        // Indices far outside the mesh, but no count so large that a call doing that much work
        // could not finish (a huge count of sweeps or insertions is a long request, not a fault).
        const int pool[] = {0, 1, 2, 3, -1, -5, 7, 100, 5000, -100000, INT_MIN};
        return Chance(70) ? Draw(count + 3) - 1 : pool[Draw(11)];
    }
    BitArray AnyBits(int count) {
        const int size = Chance(15) ? 0 : (Chance(15) ? count * 2 + 70 : count);
        BitArray b(size);
        for (int i = 0; i < size; ++i)
            if (Chance(25)) b.Set(i);
        return b;
    }
    Point3 AnyPoint() { return Point3(AnyFloat(), AnyFloat(), AnyFloat()); }

    Value* Plausible(Kind k, int count) {
        switch (k) {
            case Kind::kInt: return new Integer(AnyInt(count));
            case Kind::kFloat: return new Float(Chance(90) ? static_cast<float>(Draw(200)) / 100.0f : AnyFloat());
            case Kind::kBool: return Chance(50) ? &true_value : &false_value;
            case Kind::kPoint3: return new Point3Value(Chance(80) ? Point3(static_cast<float>(Draw(5)), static_cast<float>(Draw(5)), 1.0f) : AnyPoint());
            case Kind::kPoint2: return new Point2Value(static_cast<float>(Draw(640)), static_cast<float>(Draw(480)));
            case Kind::kBits: return new BitArrayValue(AnyBits(count));
            case Kind::kString: return new String(Chance(50) ? "" : "/nonexistent-folder/none.png");
            case Kind::kNode: return new NodeValue(Chance(70) ? world_.scene.node : world_.other);
            case Kind::kRay: return new RayValue(WorldRay(Point3(static_cast<float>(Draw(4)), static_cast<float>(Draw(4)), 10.0f), Chance(85) ? Point3(0.0f, 0.0f, -1.0f) : AnyPoint()));
            case Kind::kMatrix: return new Matrix3Value(Chance(70) ? Matrix3() : Matrix3(AnyPoint(), AnyPoint(), AnyPoint(), AnyPoint()));
            case Kind::kArray: {
                auto* a = new Array();
                for (int i = Draw(4); i > 0; --i) a->append(new Point3Value(AnyPoint()));
                return a;
            }
            case Kind::kName: return Name::intern(Chance(50) ? "continue" : "mousePoint");
            case Kind::kAny: break;
        }
        return Hostile(count);
    }
    Value* Hostile(int count) {
        switch (Draw(12)) {
            case 0: return new Integer(AnyInt(count));
            case 1: return new Float(AnyFloat());
            case 2: return Chance(50) ? &true_value : &false_value;
            case 3: return new Point3Value(AnyPoint());
            case 4: return new Point2Value(AnyFloat(), AnyFloat());
            case 5: return new BitArrayValue(AnyBits(count));
            case 6: return new String("x");
            case 7: return &undefined;
            case 8: return new NodeValue(world_.other);
            case 9: return new RayValue(WorldRay(AnyPoint(), AnyPoint()));
            case 10: return new Matrix3Value(Matrix3(0));
            default: return new Array();
        }
    }

    std::vector<Value*> Args(const std::vector<Kind>& kinds, int count) {
        std::vector<Value*> args;
        const bool plausible = Chance(70);
        int n = static_cast<int>(kinds.size());
        if (!plausible || Chance(10)) n = std::max(0, n + Draw(5) - 2);  // missing or extra
        for (int i = 0; i < n; ++i)
            args.push_back(plausible && i < static_cast<int>(kinds.size()) && Chance(90) ? Plausible(kinds[static_cast<size_t>(i)], count)
                                                                                       : Hostile(count));
        return args;
    }

private:
    const World& world_;
    Random rng_;
};

MNMesh RandomMesh(Fuzz& f) {
    MNMesh m;
    switch (f.Draw(5)) {
        case 0: m = MakeQuadGrid(2 + f.Draw(4), 2 + f.Draw(3)); break;
        case 1: m = MakeCylinder(5, 2, true); break;
        case 2: m = MakeTorus(5, 4); break;
        case 3: m = MakeStripWithNgon(); break;
        default: m = MakeTriangleFan(5); break;
    }
    if (f.Chance(60)) m.InitMap(1);
    for (int i = 0; i < m.numv; ++i) m.v[static_cast<size_t>(i)].SetFlag(MN_SEL, f.Chance(25));
    for (int i = 0; i < m.nume; ++i) m.e[static_cast<size_t>(i)].SetFlag(MN_SEL, f.Chance(20));
    for (int i = 0; i < m.numf; ++i) m.f[static_cast<size_t>(i)].SetFlag(MN_SEL, f.Chance(30));
    m.selLevel = f.Draw(4);
    return m;
}

struct Snapshot {
    std::vector<float> pos;
    std::vector<std::vector<int>> faces;
    std::vector<std::vector<int>> selected;
    bool operator==(const Snapshot& o) const { return pos == o.pos && faces == o.faces && selected == o.selected; }
};

Snapshot SnapshotOf(const MNMesh& m) {
    Snapshot s;
    s.selected.resize(3);
    for (int i = 0; i < m.numv; ++i) {
        const MNVert& v = m.v[static_cast<size_t>(i)];
        s.pos.insert(s.pos.end(), {v.p.x, v.p.y, v.p.z, v.GetFlag(MN_DEAD) ? 1.0f : 0.0f});
        if (v.GetFlag(MN_SEL)) s.selected[0].push_back(i);
    }
    for (int i = 0; i < m.nume; ++i)
        if (m.e[static_cast<size_t>(i)].GetFlag(MN_SEL)) s.selected[1].push_back(i);
    for (int i = 0; i < m.numf; ++i) {
        const MNFace& fc = m.f[static_cast<size_t>(i)];
        std::vector<int> c(fc.vtx.begin(), fc.vtx.end());
        c.push_back(fc.GetFlag(MN_DEAD) ? 1 : 0);
        s.faces.push_back(c);
        if (fc.GetFlag(MN_SEL)) s.selected[2].push_back(i);
    }
    return s;
}

std::string FirstNaN(const MNMesh& m) {
    for (int i = 0; i < m.numv; ++i) {
        const Point3& p = m.v[static_cast<size_t>(i)].p;
        if (std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z)) return "vertex " + std::to_string(i);
    }
    for (const HostCtlShownBitmap& b : HostCtlShownBitmaps()) {
        if (!b.bitmap) continue;
        const int w = b.bitmap->Width(), h = b.bitmap->Height();
        std::vector<BMM_Color_fl> row(static_cast<size_t>(w > 0 ? w : 0));
        for (int y = 0; y < h; ++y) {
            b.bitmap->GetPixels(0, y, w, row.data());
            for (const BMM_Color_fl& c : row)
                if (std::isnan(c.r) || std::isnan(c.g) || std::isnan(c.b) || std::isnan(c.a))
                    return "pixel of bitmap " + b.title;
        }
    }
    return "";
}

// MW_ROBUSTNESS_SEEDS sets the number of sequences (60 by default); MW_ROBUSTNESS_REPORT prints
// how often each function was called and refused.
TEST(RobustnessTest, RandomCallsKeepTheMeshSoundAndUndoGivesBackTheStart) {
    HostTraceSetEnabled(false);
    std::vector<std::string> names;
    std::map<std::string, std::vector<Kind>> contracts;
    for (const std::string& n : PrimitiveNamesInOrder())
        if (!kLeftOut.count(n)) {
            names.push_back(n);
            contracts[n] = LearnKinds(n);
        }
    ASSERT_GT(names.size(), 70u);
    std::map<std::string, int> calls, refusals;
    const char* seedsText = std::getenv("MW_ROBUSTNESS_SEEDS");
    const unsigned seeds = seedsText ? static_cast<unsigned>(std::atoi(seedsText)) : 60u;
    for (unsigned seed = 1; seed <= seeds; ++seed) {
        HostCtlReset();
        HostTraceSetEnabled(false);
        ResetToolState();
        World w;
        Fuzz f(seed, w);
        const HostCtlEditKind kind = f.Chance(50) ? HostCtlEditKind::kEditablePoly : HostCtlEditKind::kEditPolyModifier;
        w.scene = HostCtlBuildEditScene(RandomMesh(f), kind);
        w.other = HostCtlAddPolyNode("Other", MakeQuadGrid(2, 2));
        HostCtlCamera cam;
        cam.orthoWidth = 8.0f;
        cam.cameraTM = HostCtlLookAt(Point3(1.5f, 1.5f, 10.0f), Point3(1.5f, 1.5f, 0.0f), Point3(0.0f, 1.0f, 0.0f));
        const int vp = HostCtlAddViewport(cam, 64, 48);
        HostCtlSetActiveViewport(vp);
        HostCtlSetCursorClientPos(vp, f.Draw(64), f.Draw(48));
        MNMesh& m = *w.scene.mesh;
        const Snapshot start = SnapshotOf(m);
        std::vector<std::string> done;
        for (int step = 0; step < 40; ++step) {
            const std::string& name = names[static_cast<size_t>(f.Draw(static_cast<int>(names.size())))];
            Primitive* p = dynamic_cast<Primitive*>(GlobalLookup(name));
            ASSERT_NE(p, nullptr) << name;
            auto it = contracts.find(name);
            std::vector<Value*> args = f.Args(it == contracts.end() ? std::vector<Kind>{} : it->second, m.nume);
            if (f.Chance(30)) m.selLevel = f.Draw(4);
            if (f.Chance(20)) HostCtlSetCursorClientPos(vp, f.Draw(64), f.Draw(48));
            done.push_back(name);
            ++calls[name];
            const Snapshot before = SnapshotOf(m);
            const int depth = HostCtlUndoDepth();
            // The calls of this step: the function alone, or its whole drag.
            std::vector<std::pair<std::string, std::vector<Value*>>> run;
            if (const Drag* d = DragOf(name)) {
                auto add = [&](const char* n) {
                    auto k = contracts.find(n);
                    run.emplace_back(n, f.Args(k == contracts.end() ? std::vector<Kind>{} : k->second, m.nume));
                };
                // Flag arguments that make a call the drag's start or one of its steps.
                auto mark = [&](bool start) {
                    std::vector<Value*>& a = run.back().second;
                    const std::string& n = run.back().first;
                    if (n == "MeshWMoveSetup" && a.size() >= 2) a[1] = start ? &true_value : &false_value;
                    if ((n == "MeshWSetFlowSpinner" || n == "MeshWAdjustSpinner1" || n == "MeshWAdjustSpinner2") && a.size() >= 4)
                        a[3] = new Integer(start ? 1 : 0);
                };
                ResetToolState();  // a drag starts from its own collect, never an older one's
                add(d->start[static_cast<size_t>(f.Draw(static_cast<int>(d->start.size())))]);
                mark(true);
                for (int k = f.Draw(3); k > 0; --k) {
                    add(d->previews[static_cast<size_t>(f.Draw(static_cast<int>(d->previews.size())))]);
                    mark(false);
                }
                add(d->commit);
            } else {
                run.emplace_back(name, args);
            }
            for (size_t r = 0; r < run.size(); ++r) {
                const bool commit = r + 1 == run.size();
                Primitive* q = dynamic_cast<Primitive*>(GlobalLookup(run[r].first));
                ASSERT_NE(q, nullptr) << run[r].first;
                std::vector<Value*>& a = run[r].second;
                if (r == 0) HostCtlBeginHold();  // a drag is one transaction, as its panel holds it
                try {
                    q->function()(a.empty() ? nullptr : a.data(), static_cast<int>(a.size()));
                } catch (const MAXScriptException&) {
                    ++refusals[name];
                } catch (const std::exception& e) {
                    ADD_FAILURE() << run[r].first << " threw " << e.what() << " (seed " << seed << ")";
                }
                if (commit) HostCtlAcceptHold(name);
                ASSERT_EQ(MeshIntegrityReport(m), "") << run[r].first << " (seed " << seed << ", step " << step << ")";
            }
            ASSERT_EQ(MeshIntegrityReport(m), "") << name << " (seed " << seed << ", step " << step << ", " << HostCtlEditKindName(kind) << ")";
            ASSERT_EQ(FirstNaN(m), "") << name << " (seed " << seed << ", step " << step << ", " << HostCtlEditKindName(kind) << ")";
            // The call's own undo step, when it made one, goes back and forth exactly.
            if (HostCtlUndoDepth() > depth) {
                const Snapshot after = SnapshotOf(m);
                ASSERT_TRUE(HostCtlUndo());
                EXPECT_TRUE(SnapshotOf(m) == before) << "undo of " << name << " (seed " << seed << ", step " << step << ", " << HostCtlEditKindName(kind) << ")";
                ASSERT_TRUE(HostCtlRedo());
                EXPECT_TRUE(SnapshotOf(m) == after) << "redo of " << name << " (seed " << seed << ", step " << step << ", " << HostCtlEditKindName(kind) << ")";
            } else {
                EXPECT_TRUE(SnapshotOf(m) == before) << name << " changed the mesh without an undo step (seed " << seed << ", step " << step << ", " << HostCtlEditKindName(kind) << ")";
            }
        }
        while (HostCtlUndo()) {
        }
        EXPECT_TRUE(SnapshotOf(m) == start) << "seed " << seed << " after " << ::testing::PrintToString(done);
        EXPECT_EQ(MeshIntegrityReport(m), "") << "seed " << seed;
        ScriptCollectAll();
    }
    HostCtlReset();
    HostTraceSetEnabled(true);
    ResetToolState();
    // The run reached most functions, and most calls got past argument checking.
    EXPECT_GT(calls.size(), names.size() / 2);
    int total = 0, refused = 0;
    for (const auto& c : calls) total += c.second;
    for (const auto& r : refusals) refused += r.second;
    EXPECT_LT(refused, total);
    if (std::getenv("MW_ROBUSTNESS_REPORT")) {
        std::printf("%zu contracts, %d calls, %d refused\n", contracts.size(), total, refused);
        for (const auto& c : calls) std::printf("  %s %d/%d refused\n", c.first.c_str(), refusals[c.first], c.second);
    }
}

}  // namespace
