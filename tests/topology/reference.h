// Literal reference forms of the generators and of their two shared walks, for comparison with
// the tools on small meshes (see reference.cpp).
#pragma once

#include "host/core/bitarray.h"
#include "host/mesh/mnmesh.h"

// Gives test code two walks that work directly on a mesh it supplies, and a set of script-style
// entry points that find their own edit target and return undefined when there is none. Value and
// the modifier interface are used only through pointers, so naming them is enough here.
class Value;
class PolyModifierInterface;

namespace topotest {

// The mod pointer is used only when isModifier is true; otherwise positions are written straight
// into m.
void LiteralRelaxVertices(MNMesh& m, const BitArray& verts, int sweeps, bool isModifier, PolyModifierInterface* mod);
// A non-zero useRing walks edge rings, zero walks loops.
BitArray LiteralSelectAlternateEdges(const MNMesh& m, const BitArray& edges, int useRing);

Value* RefTopoRemVerts(Value** args, int count);
Value* RefTopoRelax(Value** args, int count);
Value* RefTopoBrickTile(Value** args, int count);
Value* RefTopoHive(Value** args, int count);
Value* RefTopoEdgeDir(Value** args, int count);
Value* RefTopoBrick(Value** args, int count);
Value* RefTopoBrick2(Value** args, int count);
Value* RefTopoHoles(Value** args, int count);
Value* RefTopoTwos(Value** args, int count);
Value* RefTopoSkin(Value** args, int count);
Value* RefTopoBrick3(Value** args, int count);
Value* RefTopoStar(Value** args, int count);
Value* RefTopoPlanks1(Value** args, int count);
Value* RefTopoPlanks2(Value** args, int count);
Value* RefTopoPlanks3(Value** args, int count);
Value* RefTopoPlanks4(Value** args, int count);
Value* RefTopoCross(Value** args, int count);
Value* RefTopoChaos(Value** args, int count);
Value* RefTopoTatter(Value** args, int count);
Value* RefTopoSimplify(Value** args, int count);

}  // namespace topotest
