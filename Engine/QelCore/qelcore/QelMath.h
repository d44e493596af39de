/*
 * Supplies small value types for geometry, generic over the number type, on which the engine's
 * meshes and transforms are built. Points are row vectors multiplied from the left, so translation
 * sits in the last matrix row and a product applies its left factor first. Inverse builds on
 * Determinant and Minor, and TransformPoint and TransformVector put a matrix to use with and
 * without its translation. Default construction gives zeros nearly everywhere, matrices included,
 * so an identity has to be asked for.
 */
#pragma once
// The engine's math types: vectors, row-major 4x4 matrices, rectangles and
// axis-aligned boxes, with exactly the operations the game relies on.
#include <cmath>

namespace qelmath {

template <typename T>
struct Vec2 {
    T x{}, y{};
    constexpr Vec2() = default;
    constexpr Vec2(T x_, T y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(T s) const { return {x * s, y * s}; }
    // Exact comparison, member by member, with no tolerance: floats that differ only by rounding
    // are unequal.
    constexpr bool operator==(const Vec2&) const = default;
};

template <typename T>
struct Vec3 {
    T x{}, y{}, z{};
    constexpr Vec3() = default;
    constexpr Vec3(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}

    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(T s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(T s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(const Vec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(T s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vec3&) const = default;

    constexpr T LengthSq() const { return x * x + y * y + z * z; }
    // A squared length of exactly 1 is returned as is, without the root.
    T Length() const
    {
        T sq = LengthSq();
        if (sq == T(1)) return sq;
        return static_cast<T>(std::sqrt(sq));
    }
    // A zero vector stays unchanged.
    Vec3& Normalize()
    {
        if (x == T(0) && y == T(0) && z == T(0)) return *this;
        T len = Length();
        // Catches components too small to square: a float of 1e-30 squares to 0, and dividing by
        // that length would give infinity.
        if (len == T(0)) return *this;
        x /= len; y /= len; z /= len;
        return *this;
    }
    constexpr T Dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    // The order of operands matters: (1,0,0) cross (0,1,0) is (0,0,1), and swapping them flips the
    // sign.
    constexpr Vec3 Cross(const Vec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
};

// T is deduced from both arguments, so they must agree: 2.0f * v works for a Vec3<float>, 2 * v
// does not compile.
template <typename T>
constexpr Vec3<T> operator*(T s, const Vec3<T>& v) { return {s * v.x, s * v.y, s * v.z}; }

// Width and height are stored, not computed on demand. Rect2(10, 20, 110, 70) has width 100;
// setting right to 210 leaves it at 100 until the rectangle is assigned or copied, when the
// receiving one gets 200.
template <typename T>
struct Rect2 {
    T left{}, top{}, right{}, bottom{};
    T width{}, height{};
    T scaleX = T(1), scaleY = T(1);

    constexpr Rect2() = default;
    constexpr Rect2(T l, T t, T r, T b) : left(l), top(t), right(r), bottom(b), width(r - l), height(b - t) {}
    // Goes through the assignment so that a copy also gets its size from the corners.
    constexpr Rect2(const Rect2& o) { *this = o; }
    // Assignment recomputes width and height from the copied corners.
    constexpr Rect2& operator=(const Rect2& o)
    {
        left = o.left; top = o.top; right = o.right; bottom = o.bottom;
        width = right - left; height = bottom - top;
        scaleX = o.scaleX; scaleY = o.scaleY;
        return *this;
    }
    // All four edges count as inside, so two rectangles sharing an edge both contain a point on
    // it. The scale factors play no part.
    constexpr bool Contains(T px, T py) const { return px >= left && px <= right && py >= top && py <= bottom; }
};

template <typename T>
struct AABBox3 {
    Vec3<T> min{}, max{};
    // The default is a box of zero size at the origin, not an empty one; growing it point by point
    // would always include the origin. The other constructor stores its corners as given, without
    // sorting them.
    constexpr AABBox3() = default;
    constexpr AABBox3(const Vec3<T>& a, const Vec3<T>& b) : min(a), max(b) {}
};

template <typename T>
struct Mat4 {
    T m[16]{};

    constexpr Mat4() = default;
    constexpr Mat4(T a00, T a01, T a02, T a03, T a10, T a11, T a12, T a13,
                   T a20, T a21, T a22, T a23, T a30, T a31, T a32, T a33)
        : m{a00, a01, a02, a03, a10, a11, a12, a13, a20, a21, a22, a23, a30, a31, a32, a33} {}

    // Rows are stored one after another, so element (3, 0), the x translation, is m[12].
    constexpr T& operator()(int r, int c) { return m[r * 4 + c]; }
    constexpr T operator()(int r, int c) const { return m[r * 4 + c]; }

    Mat4& SetIdentity()
    {
        for (int i = 0; i < 16; ++i) m[i] = T(0);
        m[0] = m[5] = m[10] = m[15] = T(1);
        return *this;
    }
    static Mat4 Identity() { Mat4 r; r.SetIdentity(); return r; }

    // result[r][c] = sum_k a[r][k] * b[k][c]
    Mat4 operator*(const Mat4& b) const
    {
        // Scaling(2,2,2) * Translation(5,0,0) takes x = 1 to 1 * 2 + 5 = 7; the other order gives
        // (1 + 5) * 2 = 12.
        Mat4 r;
        Multiply(*this, b, r);
        return r;
    }
    static void Multiply(const Mat4& a, const Mat4& b, Mat4& out)
    {
        // Collected in a local matrix, so out may be the same object as a or b.
        Mat4 r;
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col) {
                T s = T(0);
                for (int k = 0; k < 4; ++k) s += a(row, k) * b(k, col);
                r(row, col) = s;
            }
        out = r;
    }

    // Rotation about Y by t radians: rows (c,0,s,0) (0,1,0,0) (-s,0,c,0) (0,0,0,1).
    static Mat4 RotationY(T t)
    {
        // A quarter turn takes (1,0,0) to (0,0,1) and (0,0,1) to (-1,0,0), up to rounding.
        T c = static_cast<T>(std::cos(t)), s = static_cast<T>(std::sin(t));
        return Mat4(c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1);
    }
    static Mat4 Translation(T x, T y, T z)
    {
        Mat4 r = Identity();
        r(3, 0) = x; r(3, 1) = y; r(3, 2) = z;
        return r;
    }
    static Mat4 Scaling(T x, T y, T z)
    {
        // A factor of 0 makes the matrix singular, and Inverse then returns the identity.
        Mat4 r = Identity();
        r(0, 0) = x; r(1, 1) = y; r(2, 2) = z;
        return r;
    }

    // 3x3 determinant of rows r0..r2 and columns c0..c2 (0-based).
    T Minor(int r0, int r1, int r2, int c0, int c1, int c2) const
    {
        const Mat4& a = *this;
        return a(r0, c0) * (a(r1, c1) * a(r2, c2) - a(r2, c1) * a(r1, c2)) -
               a(r0, c1) * (a(r1, c0) * a(r2, c2) - a(r2, c0) * a(r1, c2)) +
               a(r0, c2) * (a(r1, c0) * a(r2, c1) - a(r2, c0) * a(r1, c1));
    }
    // Expansion along the first column.
    T Determinant() const
    {
        const Mat4& a = *this;
        // The signs alternate down the column. For Scaling(2, 3, 4) only the first term is left: 2
        // * (3 * 4 * 1) = 24.
        return a(0, 0) * Minor(1, 2, 3, 1, 2, 3) - a(1, 0) * Minor(0, 2, 3, 1, 2, 3) +
               a(2, 0) * Minor(0, 1, 3, 1, 2, 3) - a(3, 0) * Minor(0, 1, 2, 1, 2, 3);
    }
    // The adjugate divided by the determinant; a zero determinant is computed
    // first, and a singular matrix gives the identity.
    Mat4 Inverse(T det = T(0)) const
    {
        // A caller that already has the determinant can pass it to save the work. It must belong
        // to this very matrix, because each element is divided by it.
        if (det == T(0)) det = Determinant();
        if (det == T(0)) return Identity();
        Mat4 r;
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col) {
                // cofactor of element (col,row) of this matrix
                int rs[3], cs[3];
                // Row col and column row are left out, not the other way round, which does the
                // adjugate's transposition on the fly. For row 0, col 1 this gives rs = 0, 2, 3
                // and cs = 1, 2, 3.
                for (int i = 0, k = 0; i < 4; ++i) if (i != col) rs[k++] = i;
                for (int i = 0, k = 0; i < 4; ++i) if (i != row) cs[k++] = i;
                T minor = Minor(rs[0], rs[1], rs[2], cs[0], cs[1], cs[2]);
                T sign = ((row + col) % 2 == 0) ? T(1) : T(-1);
                // For Translation(5, 0, 0), element (3, 0) has minor 5, sign -1 and determinant 1,
                // giving -5, the move back.
                r(row, col) = sign * minor / det;
            }
        return r;
    }

    // Row-vector convention: p' = p * M (translation in the last row).
    Vec3<T> TransformPoint(const Vec3<T>& p) const
    {
        const Mat4& a = *this;
        T x = p.x * a(0, 0) + p.y * a(1, 0) + p.z * a(2, 0) + a(3, 0);
        T y = p.x * a(0, 1) + p.y * a(1, 1) + p.z * a(2, 1) + a(3, 1);
        T z = p.x * a(0, 2) + p.y * a(1, 2) + p.z * a(2, 2) + a(3, 2);
        T w = p.x * a(0, 3) + p.y * a(1, 3) + p.z * a(2, 3) + a(3, 3);
        // Affine matrices give w = 1 and need no division; w = 0 has no finite point, so the
        // undivided values are returned. With w = 2, x = 6 becomes 3.
        if (w != T(0) && w != T(1)) { x /= w; y /= w; z /= w; }
        return {x, y, z};
    }
    Vec3<T> TransformVector(const Vec3<T>& p) const
    {
        // For directions: the last row is left out, so Translation(5,0,0) keeps (1,0,0) as it is,
        // where TransformPoint gives (6,0,0). Scaling still changes the length.
        const Mat4& a = *this;
        return {p.x * a(0, 0) + p.y * a(1, 0) + p.z * a(2, 0), p.x * a(0, 1) + p.y * a(1, 1) + p.z * a(2, 1),
                p.x * a(0, 2) + p.y * a(1, 2) + p.z * a(2, 2)};
    }
};

template <typename T>
inline void MatMultiply(const Mat4<T>& a, const Mat4<T>& b, Mat4<T>& out) { Mat4<T>::Multiply(a, b, out); }

} // namespace qelmath
