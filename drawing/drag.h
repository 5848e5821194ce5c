// The protocol shared by the interactive drawing tools (loop slide, move, shift): a collect or
// setup call records the vertices and their start positions, preview calls write new positions
// straight into the mesh without undo records, and the apply call writes the start positions back
// and then the final ones through the undoable write-back, so that one undo returns to the state
// before the drag. The tools keep their own state; this header holds the steps they share.
#pragma once

#include <vector>

#include "frame.h"

#include "host/core/geom.h"

namespace drag {

// The positions one drag call writes: vertex and object-space position, in the order added (the
// tools add them in increasing vertex order).
class DragWrites {
public:
    void Reserve(size_t n) { start_.reserve(n), final_.reserve(n); }
    // A vertex of an apply call: where it started and where it ends.
    void Add(int vert, const Point3& start, const Point3& final) {
        start_.push_back({vert, start});
        final_.push_back({vert, final});
    }
    // A vertex of a preview call: only where it goes now.
    void Add(int vert, const Point3& now) { final_.push_back({vert, now}); }
    bool Empty() const { return final_.empty(); }

    // Preview: the positions straight into the mesh of either kind of object, no record, then the
    // preview notice (also when nothing was written).
    void Preview(const PolyEditTarget& t) const;
    // Apply: the start positions straight into the mesh, then the final ones through the undoable
    // vertex write-back (the modifier's commit is prepared first; a suspended hold is resumed and
    // the vertex-write setting restored on every way out). Entries naming no vertex of the current
    // mesh are skipped and the hold's suspension counts only the writes made.
    void Apply(const PolyEditTarget& t) const;

private:
    std::vector<VertexMove> start_;
    std::vector<VertexMove> final_;
};

}  // namespace drag
