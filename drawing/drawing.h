// Interactive drawing tools: the script functions of this subsystem, by family file.
#pragma once

class Value;

// ---- intersections.cpp: ray and line intersection queries ----------------------------------
// Pure queries: nothing is changed, recorded or kept. Rays are world rays whose direction is used
// unnormalised; a ray hits a triangle only from its front side (winding V0, V1, V2), the nearest
// ray parameter below 1e6 wins with no lower bound (a triangle behind the origin wins), edges and
// corners count as inside and ties keep the first triangle. A wrong argument type raises the
// host's conversion error.

// (node, ray) -> Point3: the world hit point on the node's evaluated triangle mesh (determinant
// epsilon 1e-12); `undefined` without a hit or when the node's evaluated object is no triangle
// mesh.
Value* MeshWIntersect(Value** args, int count);
// (node, ray) -> Point3: the world unit normal, (V1 - V0) x (V2 - V0) taken through the node's
// transform without translation, of the hit triangle (epsilon 1e-7); `undefined` as above.
Value* MeshWIntersectNormal(Value** args, int count);
// (node, ray) -> #(face + 1, [w0, w1, w2]): the hit triangle and the barycentric weights of its
// corners by the area rule (epsilon 1e-7); `undefined` as above.
Value* MeshWIntersectVC(Value** args, int count);
// (ray) -> Point3: the world hit point on the edited poly object (the Modify panel's Editable
// Poly or Edit Poly modifier with one selected node), every face triangulated by the host, dead
// and hidden faces included (epsilon 1e-7); `undefined` without a hit, for a mesh without faces
// or when there is no such object (the ray is then not read).
Value* MeshWPIntersect(Value** args, int count);
// (a, b, c, d: Point3, x and y used) -> Point2: where segment a-b meets segment c-d: a shared
// end, an end lying on the other segment (within about 5 degrees), or the crossing strictly
// inside both; `undefined` when they do not meet (parallel or zero-length segments included).
Value* MeshWIntersectLines(Value** args, int count);

// ---- help_dialogs.cpp: quick-info dialogs ---------------------------------------------------
// () -> ok. Each opens the modeless quick-info dialog of one drawing tool (a rollout named
// PD<tool>helproll, 320 pixels wide, listing the tool's gestures, with a Close button that
// destroys it). The dialog text runs with errors shown; the result is ok whatever happens.
Value* MeshWHelpBuild(Value** args, int count);
Value* MeshWHelpConnect(Value** args, int count);
Value* MeshWHelpSwiftLoop(Value** args, int count);
Value* MeshWHelpBorder(Value** args, int count);
Value* MeshWHelpMove(Value** args, int count);
Value* MeshWHelpOptimizer(Value** args, int count);
Value* MeshWHelpPolyTopo(Value** args, int count);
Value* MeshWHelpPolySurf(Value** args, int count);
Value* MeshWHelpPolyShapes(Value** args, int count);
Value* MeshWHelpPolyStrips(Value** args, int count);
Value* MeshWHelpPolyBranch(Value** args, int count);
Value* MeshWHelpSplines(Value** args, int count);

// ---- face_creation.cpp: face creation -------------------------------------------------------
// (verts: BitArray, its set bits below the vertex count, used at its own length) -> Integer: the
// 1-based number of one new face over the vertices, ordered into a cycle (three: as given or
// reversed; four: the shortest of the three perimeters; more: by angle about their centroid from
// the lowest vertex towards its nearest) and turned to face the active viewport's viewer. The
// face is made inside its own undo transaction, accepted as "Create Face" when its world normal
// does not face away; otherwise it is deleted again (on the modifier the delete-isolated-vertices
// option is left off) and the transaction cancelled. `undefined` with fewer than three vertices
// (no transaction), when the host makes no face, when it faces away, or when there is no edited
// Editable Poly or Edit Poly modifier with one selected node.
Value* MeshWCreateFace(Value** args, int count);
