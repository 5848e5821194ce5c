// Full consistency check of an MNMesh.
#include <algorithm>
#include <string>
#include <vector>

#include "host/mesh/mnmesh.h"
#include "hostctl/mesh.h"
#include "mesh/mnmesh_internal.h"

namespace {

std::string S(int x) { return std::to_string(x); }

}  // namespace

// Returns one message per broken rule, and an empty list for a consistent mesh. Array sizes come
// first, then faces with their map faces, map channels, edges and vertices. Links are tested from
// both ends: a face must name its edges and vertices, and those must name the face in return, so a
// one-sided change shows up whichever side was missed.
std::vector<std::string> CheckMeshIntegrity(const MNMesh& m) {
    std::vector<std::string> out;
    auto bad = [&](const std::string& s) {
        // Only the first 200 messages are kept. The checks still run to the end, but a badly
        // broken mesh cannot grow the list without limit.
        if (out.size() < 200) out.push_back(s);
    };
    if (m.numv != static_cast<int>(m.v.size())) bad("numv " + S(m.numv) + " differs from the vertex array");
    if (m.nume != static_cast<int>(m.e.size())) bad("nume " + S(m.nume) + " differs from the edge array");
    if (m.numf != static_cast<int>(m.f.size())) bad("numf " + S(m.numf) + " differs from the face array");
    if (static_cast<int>(m.vedg.size()) != m.numv) bad("vedg has " + S(static_cast<int>(m.vedg.size())) + " lists");
    if (static_cast<int>(m.vfac.size()) != m.numv) bad("vfac has " + S(static_cast<int>(m.vfac.size())) + " lists");
    // Everything below indexes the arrays by these counts, so a wrong size ends the check here
    // instead of leading to reads out of range.
    if (!out.empty()) return out;
    const int nv = m.numv, ne = m.nume, nf = m.numf;
    // The range is tested before the flag is read, so these accept any int: a link of -1 or one
    // past the end is simply not live.
    auto liveV = [&](int x) { return x >= 0 && x < nv && !m.v[static_cast<size_t>(x)].GetFlag(MN_DEAD); };
    auto liveE = [&](int x) { return x >= 0 && x < ne && !m.e[static_cast<size_t>(x)].GetFlag(MN_DEAD); };
    auto liveF = [&](int x) { return x >= 0 && x < nf && !m.f[static_cast<size_t>(x)].GetFlag(MN_DEAD); };

    for (int i = 0; i < nf; ++i) {
        const MNFace& fc = m.f[static_cast<size_t>(i)];
        if (fc.GetFlag(MN_DEAD)) continue;
        const std::string F = "face " + S(i);
        if (fc.deg < 3) bad(F + ": degree " + S(fc.deg));
        // The loops below run to the degree over both lists, so the rest of this face is skipped
        // when a length differs.
        if (fc.vtx.Count() != fc.deg || fc.edg.Count() != fc.deg) {
            bad(F + ": corner or side list length differs from the degree");
            continue;
        }
        // An empty triangulation is accepted. Otherwise a face of degree n has n - 2 triangles of
        // three corners: 6 entries for a quad, 9 for a pentagon. The entries are corner numbers
        // within the face, 0 to degree - 1, not vertex indices.
        if (fc.tri.Count() != 0 && fc.tri.Count() != 3 * (fc.deg - 2)) bad(F + ": stored triangulation of wrong length");
        for (int k = 0; k < fc.tri.Count(); ++k)
            if (fc.tri[k] < 0 || fc.tri[k] >= fc.deg) bad(F + ": triangulation corner out of range");
        for (int k = 0; k < fc.deg; ++k) {
            // Side k runs from corner k to the next one, wrapping at the end: in a quad, side 3
            // runs from corner 3 back to corner 0.
            const int a = fc.vtx[k], b = fc.vtx[(k + 1) % fc.deg];
            if (!liveV(a)) bad(F + ": corner " + S(k) + " is vertex " + S(a) + ", not a live vertex");
            for (int j = 0; j < k; ++j)
                if (fc.vtx[j] == a) bad(F + ": vertex " + S(a) + " repeated");
            const int ed = fc.edg[k];
            if (!liveE(ed)) {
                bad(F + ": side " + S(k) + " is edge " + S(ed) + ", not a live edge");
                continue;
            }
            const MNEdge& x = m.e[static_cast<size_t>(ed)];
            // An edge runs v1 to v2 as its f1 face goes round, and the f2 face passes it the other
            // way. For an edge from 4 to 7, the f1 face has corner 4 followed by 7, the f2 face 7
            // followed by 4.
            if (x.f1 == i) {
                if (x.v1 != a || x.v2 != b) bad(F + ": side " + S(k) + " (edge " + S(ed) + ") is f1 but does not run v1 to v2");
            } else if (x.f2 == i) {
                if (x.v2 != a || x.v1 != b) bad(F + ": side " + S(k) + " (edge " + S(ed) + ") is f2 but does not run v2 to v1");
            } else {
                bad(F + ": side " + S(k) + " is edge " + S(ed) + ", which does not name the face");
            }
            // The liveV test guards the index into vfac; a corner that is not live was already
            // reported above.
            if (liveV(a) && std::count(m.vfac[static_cast<size_t>(a)].begin(), m.vfac[static_cast<size_t>(a)].end(), i) != 1)
                bad(F + ": not exactly once in the face list of vertex " + S(a));
        }
        for (int ch = 0; ch < m.MNum(); ++ch) {
            const MNMap* map = m.M(ch);
            if (!map || map->GetFlag(MN_DEAD)) continue;
            const MNMapFace* mf = m.MF(ch, i);
            if (!mf) {
                bad(F + ": no map face in channel " + S(ch));
                continue;
            }
            // A map face pairs its corners one to one with those of the mesh face, so both the
            // degree and the list length must agree before tv is read.
            if (mf->deg != fc.deg || mf->tv.Count() != fc.deg) {
                bad(F + ": map face of channel " + S(ch) + " has degree " + S(mf->deg));
                continue;
            }
            for (int k = 0; k < mf->deg; ++k)
                if (mf->tv[k] < 0 || mf->tv[k] >= map->numv)
                    bad(F + ": map corner " + S(k) + " of channel " + S(ch) + " out of range");
        }
    }
    for (int ch = 0; ch < m.MNum(); ++ch) {
        const MNMap* map = m.M(ch);
        if (!map || map->GetFlag(MN_DEAD)) continue;
        if (map->numf != nf || static_cast<int>(map->f.size()) != nf) bad("map channel " + S(ch) + ": face count differs");
        if (map->numv != static_cast<int>(map->v.size())) bad("map channel " + S(ch) + ": numv differs from its array");
    }
    for (int i = 0; i < ne; ++i) {
        const MNEdge& x = m.e[static_cast<size_t>(i)];
        if (x.GetFlag(MN_DEAD)) continue;
        const std::string E = "edge " + S(i);
        // The ends index vedg further down, so an edge with a bad end is not examined further.
        if (!liveV(x.v1) || !liveV(x.v2) || x.v1 == x.v2) {
            bad(E + ": bad ends " + S(x.v1) + ", " + S(x.v2));
            continue;
        }
        if (!liveF(x.f1)) bad(E + ": f1 " + S(x.f1) + " is not a live face");
        // Only f2 may be -1, which marks an edge with a face on one side; that single face must
        // therefore sit in f1.
        if (x.f2 != -1 && !liveF(x.f2)) bad(E + ": f2 " + S(x.f2) + " is not a live face or -1");
        if (x.f1 == x.f2) bad(E + ": f1 equals f2");
        // Skips an f2 of -1 as well as links already reported, since neither can index the face
        // array.
        for (int fi : {x.f1, x.f2}) {
            if (!liveF(fi)) continue;
            const MNFace& fc = m.f[static_cast<size_t>(fi)];
            if (std::count(fc.edg.begin(), fc.edg.end(), i) != 1) bad(E + ": face " + S(fi) + " does not hold it once");
        }
        for (int end : {x.v1, x.v2})
            if (std::count(m.vedg[static_cast<size_t>(end)].begin(), m.vedg[static_cast<size_t>(end)].end(), i) != 1)
                bad(E + ": not exactly once in the edge list of vertex " + S(end));
    }
    for (int i = 0; i < nv; ++i) {
        const std::string V = "vertex " + S(i);
        const Tab<int>& le = m.vedg[static_cast<size_t>(i)];
        const Tab<int>& lf = m.vfac[static_cast<size_t>(i)];
        // Dead vertices keep their slots in vedg and vfac, but both lists must be empty.
        if (m.v[static_cast<size_t>(i)].GetFlag(MN_DEAD)) {
            if (le.Count() || lf.Count()) bad(V + ": dead but has edges or faces");
            continue;
        }
        for (int k = 0; k < le.Count(); ++k) {
            if (!liveE(le[k])) {
                bad(V + ": edge list holds " + S(le[k]) + ", not a live edge");
                continue;
            }
            // The edge pass proved that every live edge is in the lists of its two ends; this is
            // the reverse, that a list holds nothing foreign.
            const MNEdge& x = m.e[static_cast<size_t>(le[k])];
            if (x.v1 != i && x.v2 != i) bad(V + ": edge list holds edge " + S(le[k]) + ", which does not end here");
        }
        for (int k = 0; k < lf.Count(); ++k) {
            if (!liveF(lf[k])) {
                bad(V + ": face list holds " + S(lf[k]) + ", not a live face");
                continue;
            }
            if (m.f[static_cast<size_t>(lf[k])].VertIndex(i) < 0)
                bad(V + ": face list holds face " + S(lf[k]) + ", which has no such corner");
        }
    }
    return out;
}

// Joins the messages, each ended by a newline, so a consistent mesh gives an empty string.
std::string MeshIntegrityReport(const MNMesh& mesh) {
    std::string s;
    for (const std::string& line : CheckMeshIntegrity(mesh)) s += line + "\n";
    return s;
}
