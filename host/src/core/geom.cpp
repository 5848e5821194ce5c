/*
 * Builds and combines affine transforms kept as four rows: the images of the three axes, then the
 * translation. Points are row vectors, so a * b applies a first and b second, and the member
 * rotations and Scale act after what the matrix already does, on its translation too. Here %
 * serves as the dot product and ^ as the cross product; angles are in radians.
 */
#include "host/core/geom.h"

Matrix3 Matrix3::operator*(const Matrix3& b) const {
    Matrix3 r;
    // Axis rows are directions and must not pick up b's translation; only the last row is moved as
    // a point.
    for (int i = 0; i < 3; ++i) r.m_[i] = b.VectorTransform(m_[i]);
    r.m_[3] = b.PointTransform(m_[3]);
    return r;
}

void Matrix3::RotateZ(float angle) { *this = *this * RotateZMatrix(angle); }
void Matrix3::RotateX(float angle) { *this = *this * RotateXMatrix(angle); }
void Matrix3::RotateY(float angle) { *this = *this * RotateYMatrix(angle); }
void Matrix3::Scale(const Point3& s) { *this = *this * ScaleMatrix(s); }

float Matrix3::Determinant() const {
    return m_[0] % (m_[1] ^ m_[2]);
}

// A zero, infinite or NaN determinant yields a default-built Matrix3 with no other signal, so a
// caller that must tell the cases apart has to test Determinant itself.
Matrix3 Inverse(const Matrix3& m) {
    const Point3 a = m.GetRow(0), b = m.GetRow(1), c = m.GetRow(2);
    const float det = a % (b ^ c);
    if (det == 0.0f || !std::isfinite(det)) return Matrix3();
    // Inverse of the 3x3 part: columns are the cross products divided by the determinant.
    const Point3 c0 = (b ^ c) / det, c1 = (c ^ a) / det, c2 = (a ^ b) / det;
    Matrix3 r(Point3(c0.x, c1.x, c2.x), Point3(c0.y, c1.y, c2.y), Point3(c0.z, c1.z, c2.z),
              Point3(0.0f, 0.0f, 0.0f));
    // Undoes the translation in the inverted axes: scale 2 with translation (4, 0, 0) inverts to
    // scale 0.5 with translation (-2, 0, 0).
    r.SetTrans(-r.VectorTransform(m.GetTrans()));
    return r;
}

Matrix3 TransMatrix(const Point3& p) {
    Matrix3 m;
    m.SetTrans(p);
    return m;
}

Matrix3 ScaleMatrix(const Point3& s) {
    return Matrix3(Point3(s.x, 0.0f, 0.0f), Point3(0.0f, s.y, 0.0f), Point3(0.0f, 0.0f, s.z),
                   Point3(0.0f, 0.0f, 0.0f));
}

// A positive angle turns Y towards Z; likewise RotateYMatrix turns Z towards X and RotateZMatrix
// turns X towards Y.
Matrix3 RotateXMatrix(float a) {
    const float c = std::cos(a), s = std::sin(a);
    return Matrix3(Point3(1.0f, 0.0f, 0.0f), Point3(0.0f, c, s), Point3(0.0f, -s, c),
                   Point3(0.0f, 0.0f, 0.0f));
}

Matrix3 RotateYMatrix(float a) {
    const float c = std::cos(a), s = std::sin(a);
    return Matrix3(Point3(c, 0.0f, -s), Point3(0.0f, 1.0f, 0.0f), Point3(s, 0.0f, c),
                   Point3(0.0f, 0.0f, 0.0f));
}

Matrix3 RotateZMatrix(float a) {
    const float c = std::cos(a), s = std::sin(a);
    return Matrix3(Point3(c, s, 0.0f), Point3(-s, c, 0.0f), Point3(0.0f, 0.0f, 1.0f),
                   Point3(0.0f, 0.0f, 0.0f));
}

// Builds a right-handed orthonormal frame whose Z row is the normal. A normal of (0, 0, 1) gives
// the identity axes, and one that normalises to zero is treated the same way.
void MatrixFromNormal(const Point3& normal, Matrix3& mat) {
    Point3 z = normal.Normalize();
    if (z.LengthSquared() == 0.0f) z = Point3(0.0f, 0.0f, 1.0f);
    // Pick the world axis least aligned with z to build X.
    Point3 up = std::fabs(z.x) < 0.9f ? Point3(1.0f, 0.0f, 0.0f) : Point3(0.0f, 1.0f, 0.0f);
    Point3 y = (z ^ up).Normalize();
    Point3 x = (y ^ z).Normalize();
    mat = Matrix3(x, y, z, Point3(0.0f, 0.0f, 0.0f));
}

// Normalises the axis first, so its length does not affect the rotation.
Quat::Quat(const AngAxis& aa) {
    const Point3 ax = aa.axis.Normalize();
    const float h = aa.angle * 0.5f, s = std::sin(h);
    x = ax.x * s; y = ax.y * s; z = ax.z * s; w = std::cos(h);
}

Quat Quat::Normalize() const {
    const float l = std::sqrt(x * x + y * y + z * z + w * w);
    if (l == 0.0f) return Quat();
    return Quat(x / l, y / l, z / l, w / l);
}

void Quat::MakeMatrix(Matrix3& mat) const {
    // Works on a unit copy, since the formulas below would otherwise add scale. A quarter turn
    // about Z has z = w = 0.707, so the first row becomes (0, 1, 0), as in RotateZMatrix.
    const Quat q = Normalize();
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    // Rows are the images of the unit axes (row-vector convention).
    mat = Matrix3(Point3(1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy)),
                  Point3(2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx)),
                  Point3(2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy)),
                  Point3(0.0f, 0.0f, 0.0f));
}
