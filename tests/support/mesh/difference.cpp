/*
 * Compares two poly meshes from their totals down to single elements and describes the first
 * mismatch as text, with an empty string for no difference found. The order matters: counts and
 * array sizes are matched first, so the later loops can walk one mesh and index the other with the
 * same number. Vertices come before edges, then faces, then map channels, so a message about a
 * face implies that the vertices and edges already agreed.
 */
#include "mesh/difference.h"

#include <sstream>

namespace {

// Formats a value for the messages. A float gets the stream's default six significant digits, so
// the comparisons on positions use the values and not this text.
template <class T>
std::string Str(const T& v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

std::string Pt(const Point3& p) { return "[" + Str(p.x) + "," + Str(p.y) + "," + Str(p.z) + "]"; }

// Lists are compared through this text as well as printed. The commas keep (1,23) and (12,3)
// apart, and an empty list gives "()".
std::string Tabs(const Tab<int>& t) {
    std::string s = "(";
    for (int k = 0; k < t.Count(); ++k) s += (k ? "," : "") + std::to_string(t[k]);
    return s + ")";
}

}  // namespace

std::string MeshDifference(const MNMesh& a, const MNMesh& b) {
    if (a.numv != b.numv || a.nume != b.nume || a.numf != b.numf)
        return "counts " + Str(a.numv) + "/" + Str(a.nume) + "/" + Str(a.numf) + " vs " + Str(b.numv) + "/" +
               Str(b.nume) + "/" + Str(b.numf);
    if (a.selLevel != b.selLevel) return "selLevel " + Str(a.selLevel) + " vs " + Str(b.selLevel);
    if (a.v.size() != b.v.size() || a.e.size() != b.e.size() || a.f.size() != b.f.size() ||
        a.vedg.size() != b.vedg.size() || a.vfac.size() != b.vfac.size())
        return "array sizes";
    for (size_t i = 0; i < a.v.size(); ++i) {
        // Positions must match exactly, with no tolerance.
        if (a.v[i].p != b.v[i].p) return "vertex " + Str(i) + " at " + Pt(a.v[i].p) + " vs " + Pt(b.v[i].p);
        if (a.v[i].flags != b.v[i].flags) return "vertex " + Str(i) + " flags " + Str(a.v[i].flags) + " vs " + Str(b.v[i].flags);
        // Order counts in the incidence lists: the same edges listed in another order are a
        // difference.
        if (Tabs(a.vedg[i]) != Tabs(b.vedg[i])) return "vertex " + Str(i) + " edges " + Tabs(a.vedg[i]) + " vs " + Tabs(b.vedg[i]);
        if (Tabs(a.vfac[i]) != Tabs(b.vfac[i])) return "vertex " + Str(i) + " faces " + Tabs(a.vfac[i]) + " vs " + Tabs(b.vfac[i]);
    }
    for (size_t i = 0; i < a.e.size(); ++i) {
        const MNEdge &x = a.e[i], &y = b.e[i];
        // Direction counts too, so an edge stored as (0,1) differs from one stored as (1,0).
        if (x.v1 != y.v1 || x.v2 != y.v2 || x.f1 != y.f1 || x.f2 != y.f2 || x.flags != y.flags)
            return "edge " + Str(i) + " (" + Str(x.v1) + "," + Str(x.v2) + "," + Str(x.f1) + "," + Str(x.f2) + "," +
                   Str(x.flags) + ") vs (" + Str(y.v1) + "," + Str(y.v2) + "," + Str(y.f1) + "," + Str(y.f2) + "," +
                   Str(y.flags) + ")";
    }
    for (size_t i = 0; i < a.f.size(); ++i) {
        const MNFace &x = a.f[i], &y = b.f[i];
        if (x.deg != y.deg || Tabs(x.vtx) != Tabs(y.vtx) || Tabs(x.edg) != Tabs(y.edg))
            return "face " + Str(i) + " " + Tabs(x.vtx) + Tabs(x.edg) + " vs " + Tabs(y.vtx) + Tabs(y.edg);
        if (x.flags != y.flags || x.smGroup != y.smGroup || x.material != y.material)
            return "face " + Str(i) + " flags " + Str(x.flags) + " vs " + Str(y.flags);
        if (Tabs(x.tri) != Tabs(y.tri)) return "face " + Str(i) + " triangulation";
    }
    if (a.MNum() != b.MNum()) return "map count";
    for (int ch = 0; ch < a.MNum(); ++ch) {
        const MNMap *x = a.M(ch), *y = b.M(ch);
        if (!x || !y) continue;
        // Matching counts let the loops below index both channels up to x's counts.
        if (x->flags != y->flags || x->numv != y->numv || x->numf != y->numf) return "map " + Str(ch) + " counts";
        for (int i = 0; i < x->numv; ++i)
            if (x->v[static_cast<size_t>(i)] != y->v[static_cast<size_t>(i)]) return "map " + Str(ch) + " vertex " + Str(i);
        for (int i = 0; i < x->numf; ++i)
            if (Tabs(x->f[static_cast<size_t>(i)].tv) != Tabs(y->f[static_cast<size_t>(i)].tv))
                return "map " + Str(ch) + " face " + Str(i);
    }
    return "";
}
