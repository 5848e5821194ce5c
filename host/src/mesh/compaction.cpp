// Compaction of the host's poly mesh: dead elements dropped and the survivors renumbered.
#include <utility>
#include <vector>

#include "mesh/in_place_paths.h"
#include "mesh/mnmesh_internal.h"

using namespace mnmesh_internal;

namespace {

// Moves the map faces of every channel in use to their faces' new numbers (fmap: -1 for a dead
// face) and cuts the channels to `nf` faces. With `sameF` no face moves.
void CompactMapFaces(MNMesh& m, const std::vector<int>& fmap, int numf, int nf, bool sameF) {
    for (int ch = 0; ch < m.MNum(); ++ch) {
        MNMap* map = m.M(ch);
        // A channel with another face count does not match fmap's numbering, so it is left as it
        // is.
        if (!map || map->GetFlag(MN_DEAD) || map->numf != numf) continue;
        if (!sameF) {
            for (int i = 0; i < numf; ++i) {
                const int to = fmap[static_cast<size_t>(i)];
                // New numbers never exceed old ones, so walking upwards overwrites only faces that
                // are dead or already moved. Skipping to == i avoids moving a face onto itself.
                if (to >= 0 && to != i) map->f[static_cast<size_t>(to)] = std::move(map->f[static_cast<size_t>(i)]);
            }
        }
        map->f.resize(static_cast<size_t>(nf));
        map->numf = nf;
    }
}

// CollapseDeadStructs' moves and renumbering with the same results, for arrays as long as the
// counts: a level without dead elements keeps its numbers, so references to it are only
// checked against its count instead of being looked up in its map (which is most of the cost on
// a large mesh: every face's corners when only edges and faces died, every vertex's face list
// when only vertices and edges did).
void CollapseDeadStructsInPlace(MNMesh& m, const std::vector<int>& vmap, const std::vector<int>& emap,
                      const std::vector<int>& fmap, int nv, int ne, int nf) {
    const int numv = m.numv, nume = m.nume, numf = m.numf;
    // Equal counts mean nothing died on that level, so its map is the identity.
    const bool sameV = nv == numv, sameE = ne == nume, sameF = nf == numf;
    auto at = [](const std::vector<int>& map, bool same, int x) {
        const int n = static_cast<int>(map.size());
        // References outside the old count become -1, the same result as for a dead element.
        if (x < 0 || x >= n) return -1;
        return same ? x : map[static_cast<size_t>(x)];
    };
    // Filters and renumbers a list within its own storage; the write position never passes the
    // read position, so order is kept. With 7 dead, 4 mapped to 3 and 9 to 7, the list 4, 7, 9
    // becomes 3, 7.
    auto remapList = [&](Tab<int>& list, const std::vector<int>& map, bool same) {
        int w = 0;
        const int count = list.Count();
        for (int k = 0; k < count; ++k) {
            const int y = at(map, same, list[k]);
            if (y >= 0) list[w++] = y;
        }
        if (w != count) list.SetCount(w);
    };
    // Goes upwards so that each target slot has already been read or belonged to a dead vertex.
    for (int i = 0; i < numv; ++i) {
        const int to = vmap[static_cast<size_t>(i)];
        if (to < 0) continue;
        if (to != i) {
            m.v[static_cast<size_t>(to)] = m.v[static_cast<size_t>(i)];
            m.vedg[static_cast<size_t>(to)] = std::move(m.vedg[static_cast<size_t>(i)]);
            m.vfac[static_cast<size_t>(to)] = std::move(m.vfac[static_cast<size_t>(i)]);
        }
        // The lists are remapped at the new position because the old one may just have been moved
        // from.
        remapList(m.vedg[static_cast<size_t>(to)], emap, sameE);
        remapList(m.vfac[static_cast<size_t>(to)], fmap, sameF);
    }
    // Cuts the arrays only after the last survivor has moved down; the tail still held live
    // vertices until then.
    m.v.resize(static_cast<size_t>(nv));
    m.vedg.resize(static_cast<size_t>(nv));
    m.vfac.resize(static_cast<size_t>(nv));
    for (int i = 0; i < nume; ++i) {
        const int to = emap[static_cast<size_t>(i)];
        if (to < 0) continue;
        MNEdge ed = m.e[static_cast<size_t>(i)];
        // A dead end vertex or face turns into -1; the edge itself stays.
        ed.v1 = at(vmap, sameV, ed.v1);
        ed.v2 = at(vmap, sameV, ed.v2);
        ed.f1 = at(fmap, sameF, ed.f1);
        ed.f2 = at(fmap, sameF, ed.f2);
        m.e[static_cast<size_t>(to)] = ed;
    }
    m.e.resize(static_cast<size_t>(ne));
    CompactMapFaces(m, fmap, numf, nf, sameF);
    for (int i = 0; i < numf; ++i) {
        const int to = fmap[static_cast<size_t>(i)];
        if (to < 0) continue;
        if (to != i) m.f[static_cast<size_t>(to)] = std::move(m.f[static_cast<size_t>(i)]);
        MNFace& fc = m.f[static_cast<size_t>(to)];
        // The corner count stays the same: a reference to a dead vertex or edge becomes -1 and is
        // not removed, unlike in the vertex lists.
        for (int k = 0; k < fc.deg; ++k) {
            fc.vtx[k] = at(vmap, sameV, fc.vtx[k]);
            fc.edg[k] = at(emap, sameE, fc.edg[k]);
        }
    }
    m.f.resize(static_cast<size_t>(nf));
    m.numv = nv;
    m.nume = ne;
    m.numf = nf;
}

}  // namespace


// Removes elements flagged MN_DEAD and numbers the survivors consecutively in their old order:
// with vertices 1 and 3 of five dead, vmap is 0, -1, 1, -1, 2. All three maps must be finished
// before anything moves, because vertices, edges and faces refer to one another. Indices held
// outside the mesh are stale afterwards.
void MNMesh::CollapseDeadStructs() {
    std::vector<int> vmap(static_cast<size_t>(numv), -1), emap(static_cast<size_t>(nume), -1),
        fmap(static_cast<size_t>(numf), -1);
    int nv = 0, ne = 0, nf = 0;
    for (int i = 0; i < numv; ++i)
        if (!v[static_cast<size_t>(i)].GetFlag(MN_DEAD)) vmap[static_cast<size_t>(i)] = nv++;
    for (int i = 0; i < nume; ++i)
        if (!e[static_cast<size_t>(i)].GetFlag(MN_DEAD)) emap[static_cast<size_t>(i)] = ne++;
    for (int i = 0; i < numf; ++i)
        if (!f[static_cast<size_t>(i)].GetFlag(MN_DEAD)) fmap[static_cast<size_t>(i)] = nf++;
    // With nothing dead the mesh is left untouched, including array entries beyond the counts.
    if (nv == numv && ne == nume && nf == numf) return;
    // The in-place variant needs arrays exactly as long as their counts; with spare entries, or
    // with fastCompaction off, the general code below runs.
    if (fastCompaction && static_cast<int>(v.size()) == numv && static_cast<int>(vedg.size()) == numv &&
        static_cast<int>(vfac.size()) == numv && static_cast<int>(e.size()) == nume && static_cast<int>(f.size()) == numf) {
        CollapseDeadStructsInPlace(*this, vmap, emap, fmap, nv, ne, nf);
        return;
    }
    auto remapList = [](Tab<int>& list, const std::vector<int>& map) {
        int w = 0;
        for (int k = 0; k < list.Count(); ++k) {
            const int x = list[k];
            // Dead and out-of-range references both give -1 and drop out of the list, so a vertex
            // can end with empty lists.
            const int y = x >= 0 && x < static_cast<int>(map.size()) ? map[static_cast<size_t>(x)] : -1;
            if (y >= 0) list[w++] = y;
        }
        list.SetCount(w);
    };
    auto at = [](const std::vector<int>& map, int x) {
        return x >= 0 && x < static_cast<int>(map.size()) ? map[static_cast<size_t>(x)] : -1;
    };
    for (int i = 0; i < numv; ++i) {
        const int to = vmap[static_cast<size_t>(i)];
        if (to < 0) continue;
        if (to != i) {
            v[static_cast<size_t>(to)] = v[static_cast<size_t>(i)];
            vedg[static_cast<size_t>(to)] = std::move(vedg[static_cast<size_t>(i)]);
            vfac[static_cast<size_t>(to)] = std::move(vfac[static_cast<size_t>(i)]);
        }
        remapList(vedg[static_cast<size_t>(to)], emap);
        remapList(vfac[static_cast<size_t>(to)], fmap);
    }
    // Also discards any spare entries that lay beyond the old counts.
    v.resize(static_cast<size_t>(nv));
    vedg.resize(static_cast<size_t>(nv));
    vfac.resize(static_cast<size_t>(nv));
    for (int i = 0; i < nume; ++i) {
        const int to = emap[static_cast<size_t>(i)];
        if (to < 0) continue;
        // Works on a copy, so the slot at `to` is written once with its references already
        // renumbered.
        MNEdge ed = e[static_cast<size_t>(i)];
        ed.v1 = at(vmap, ed.v1);
        ed.v2 = at(vmap, ed.v2);
        ed.f1 = at(fmap, ed.f1);
        ed.f2 = at(fmap, ed.f2);
        e[static_cast<size_t>(to)] = ed;
    }
    e.resize(static_cast<size_t>(ne));
    // Passing false is right even if no face died: the map is then the identity and the to != i
    // test skips each move. It needs the old numf, so it must run before the counts change.
    CompactMapFaces(*this, fmap, numf, nf, false);
    for (int i = 0; i < numf; ++i) {
        const int to = fmap[static_cast<size_t>(i)];
        if (to < 0) continue;
        if (to != i) f[static_cast<size_t>(to)] = std::move(f[static_cast<size_t>(i)]);
        MNFace& fc = f[static_cast<size_t>(to)];
        for (int k = 0; k < fc.deg; ++k) {
            fc.vtx[k] = at(vmap, fc.vtx[k]);
            fc.edg[k] = at(emap, fc.edg[k]);
        }
    }
    f.resize(static_cast<size_t>(nf));
    // The counts change last, since the loops above run over the old numbering.
    numv = nv;
    nume = ne;
    numf = nf;
}
