// Reading a poly mesh from an OBJ file and writing one back, with its selection.
#pragma once

#include <string>

class MNMesh;

// Reads the vertices and faces of the OBJ file at `path` into `mesh`, polygons kept as polygons
// (normals, groups, lines and materials are ignored; no other file is opened). Texture
// coordinates ("vt u v", w dropped) become map channel 1 when any face corner names one
// ("v/t", "v/t/n"): one map vertex per vt line in file order, one map face per face with its
// corners' indices, so a vertex that two faces give different coordinates lies on a seam
// (MN_EDGE_MAP_SEAM set). Corners without one ("v", "v//n") share an extra map vertex (0, 0)
// after the file's. Every problem is an error naming the file and, where it lies on one, the
// line ("FILE:LINE: what"): a file that cannot be read, a vertex line without three finite
// numbers, a texture coordinate line without one to three finite numbers, a face index that is
// not a non-zero integer or that names no vertex (or no texture coordinate), a face of fewer than
// three corners or with a repeated corner, a face that uses an edge in the direction another
// face already does (the mesh must be consistently oriented, two faces at most to an edge), a
// file without faces. On an error `mesh` is left unchanged.
bool ReadObjMesh(const std::string& path, MNMesh* mesh, std::string* error);

// Live elements and selected live elements of a mesh.
struct MeshCounts {
    int verts = 0, edges = 0, faces = 0;
    int selVerts = 0, selEdges = 0, selFaces = 0;
};
MeshCounts CountMesh(const MNMesh& mesh);
// "mesh: 48 verts, 96 edges, 48 faces; selected: 0 verts, 8 edges, 0 faces"
std::string SummaryLine(const MeshCounts& counts);

// Writes the live part of `mesh` to `path` as OBJ: the live vertices in index order ("v x y z"),
// map channel 1 when it is in use and every live face has a whole map face in it (the map
// vertices the live faces use, in index order, as "vt u v"), the live faces in index order
// ("f a b c ..." or "f a/ta b/tb ...", 1-based), and comment lines with the selection
// level and the selected elements of each level, 1-based, as the file numbers them:
//   # selection-level edge
//   # selected-vertices 1 5 7
//   # selected-edges 3 8
//   # selected-faces
// plus "# hidden-vertices ..." and "# hidden-faces ..." when any are hidden. Dead elements are
// skipped and the survivors renumbered in their order; edges are numbered as a reader of the file
// numbers them: in order of first appearance, face by face, corner by corner. The file is written
// beside its final name and renamed into place, so a failed write leaves no partial file.
bool WriteObjMesh(const MNMesh& mesh, const std::string& path, std::string* error);
