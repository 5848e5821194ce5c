// OBJ files: read with tinyobjloader, checked line by line so that every error names its line,
// and written with the selection as comment lines.
#define TINYOBJLOADER_IMPLEMENTATION
#include <tiny_obj_loader.h>

#include "obj_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <streambuf>
#include <string_view>
#include <utility>
#include <vector>

#include "host/core/geom.h"
#include "host/mesh/mnmesh.h"
#include "text_file.h"

namespace {

// What the line scan found: the line of every vertex and face statement, in file order, and the
// number of corners of each face. The reader sees the same statements in the same order.
struct ObjLines {
    // Entry i is the line of the i-th vertex in the file, which is also the reader's vertex i.
    // ReadObjMesh compares the two counts before relying on this.
    std::vector<int> vertexLines;
    std::vector<int> texLines;
    std::vector<int> faceLines;
    // The full corner count, used to cut the reader's flat index list into faces. It runs parallel
    // to faceLines and faceTex.
    std::vector<int> faceDegrees;
    std::vector<std::vector<bool>> faceTex;  // per face, per corner: a texture index is written
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Splits [b, e) at blanks.
std::vector<std::string_view> Tokens(const char* b, const char* e) {
    // The views point into the scanned text and copy nothing, so they are valid only as long as
    // that text is.
    std::vector<std::string_view> out;
    while (b < e) {
        while (b < e && IsBlank(*b)) ++b;
        const char* s = b;
        while (b < e && !IsBlank(*b)) ++b;
        // Trailing blanks leave b equal to s and add nothing. No token is therefore empty, which
        // the callers rely on when they look at s[0].
        if (b > s) out.emplace_back(s, static_cast<size_t>(b - s));
    }
    return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number as the reader takes it: sign, digits with an optional fraction (or a leading
// point), an optional exponent. Nothing else (no hexadecimal, inf or nan, no trailing text).
bool IsNumber(std::string_view t) {
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    // Counts the digits on both sides of the point together, so "5." and ".5" pass while "." and
    // "-" fail.
    size_t digits = 0;
    while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        size_t exp = 0;
        while (i < t.size() && IsDigit(t[i])) ++i, ++exp;
        // Once an exponent is begun it needs a digit: "1e" and "1e+" are refused, "1e+5" passes.
        if (exp == 0) return false;
    }
    // Anything left over, as in "1.5x", makes the token no number.
    return i == t.size();
}

// A non-zero integer index within the int range.
bool IsIndex(std::string_view t) {
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (i == t.size()) return false;
    long long v = 0;
    for (; i < t.size(); ++i) {
        if (!IsDigit(t[i])) return false;
        // v is at most INT_MAX before this step, so ten times it plus a digit fits a long long.
        // Testing the limit after each digit stops a long run of digits before it can overflow.
        v = v * 10 + (t[i] - '0');
        // The limit applies to the digits without their sign, so -2147483648 is refused as well.
        if (v > INT_MAX) return false;
    }
    // OBJ indices count from 1, or backwards from -1, so zero in any spelling ("0", "-0", "00")
    // names nothing.
    return v != 0;
}

// One face corner: "v", "v/t", "v//n" or "v/t/n".
bool IsCorner(std::string_view t) {
    std::string_view parts[3];
    size_t n = 0, pos = 0;
    while (true) {
        const size_t slash = t.find('/', pos);
        // Tested before the store, so a fourth part, as in "1/2/3/4", is refused without writing
        // past the array.
        if (n == 3) return false;
        parts[n++] = t.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
        if (slash == std::string_view::npos) break;
        pos = slash + 1;
    }
    if (!IsIndex(parts[0])) return false;
    // With one slash the second part must be there: "7/" gives an empty part, which IsIndex
    // refuses.
    if (n == 2) return IsIndex(parts[1]);
    // Only the middle part may be empty. "7//3" splits into "7", "" and "3" and passes; "7/2/"
    // fails on its empty last part.
    if (n == 3) return (parts[1].empty() || IsIndex(parts[1])) && IsIndex(parts[2]);
    return true;
}

std::string At(const std::string& path, int line) { return path + ":" + std::to_string(line) + ": "; }

// Walks the lines as the reader splits them (at "\n", "\r\n" or a lone "\r"; a line ends at a NUL
// byte) and checks the vertex and face statements.
bool ScanLines(const std::string& path, const std::string& text, ObjLines* out, std::string* error) {
    const char* p = text.data();
    const char* end = p + text.size();
    int line = 0;
    while (p < end) {
        // b and e bound the statement without its line ending, while p moves on to the start of
        // the next line. Cutting e back below therefore does not disturb the walk.
        const char* b = p;
        while (p < end && *p != '\n' && *p != '\r') ++p;
        const char* e = p;
        if (p < end) {
            // "\r\n" is stepped over as one ending. Counting it as two would shift every later
            // line number.
            if (*p == '\r' && p + 1 < end && p[1] == '\n') ++p;
            ++p;
        }
        // Checked before the increment, which would otherwise overflow the int.
        if (line == INT_MAX) {
            *error = path + ": too many lines";
            return false;
        }
        ++line;
        e = std::find(b, e, '\0');
        while (b < e && IsBlank(*b)) ++b;
        // Has to come before the test for one-letter statements, which skips any line whose second
        // character is not a blank and so would pass over "vt".
        if (e - b >= 3 && b[0] == 'v' && b[1] == 't' && IsBlank(b[2])) {
            std::vector<std::string_view> t = Tokens(b + 3, e);
            const auto comment = std::find_if(t.begin(), t.end(), [](std::string_view s) { return s[0] == '#'; });
            // When there is no comment the range is empty and nothing is erased. Otherwise the "#"
            // token and all words after it go, before the numbers are checked.
            t.erase(comment, t.end());
            for (std::string_view s : t)
                if (!IsNumber(s)) {
                    *error = At(path, line) + "texture coordinate \"" + std::string(s) + "\" is not a number";
                    return false;
                }
            if (t.empty() || t.size() > 3) {
                *error = At(path, line) + "a texture coordinate line needs u, v and at most w";
                return false;
            }
            out->texLines.push_back(line);
            // Keeps the count below INT_MAX, so that it can be held in an int later and one more
            // coordinate can still be added for untextured corners.
            if (out->texLines.size() >= static_cast<size_t>(INT_MAX)) {
                *error = path + ": too many texture coordinates";
                return false;
            }
            continue;
        }
        // Passes over normals, comment lines, empty lines and longer keywords. One-letter
        // statements such as "g name" or "s 1" get through but match neither branch below.
        if (e - b < 2 || !IsBlank(b[1])) continue;
        if (b[0] == 'v') {
            std::vector<std::string_view> t = Tokens(b + 2, e);
            // A trailing comment on a vertex line is harmless to the reader.
            const auto comment = std::find_if(t.begin(), t.end(), [](std::string_view s) { return s[0] == '#'; });
            t.erase(comment, t.end());
            for (std::string_view s : t)
                if (!IsNumber(s)) {
                    *error = At(path, line) + "vertex coordinate \"" + std::string(s) + "\" is not a number";
                    return false;
                }
            if (t.size() < 3 || t.size() > 7) {
                *error = At(path, line) + "a vertex line needs three coordinates (and at most a weight or a colour)";
                return false;
            }
            out->vertexLines.push_back(line);
        } else if (b[0] == 'f') {
            // Comments are not stripped here, unlike on vertex lines: a trailing "#" is checked as
            // a corner and makes the line an error.
            const std::vector<std::string_view> t = Tokens(b + 2, e);
            for (std::string_view s : t)
                if (!IsCorner(s)) {
                    *error = At(path, line) + "face corner \"" + std::string(s) +
                             "\" is not a vertex index (a non-zero integer, optionally with /texture/normal indices)";
                    return false;
                }
            if (t.size() < 3) {
                *error = At(path, line) + "a face needs at least 3 corners, this one has " + std::to_string(t.size());
                return false;
            }
            out->faceLines.push_back(line);
            out->faceDegrees.push_back(static_cast<int>(t.size()));
            std::vector<bool> tex(t.size());
            for (size_t k = 0; k < t.size(); ++k) {
                const size_t slash = t[k].find('/');
                // True for "5/2" and "5/2/1", where a character other than a slash follows the
                // first slash. False for "5" and "5//1".
                tex[k] = slash != std::string_view::npos && slash + 1 < t[k].size() && t[k][slash + 1] != '/';
            }
            out->faceTex.push_back(std::move(tex));
        }
        // Runs after each vertex and face statement. Later code stores vertex and face numbers in
        // int, and these limits make those casts exact.
        if (out->vertexLines.size() >= static_cast<size_t>(INT_MAX) ||
            out->texLines.size() >= static_cast<size_t>(INT_MAX) ||
            out->faceLines.size() >= static_cast<size_t>(INT_MAX)) {
            *error = path + ": too many vertices or faces";
            return false;
        }
    }
    return true;
}

// A read-only stream over text already in memory.
class TextBuf : public std::streambuf {
public:
    // Exposes the string's own bytes as the get area. When they are used up the base class reports
    // end of file. The string must outlive the buffer and stay unchanged while it is read.
    TextBuf(const std::string& text) {
        // setg takes non-const pointers. No put area is set, so nothing is written through this
        // one.
        char* b = const_cast<char*>(text.data());
        setg(b, b, b + text.size());
    }
};

// Orientation and edge sharing, as the mesh builds them: the directed side a -> b of a face may
// occur once in the whole mesh (a second face running the same way, or a third face on the edge,
// repeats it). Finds the face where the first repeat occurs in file order, by sorting each
// vertex's outgoing sides. Returns -1 when there is none; `other` gets the earlier face.
int FirstRepeatedSide(int numVerts, const std::vector<std::vector<int>>& faces, int* other, int* from, int* to) {
    // Becomes the offset table of a counting sort: vertex a's outgoing sides will lie in
    // sides[start[a]] up to start[a + 1]. Every index in `faces` must already be within
    // 0..numVerts-1.
    std::vector<int> start(static_cast<size_t>(numVerts) + 1, 0);
    for (const auto& f : faces)
        for (int a : f) ++start[static_cast<size_t>(a) + 1];
    // Turns counts into offsets. For the faces {0,1,2} and {0,1,3} the counts 2, 2, 1, 1 become
    // start = 0, 2, 4, 5, 6.
    for (size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
    std::vector<std::pair<int, int>> sides(static_cast<size_t>(start.back()));  // (to, face)
    // The next free slot of each vertex. It is a copy because start must keep the group boundaries
    // for the search below.
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (size_t fi = 0; fi < faces.size(); ++fi) {
        const auto& f = faces[fi];
        for (size_t k = 0; k < f.size(); ++k) {
            // The modulo closes the loop: the last corner's side runs back to the first corner.
            const int a = f[k], b = f[(k + 1) % f.size()];
            sides[static_cast<size_t>(fill[static_cast<size_t>(a)]++)] = {b, static_cast<int>(fi)};
        }
    }
    int best = -1;
    for (int a = 0; a < numVerts; ++a) {
        auto b = sides.begin() + start[static_cast<size_t>(a)];
        auto e = sides.begin() + start[static_cast<size_t>(a) + 1];
        // Pairs compare by end vertex, then by face, which puts equal sides next to each other.
        // With the two faces above, vertex 0 has (1,0) and (1,1), so the side from 0 to 1 repeats
        // in face 1 and was first used by face 0.
        std::sort(b, e);
        for (auto it = b; it + 1 < e; ++it) {
            if (it->first != (it + 1)->first) continue;
            // Sorted by face within equal ends: the second entry is where the repeat shows.
            if (best < 0 || (it + 1)->second < best) {
                // Vertices are visited by number, not in file order, so the smallest repeating
                // face seen so far is kept. On a tie the strict comparison keeps the side found
                // first.
                best = (it + 1)->second;
                *other = it->second;
                *from = a;
                *to = it->first;
            }
            while (it + 1 < e && (it + 1)->first == it->first) ++it;
        }
    }
    return best;
}

std::string LevelName(int level) {
    switch (level) {
        case MNM_SL_VERTEX: return "vertex";
        case MNM_SL_EDGE: return "edge";
        case MNM_SL_FACE: return "face";
        default: return "object";
    }
}

// Expects the flag word of a vertex, edge or face. Dead elements keep their slot in the mesh
// arrays, so every loop over those arrays has to skip them.
bool Live(unsigned flags) { return (flags & MN_DEAD) == 0; }

}  // namespace

// Scans the text, has the library parse it, compares the two results, checks the indices and
// orientation, then builds. The result goes into a local mesh first, so on failure `mesh` is left
// untouched.
bool ReadObjMesh(const std::string& path, MNMesh* mesh, std::string* error) {
    std::string text;
    if (!ReadTextFile(path, &text, error)) return false;

    ObjLines lines;
    // Runs before the library so that malformed statements are reported with their line, and so
    // that the per-line tables exist for the later errors.
    if (!ScanLines(path, text, &lines, error)) return false;
    if (lines.faceLines.empty()) {
        *error = path + ": no faces";
        return false;
    }

    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warn, err;
    // The library reads the same bytes that were scanned, not the file a second time, so both see
    // identical contents even if the file changes meanwhile.
    TextBuf buf(text);
    std::istream stream(&buf);
    // No material reader: the file's mtllib statements open nothing.
    if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, &stream, nullptr, false, false)) {
        std::string why = err;
        while (!why.empty() && (why.back() == '\n' || why.back() == '.')) why.pop_back();
        *error = path + ": " + (why.empty() ? std::string("not a readable OBJ file") : why);
        return false;
    }

    const size_t numVerts = attrib.vertices.size() / 3;
    // The error messages below look up vertexLines by the reader's vertex number. With unequal
    // counts they would name wrong lines or read past the table.
    if (numVerts != lines.vertexLines.size()) {
        *error = path + ": read " + std::to_string(numVerts) + " vertices where the file has " +
                 std::to_string(lines.vertexLines.size());
        return false;
    }
    std::vector<Point3> points(numVerts);
    for (size_t i = 0; i < numVerts; ++i) {
        const float x = attrib.vertices[3 * i], y = attrib.vertices[3 * i + 1], z = attrib.vertices[3 * i + 2];
        // The scan checks only how a number is written. "1e39" is well formed but too large for a
        // float.
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
            *error = At(path, lines.vertexLines[i]) + "vertex coordinate out of range";
            return false;
        }
        points[i] = Point3(x, y, z);
    }

    // The faces of every shape in file order. The reader keeps a face's corner count in a byte,
    // so faces are cut from its index list by the counts of the scan (the byte is checked to
    // agree modulo 256).
    const size_t numTex = attrib.texcoords.size() / 2;
    if (numTex != lines.texLines.size()) {
        *error = path + ": read " + std::to_string(numTex) + " texture coordinates where the file has " +
                 std::to_string(lines.texLines.size());
        return false;
    }
    // Map vertices are three-dimensional here. The third component is set to 0, and a w given in
    // the file is not used.
    std::vector<Point3> uvs(numTex);
    for (size_t i = 0; i < numTex; ++i) {
        const float u = attrib.texcoords[2 * i], v = attrib.texcoords[2 * i + 1];
        if (!std::isfinite(u) || !std::isfinite(v)) {
            *error = At(path, lines.texLines[i]) + "texture coordinate out of range";
            return false;
        }
        uvs[i] = Point3(u, v, 0.0f);
    }

    // Parallel lists: texFaces[fi][k] is the texture index that belongs to corner faces[fi][k].
    std::vector<std::vector<int>> faces, texFaces;
    faces.reserve(lines.faceLines.size());
    texFaces.reserve(lines.faceLines.size());
    bool agree = true;
    for (const tinyobj::shape_t& shape : shapes) {
        // Position in this shape's own index list, so it restarts with each shape. The face number
        // fi keeps counting across shapes, because the scan's tables cover the whole file.
        size_t next = 0;
        for (size_t f = 0; f < shape.mesh.num_face_vertices.size() && agree; ++f) {
            const size_t fi = faces.size();
            if (fi >= lines.faceDegrees.size()) { agree = false; break; }
            // Triangulation is switched off in the load call, so a polygon arrives with all its
            // corners and can be matched to one face line.
            const size_t deg = static_cast<size_t>(lines.faceDegrees[fi]);
            // A face of 300 corners is compared as 300 - 256 = 44. The bounds test that follows
            // uses the full count and keeps the copy inside the index list.
            if (shape.mesh.num_face_vertices[f] != static_cast<unsigned char>(deg) ||
                next + deg > shape.mesh.indices.size()) { agree = false; break; }
            std::vector<int> corners(deg), tex(deg);
            for (size_t k = 0; k < deg; ++k) {
                corners[k] = shape.mesh.indices[next + k].vertex_index;
                tex[k] = shape.mesh.indices[next + k].texcoord_index;
            }
            next += deg;
            faces.push_back(std::move(corners));
            texFaces.push_back(std::move(tex));
        }
        // Indices left over mean that the cuts did not fall on the face borders, even if each
        // single count agreed.
        if (next != shape.mesh.indices.size()) agree = false;
        if (!agree) break;
    }
    if (!agree || faces.size() != lines.faceLines.size()) {
        *error = path + ": the reader's faces do not match the file's face lines";
        return false;
    }

    // Which corners name a texture coordinate: the reader gives -1 for "v" and "v//n" corners, so
    // the scan's own reading of each face line tells a missing index from a bad relative one.
    const int nv = static_cast<int>(numVerts);
    const int nt = static_cast<int>(numTex);
    // Holds the last face that used each vertex, so a repeat within one face is found in a single
    // lookup. Face numbers differ, so the array needs no clearing between faces, and -1 matches
    // none of them.
    std::vector<int> stamp(numVerts, -1);
    bool anyTex = false;
    for (size_t fi = 0; fi < faces.size(); ++fi) {
        const std::vector<int>& c = faces[fi];
        const std::string at = At(path, lines.faceLines[fi]);
        const std::vector<bool>& given = lines.faceTex[fi];
        for (size_t k = 0; k < c.size(); ++k) {
            const int t = texFaces[fi][k];
            // The scan decides here, not the reader's value. Without this, an absent index would
            // be reported below as a bad relative one.
            if (!given[k]) {
                texFaces[fi][k] = -1;
                continue;
            }
            // t counts from 0 while the message counts from 1 as the file does. The addition is
            // done in long long because t may be INT_MAX.
            if (t >= nt) {
                *error = at + "texture coordinate index " + std::to_string(static_cast<long long>(t) + 1) +
                         " is past the last texture coordinate (the file has " + std::to_string(nt) + ")";
                return false;
            }
            if (t < 0) {
                *error = at + "relative texture coordinate index of corner " + std::to_string(k + 1) +
                         " reaches before the first texture coordinate";
                return false;
            }
            anyTex = true;
        }
        for (size_t k = 0; k < c.size(); ++k) {
            const int a = c[k];
            if (a >= nv) {
                *error = at + "vertex index " + std::to_string(static_cast<long long>(a) + 1) +
                         " is past the last vertex (the file has " + std::to_string(nv) + ")";
                return false;
            }
            // A relative index counts back from the vertices read so far: -5 after three vertices
            // gives 3 - 5 = -2, which lies before the first.
            if (a < 0) {
                *error = at + "relative vertex index of corner " + std::to_string(k + 1) +
                         " reaches before the first vertex";
                return false;
            }
            if (stamp[static_cast<size_t>(a)] == static_cast<int>(fi)) {
                *error = at + "vertex " + std::to_string(a + 1) + " is used twice by the face";
                return false;
            }
            stamp[static_cast<size_t>(a)] = static_cast<int>(fi);
        }
    }

    int other = -1, from = -1, to = -1;
    // Comes after the loop above because it uses the vertex indices as array positions without
    // checking them.
    const int repeat = FirstRepeatedSide(nv, faces, &other, &from, &to);
    if (repeat >= 0) {
        *error = At(path, lines.faceLines[static_cast<size_t>(repeat)]) + "the edge from vertex " +
                 std::to_string(from + 1) + " to vertex " + std::to_string(to + 1) +
                 " is already used in that direction by the face on line " +
                 std::to_string(lines.faceLines[static_cast<size_t>(other)]) +
                 " (faces must be consistently oriented, at most two to an edge)";
        return false;
    }

    MNMesh built;
    std::string why;
    if (!built.Build(points, faces, &why)) {
        *error = path + ": " + why;
        return false;
    }
    // A file whose faces name no texture coordinate gets no map channel, even when it has "vt"
    // lines.
    if (anyTex) {
        // Corners without a texture coordinate share one map vertex at the origin, after the
        // file's own.
        bool untextured = false;
        for (std::vector<int>& tf : texFaces)
            for (int& t : tf)
                if (t < 0) {
                    // nt is the position the extra map vertex gets when it is appended below: with
                    // four coordinates in the file (0..3) it is number 4. All untextured corners
                    // share that one.
                    t = nt;
                    untextured = true;
                }
        // Added only if some corner needs it, so a fully textured file keeps exactly its own
        // coordinates.
        if (untextured) uvs.emplace_back(0.0f, 0.0f, 0.0f);
        if (!built.SetMapChannel(1, uvs, texFaces, &why)) {
            *error = path + ": texture coordinates: " + why;
            return false;
        }
        built.SetMapSeamFlags();
    }
    *mesh = std::move(built);
    return true;
}

MeshCounts CountMesh(const MNMesh& mesh) {
    MeshCounts c;
    for (int i = 0; i < mesh.numv; ++i) {
        const unsigned fl = mesh.V(i)->flags;
        // Dead elements are left out of the totals and of the selected counts, even if their
        // selection flag is still set.
        if (!Live(fl)) continue;
        ++c.verts;
        if (fl & MN_SEL) ++c.selVerts;
    }
    for (int i = 0; i < mesh.nume; ++i) {
        const unsigned fl = mesh.E(i)->flags;
        if (!Live(fl)) continue;
        ++c.edges;
        if (fl & MN_SEL) ++c.selEdges;
    }
    for (int i = 0; i < mesh.numf; ++i) {
        const unsigned fl = mesh.F(i)->flags;
        if (!Live(fl)) continue;
        ++c.faces;
        if (fl & MN_SEL) ++c.selFaces;
    }
    return c;
}

std::string SummaryLine(const MeshCounts& c) {
    return "mesh: " + std::to_string(c.verts) + " verts, " + std::to_string(c.edges) + " edges, " +
           std::to_string(c.faces) + " faces; selected: " + std::to_string(c.selVerts) + " verts, " +
           std::to_string(c.selEdges) + " edges, " + std::to_string(c.selFaces) + " faces";
}

bool WriteObjMesh(const MNMesh& mesh, const std::string& path, std::string* error) {
    // File numbers of the live vertices and of the edges in order of first appearance.
    std::vector<int> vertNo(static_cast<size_t>(mesh.numv), 0);
    // Incremented before use, so live vertices are numbered from 1 without gaps and 0 is left to
    // mark dead ones. With vertex 1 of four dead, the numbers are 1, 0, 2, 3.
    int nv = 0;
    for (int i = 0; i < mesh.numv; ++i)
        if (Live(mesh.V(i)->flags)) vertNo[static_cast<size_t>(i)] = ++nv;
    std::vector<int> edgeNo(static_cast<size_t>(mesh.nume), 0);
    int ne = 0;
    for (int f = 0; f < mesh.numf; ++f) {
        const MNFace* face = mesh.F(f);
        if (!Live(face->flags)) continue;
        for (int k = 0; k < face->deg; ++k) {
            const int e = face->edg[k];
            // Zero means not numbered yet, so a shared edge keeps the number from the first face
            // that reaches it. Two triangles with a common edge give 1, 2, 3 for the first and
            // only 4 and 5 for the second.
            if (e >= 0 && e < mesh.nume && edgeNo[static_cast<size_t>(e)] == 0) edgeNo[static_cast<size_t>(e)] = ++ne;
        }
    }

    std::string out;
    out.reserve(static_cast<size_t>(mesh.numv) * 32 + static_cast<size_t>(mesh.numf) * 24 + 256);
    // Large enough for the longest line formatted into it: three numbers of up to 15 characters,
    // such as -1.17549435e-38, with "v", blanks, newline and terminator make 51 bytes.
    char num[64];
    const MeshCounts counts = CountMesh(mesh);
    out += "# mwhost mesh: " + std::to_string(counts.verts) + " vertices, " + std::to_string(counts.faces) +
           " faces\n";
    out += "# edges are numbered in order of first appearance, face by face, corner by corner\n";
    out += "# selection-level " + LevelName(mesh.selLevel) + "\n";

    // One comment line of 1-based file numbers.
    auto list = [&](const char* label, std::vector<int> numbers) {
        // Needed for edges, which are collected in mesh order while their file numbers follow the
        // faces. The vector is passed by value, so the caller's list keeps its order.
        std::sort(numbers.begin(), numbers.end());
        out += "# ";
        out += label;
        for (int n : numbers) {
            std::snprintf(num, sizeof num, " %d", n);
            out += num;
        }
        out += "\n";
    };
    std::vector<int> selV, selE, selF, hidV, hidF;
    for (int i = 0; i < mesh.numv; ++i) {
        const unsigned fl = mesh.V(i)->flags;
        if (!Live(fl)) continue;
        if (fl & MN_SEL) selV.push_back(vertNo[static_cast<size_t>(i)]);
        if (fl & MN_HIDDEN) hidV.push_back(vertNo[static_cast<size_t>(i)]);
    }
    for (int i = 0; i < mesh.nume; ++i) {
        const unsigned fl = mesh.E(i)->flags;
        // A live edge that no live face uses has no file number, so it cannot be listed even when
        // selected.
        if (Live(fl) && (fl & MN_SEL) && edgeNo[static_cast<size_t>(i)] > 0) selE.push_back(edgeNo[static_cast<size_t>(i)]);
    }
    // Counts live faces in the same order as the "f" lines are written below, so number n here is
    // the n-th face of the file.
    int nf = 0;
    for (int i = 0; i < mesh.numf; ++i) {
        const unsigned fl = mesh.F(i)->flags;
        if (!Live(fl)) continue;
        ++nf;
        if (fl & MN_SEL) selF.push_back(nf);
        if (fl & MN_HIDDEN) hidF.push_back(nf);
    }
    // The three selection lines are written even when empty, so an empty selection shows as a bare
    // label. The hidden lists appear only when they have entries.
    list("selected-vertices", selV);
    list("selected-edges", selE);
    list("selected-faces", selF);
    if (!hidV.empty()) list("hidden-vertices", hidV);
    if (!hidF.empty()) list("hidden-faces", hidF);

    for (int i = 0; i < mesh.numv; ++i) {
        if (!Live(mesh.V(i)->flags)) continue;
        const Point3& p = mesh.P(i);
        // Nine significant digits are enough to get the same float back when the text is read
        // again.
        std::snprintf(num, sizeof num, "v %.9g %.9g %.9g\n", static_cast<double>(p.x), static_cast<double>(p.y),
                      static_cast<double>(p.z));
        out += num;
    }
    // Channel 1 goes with the faces when every live face has a whole map face in it: the map
    // vertices that live faces use, in index order, as "vt u v", and "f v/vt ..." corners.
    const MNMap* map = mesh.M(1);
    bool withMap = map && !map->GetFlag(MN_DEAD);
    std::vector<int> texNo;
    if (withMap) {
        // Serves first as a set of marks: 1 for a map vertex that some live face uses, 0 for the
        // rest. The numbering step below then replaces the marks.
        texNo.assign(static_cast<size_t>(map->numv), 0);
        for (int f = 0; f < mesh.numf && withMap; ++f) {
            const MNFace* face = mesh.F(f);
            if (!Live(face->flags)) continue;
            const MNMapFace* mf = mesh.MF(1, f);
            // One live face without a matching map face drops the channel for the whole file, so
            // textured and plain corners are never mixed.
            if (!mf || mf->deg != face->deg) {
                withMap = false;
                break;
            }
            for (int k = 0; k < mf->deg; ++k) {
                const int t = mf->tv[k];
                // Every map index is checked here, before anything is written with it. The face
                // loop at the end depends on this when it looks up texNo without a check.
                if (t < 0 || t >= map->numv) {
                    withMap = false;
                    break;
                }
                texNo[static_cast<size_t>(t)] = 1;
            }
        }
        // Reached only when a live channel exists but does not cover all faces. A mesh without the
        // channel gets no note.
        if (!withMap) out += "# map channel 1 left out: a face has no whole map face in it\n";
    }
    if (withMap) {
        int nt = 0;
        for (int t = 0; t < map->numv; ++t) {
            if (!texNo[static_cast<size_t>(t)]) continue;
            // Overwrites the mark with the file number. If map vertices 0, 2 and 5 are in use they
            // become 1, 2 and 3, matching the order of the "vt" lines.
            texNo[static_cast<size_t>(t)] = ++nt;
            const Point3& uv = map->V(t);
            std::snprintf(num, sizeof num, "vt %.9g %.9g\n", static_cast<double>(uv.x), static_cast<double>(uv.y));
            out += num;
        }
    }
    for (int f = 0; f < mesh.numf; ++f) {
        const MNFace* face = mesh.F(f);
        if (!Live(face->flags)) continue;
        const MNMapFace* mf = withMap ? mesh.MF(1, f) : nullptr;
        out += "f";
        for (int k = 0; k < face->deg; ++k) {
            const int v = face->vtx[k];
            const int no = v >= 0 && v < mesh.numv ? vertNo[static_cast<size_t>(v)] : 0;
            if (mf) std::snprintf(num, sizeof num, " %d/%d", no, texNo[static_cast<size_t>(mf->tv[k])]);
            else std::snprintf(num, sizeof num, " %d", no);
            out += num;
        }
        out += "\n";
    }

    // The text goes to a neighbouring file first and takes the final name only when complete, so a
    // failed write does not damage an existing file at `path`.
    const std::string temp = path + ".part";
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) {
        *error = temp + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    // Closing flushes buffered data and can fail when the disk is full, so its result counts too.
    // It is a statement of its own so that the file is closed even after a short write.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
        *error = path + ": write failed: " + std::strerror(errno);
        // Done after the message is built, because remove may change errno.
        std::remove(temp.c_str());
        return false;
    }
    return true;
}
