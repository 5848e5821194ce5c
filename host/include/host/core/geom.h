// Host geometry types: points, matrices (row-vector convention, p * M), rotations, rays.
#pragma once

#include <cmath>

// Supplies the value types for vectors, boxes, affine matrices, rotations and rays that the rest
// of the host computes with. Points are row vectors, so p * M combines the matrix rows weighted by
// the point's components and then adds row 3. Directions go through VectorTransform, which leaves
// that translation out. The types hold plain values with no shared state, and their indexing and
// division are unchecked, so callers must keep indices in range and divisors nonzero.
struct Point2 {
    float x = 0, y = 0;
    Point2() = default;
    Point2(float x_, float y_) : x(x_), y(y_) {}
    Point2 operator+(const Point2& o) const { return {x + o.x, y + o.y}; }
    Point2 operator-(const Point2& o) const { return {x - o.x, y - o.y}; }
    Point2 operator-() const { return {-x, -y}; }
    Point2 operator*(float s) const { return {x * s, y * s}; }
    Point2 operator/(float s) const { return {x / s, y / s}; }
    Point2& operator+=(const Point2& o) { x += o.x; y += o.y; return *this; }
    Point2& operator-=(const Point2& o) { x -= o.x; y -= o.y; return *this; }
    Point2& operator*=(float s) { x *= s; y *= s; return *this; }
    bool operator==(const Point2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Point2& o) const { return !(*this == o); }
    // Every index other than 0 selects y.
    float& operator[](int i) { return i == 0 ? x : y; }
    float operator[](int i) const { return i == 0 ? x : y; }
    float Length() const { return std::sqrt(x * x + y * y); }
    float LengthSquared() const { return x * x + y * y; }
};
inline Point2 operator*(float s, const Point2& p) { return p * s; }

struct IPoint2 {
    int x = 0, y = 0;
    IPoint2() = default;
    IPoint2(int x_, int y_) : x(x_), y(y_) {}
    bool operator==(const IPoint2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const IPoint2& o) const { return !(*this == o); }
};

struct IPoint3 {
    int x = 0, y = 0, z = 0;
    IPoint3() = default;
    IPoint3(int x_, int y_, int z_) : x(x_), y(y_), z(z_) {}
};

struct Point3 {
    float x = 0, y = 0, z = 0;
    Point3() = default;
    Point3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    Point3(double x_, double y_, double z_)
        : x(static_cast<float>(x_)), y(static_cast<float>(y_)), z(static_cast<float>(z_)) {}
    // With both float and double overloads present, Point3(1, 2, 3) would be ambiguous without
    // this one. Mixed arguments such as Point3(1, 2.0f, 3) still are, so keep the three types
    // alike.
    Point3(int x_, int y_, int z_)
        : x(static_cast<float>(x_)), y(static_cast<float>(y_)), z(static_cast<float>(z_)) {}
    static Point3 Origin() { return {0.0f, 0.0f, 0.0f}; }

    Point3 operator+(const Point3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Point3 operator-(const Point3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Point3 operator-() const { return {-x, -y, -z}; }
    Point3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Point3 operator/(float s) const { return {x / s, y / s, z / s}; }
    // Component-wise product.
    Point3 operator*(const Point3& o) const { return {x * o.x, y * o.y, z * o.z}; }
    // Dot product.
    float operator%(const Point3& o) const { return x * o.x + y * o.y + z * o.z; }
    // Cross product.
    Point3 operator^(const Point3& o) const {
        // Right-handed: X ^ Y gives Z, and swapping the operands flips the sign. In C++, ^ binds
        // more loosely than +, - and ==, so put parentheses around it in larger expressions.
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    Point3& operator+=(const Point3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Point3& operator-=(const Point3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Point3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Point3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    // Exact comparison without a tolerance; a point with a NaN component is unequal even to
    // itself.
    bool operator==(const Point3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const Point3& o) const { return !(*this == o); }
    // Index 0 is x, 1 is y, and anything else falls through to z.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    // The length in single precision (the same value as Length).
    float FLength() const { return std::sqrt(x * x + y * y + z * z); }
    // Avoids the square root, which is enough for comparing lengths or testing for zero.
    float LengthSquared() const { return x * x + y * y + z * z; }
    // Unit vector in the same direction; the zero vector stays zero (never NaN).
    Point3 Normalize() const {
        float l = Length();
        // (3,0,4) has length 5 and becomes (0.6,0,0.8). The test is also false for a NaN length,
        // which therefore gives zero, as do vectors so short that their squares underflow. Callers
        // detect a missing direction by testing the result for zero, as HostCtlLookAt does.
        return l > 0.0f ? Point3(x / l, y / l, z / l) : Point3(0.0f, 0.0f, 0.0f);
    }
    void Unify() { *this = Normalize(); }
};
inline Point3 operator*(float s, const Point3& p) { return p * s; }
inline float DotProd(const Point3& a, const Point3& b) { return a % b; }
inline Point3 CrossProd(const Point3& a, const Point3& b) { return a ^ b; }
inline float Length(const Point3& p) { return p.Length(); }
inline float FLength(const Point3& p) { return p.FLength(); }
inline float LengthSquared(const Point3& p) { return p.LengthSquared(); }
inline Point3 Normalize(const Point3& p) { return p.Normalize(); }
inline Point3 FNormalize(const Point3& p) { return p.Normalize(); }

struct Point4 {
    float x = 0, y = 0, z = 0, w = 0;
    Point4() = default;
    Point4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
};

struct Box2 {
    // Edges are inclusive pixel positions, so the default right and bottom of -1 make an empty box
    // with w() and h() equal to 0.
    int left = 0, top = 0, right = -1, bottom = -1;
    Box2() = default;
    Box2(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    bool IsEmpty() const { return right < left || bottom < top; }
    // The +1 counts both edges: left 2 and right 5 give width 4. An inverted box can give a
    // negative width, so test IsEmpty first.
    int w() const { return right - left + 1; }
    int h() const { return bottom - top + 1; }
    bool Contains(const IPoint2& p) const {
        // An empty box contains no point, since no coordinate can be both at or above the low edge
        // and at or below a smaller high edge.
        return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
    }
};

struct Quat;

// 4x3 affine matrix; row 3 holds the translation. A point transforms as p * M.
class Matrix3 {
public:
    Matrix3() { IdentityMatrix(); }
    // Nonzero gives the identity and 0 the all-zero matrix. It is explicit so that a stray integer
    // does not turn into a matrix.
    explicit Matrix3(int identity) { if (identity) IdentityMatrix(); else Zero(); }
    // r0, r1 and r2 are the images of the X, Y and Z axes, and r3 is where the origin lands.
    Matrix3(const Point3& r0, const Point3& r1, const Point3& r2, const Point3& r3) {
        m_[0] = r0; m_[1] = r1; m_[2] = r2; m_[3] = r3;
    }
    void IdentityMatrix() {
        m_[0] = {1.0f, 0.0f, 0.0f}; m_[1] = {0.0f, 1.0f, 0.0f};
        m_[2] = {0.0f, 0.0f, 1.0f}; m_[3] = {0.0f, 0.0f, 0.0f};
    }
    void Zero() { for (auto& r : m_) r = Point3(0.0f, 0.0f, 0.0f); }
    Point3 GetRow(int i) const { return m_[i]; }
    void SetRow(int i, const Point3& p) { m_[i] = p; }
    Point3 GetTrans() const { return m_[3]; }
    void SetTrans(const Point3& p) { m_[3] = p; }
    // Clears only row 3; rotation and scale in rows 0 to 2 stay.
    void NoTrans() { m_[3] = Point3(0.0f, 0.0f, 0.0f); }
    Point3& operator[](int i) { return m_[i]; }
    const Point3& operator[](int i) const { return m_[i]; }

    // Post-multiplies by a rotation of `angle` radians about Z (counter-clockwise seen from +Z).
    void RotateZ(float angle);
    void RotateX(float angle);
    void RotateY(float angle);
    // Post-multiplies by a translation.
    void Translate(const Point3& p) { m_[3] += p; }
    // Post-multiplies by a scale.
    void Scale(const Point3& s);

    Matrix3 operator*(const Matrix3& b) const;
    // The product is complete before it is assigned, so m *= m works. With row vectors, b takes
    // effect after the transform already held.
    Matrix3& operator*=(const Matrix3& b) { *this = *this * b; return *this; }
    bool operator==(const Matrix3& o) const {
        return m_[0] == o.m_[0] && m_[1] == o.m_[1] && m_[2] == o.m_[2] && m_[3] == o.m_[3];
    }
    // Compares exactly, so a rotation undone by its inverse may fail this test through rounding.
    bool IsIdentity() const { return *this == Matrix3(); }
    // Transforms a direction (no translation).
    Point3 VectorTransform(const Point3& v) const {
        // If row 0 is (0,1,0), the direction (2,0,0) becomes (0,2,0).
        return m_[0] * v.x + m_[1] * v.y + m_[2] * v.z;
    }
    // Continuing that example with row 3 = (5,0,0), the point (2,0,0) lands at (5,2,0).
    Point3 PointTransform(const Point3& p) const { return VectorTransform(p) + m_[3]; }
    float Determinant() const;

private:
    // Rows 0 to 2 are the linear part and row 3 the translation. The fourth column is implied, so
    // perspective cannot be represented.
    Point3 m_[4];
};

// Treats p as a position and adds the translation; use VectorTransform for directions.
inline Point3 operator*(const Point3& p, const Matrix3& m) { return m.PointTransform(p); }
inline Point3 VectorTransform(const Matrix3& m, const Point3& v) { return m.VectorTransform(v); }
// Both argument orders give the same result; neither multiplies by the transpose.
inline Point3 VectorTransform(const Point3& v, const Matrix3& m) { return m.VectorTransform(v); }
// Inverse of an affine matrix; a singular matrix gives the identity.
Matrix3 Inverse(const Matrix3& m);
Matrix3 TransMatrix(const Point3& p);
Matrix3 ScaleMatrix(const Point3& s);
Matrix3 RotateXMatrix(float angle);
Matrix3 RotateYMatrix(float angle);
Matrix3 RotateZMatrix(float angle);
// A matrix whose Z row is the unit normal, with X and Y rows completing a right-handed frame.
void MatrixFromNormal(const Point3& normal, Matrix3& mat);

struct AngAxis {
    Point3 axis{0.0f, 0.0f, 1.0f};
    float angle = 0;
    AngAxis() = default;
    AngAxis(const Point3& ax, float ang) : axis(ax), angle(ang) {}
};

// Unit quaternion; MakeMatrix gives the rotation matrix (row-vector convention) whose rotation
// turns a vector about `axis` by `angle` counter-clockwise looking down the axis.
struct Quat {
    // The default (0,0,0,1) is the identity rotation.
    float x = 0, y = 0, z = 0, w = 1;
    Quat() = default;
    // Stores the four numbers as given, without scaling them to unit length.
    Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    explicit Quat(const AngAxis& aa);
    void MakeMatrix(Matrix3& mat) const;
    // Returns a new value and leaves this quaternion unchanged.
    Quat Normalize() const;
};

struct WorldRay {
    Point3 p;    // origin
    Point3 dir;  // direction
    WorldRay() = default;
    // The direction is stored as passed, so distances along the ray are in units of its length.
    WorldRay(const Point3& p_, const Point3& d_) : p(p_), dir(d_) {}
};
using Ray = WorldRay;

// Rounded to single precision, so angles built from it carry float error.
constexpr float kPi = 3.14159265358979323846f;
