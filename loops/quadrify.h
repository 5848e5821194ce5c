// The edge score of quadrify, for the tool and its tests.
#pragma once

class MNMesh;

namespace loops_detail {

// The score of removing edge `e` between two triangles: with P, Q its ends and G, H the third
// corners of its two faces, the quad's corner angles A_P and A_Q (degrees) are scored as
// d(A_Q) + d(A_Q + A_P), where d(x) = -|x - 90|. Higher is better; a perfect square's diagonal
// scores -90. False when the edge is not between two triangles (open, dead, or beside a face of
// another degree).
bool QuadrifyScore(const MNMesh& m, int e, float& score);

}  // namespace loops_detail
