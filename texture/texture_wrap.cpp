// Tri-planar texture wrap: for every pixel of a node's UV layout, the world position and normal of
// the surface there; an image sampled along the three world axes of a box and blended by the
// normal; the borders grown.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "baking.h"
#include "frame.h"
#include "host/mesh/mesh.h"
#include "host/scene/node.h"
#include "host/scene/interface.h"
#include "host/script/value.h"
#include "texture.h"

using namespace texture_detail;

namespace {

// The fractional part t - floor(t); 0 when t is not a number or lies beyond the integer range.
float Fraction(float t) {
    if (!(std::fabs(t) < 2147483648.0f)) return 0.0f;
    return t - std::floor(t);
}

// The image's pixel at (x, y) read from its in-memory copy; black (0, 0, 0, 0) outside the image.
BMM_Color_fl Sample(const PixelCanvas& image, float x, float y) {
    if (!(x > -1.0f && x < static_cast<float>(image.Width()) && y > -1.0f && y < static_cast<float>(image.Height())))
        return BMM_Color_fl(0.0f, 0.0f, 0.0f, 0.0f);
    return image.At(static_cast<int>(x), static_cast<int>(y));
}

struct TriPlanarBox {
    Point3 min, size, scale;
};

TriPlanarBox MakeBox(const Point3& boxMax, const Point3& boxMin, float tiling) {
    TriPlanarBox box;
    box.min = boxMin;
    box.size = boxMax - boxMin;
    float largest = box.size.x;
    if (box.size.y > largest) largest = box.size.y;
    if (box.size.z > largest) largest = box.size.z;
    box.scale = box.size * (1.0f / largest) * tiling;
    return box;
}

// The texture coordinate of world point `wp` along each axis of the box, as fractions; an axis
// without size gives 0.
Point3 BoxFractions(const TriPlanarBox& box, const Point3& wp) {
    Point3 f;
    for (int i = 0; i < 3; ++i) {
        const float t = box.size[i] > 0.0f ? (wp[i] - box.min[i]) / box.size[i] * box.scale[i] : 0.0f;
        f[i] = Fraction(t);
    }
    return f;
}

}  // namespace

Value* MeshWTextureWrap(Value** args, int count) {
    const char* fn = "MeshWTextureWrap";
    PolyEditTarget normalTarget;
    const bool haveNormals = FindEditTargetOfNode(ArgNode(args, count, 9, fn), normalTarget);
    SceneNode* node = ArgNode(args, count, 0, fn);
    const int width = ArgInt(args, count, 1, fn);
    const int height = ArgInt(args, count, 2, fn);
    const int channel = ArgInt(args, count, 3, fn);
    const Point3 boxMax = ArgPoint3(args, count, 5, fn);
    const Point3 boxMin = ArgPoint3(args, count, 6, fn);
    const float tiling = ArgFloat(args, count, 7, fn);
    const int growPasses = ArgInt(args, count, 8, fn);
    const std::string imageFile = ArgString(args, count, 4, fn);
    if (!haveNormals || !node || !BakeSizeValid(width, height)) return &undefined;

    // The normal table, indexed with the triangle mesh's vertex numbers.
    std::vector<Point3> normals;
    normalTarget.mesh->ComputeVertexNormals(normals);

    const TimeValue t = ScriptCurrentTime();
    const Matrix3 tm = node->NodeObjectTransform(t);
    Matrix3 tmNoTrans = tm;
    tmNoTrans.NoTrans();
    const ObjectState os = node->NodeWorldState(t);
    const Mesh* tri = os.TriMesh();
    if (!tri || !tri->mapSupport(channel)) return &undefined;
    const TVFace* mapFaces = tri->mapFaces(channel);
    const UVVert* mapVerts = tri->mapVerts(channel);
    const int mapVertCount = tri->getNumMapVerts(channel);
    const MeshMap* meshMap = tri->Map(channel);
    const int faceCount = std::min(tri->numFaces, meshMap ? meshMap->fnum : 0);
    if (!mapFaces || !mapVerts) return &undefined;

    const TriPlanarBox box = MakeBox(boxMax, boxMin, tiling);

    PixelCanvas canvas(width, height, BMM_Color_fl(0.0f, 0.0f, 0.0f, 0.0f));
    BitmapInfo info(imageFile.c_str());
    int status = kBitmapStatusSuccess;
    HeldBitmap image(TheManager->LoadBitmapFile(info, &status));
    if (status != kBitmapStatusSuccess || !image.Get()) return &undefined;
    const int iw = image.Get()->Width(), ih = image.Get()->Height();
    if (!BakeSizeValid(iw, ih)) return &undefined;
    const float fiw = static_cast<float>(iw), fih = static_cast<float>(ih);
    PixelCanvas pixels(iw, ih, BMM_Color_fl(0.0f, 0.0f, 0.0f, 0.0f));
    pixels.Load(*image.Get());

    HeldBitmap output(CreateBakeBitmap(width, height, kBitmapFlagAlpha));
    canvas.Load(*output.Get());
    UVPolygon poly;
    poly.Resize(3);
    InterruptCheck interrupt;
    for (int f = 0; f < faceCount; ++f) {
        interrupt.Step();
        const Face& face = tri->faces[static_cast<size_t>(f)];
        const TVFace& tf = mapFaces[f];
        bool valid = true;
        for (int k = 0; k < 3; ++k)
            valid = valid && face.v[k] >= 0 && face.v[k] < tri->numVerts && tf.t[k] >= 0 && tf.t[k] < mapVertCount;
        if (!valid) continue;
        Point2 c[3];
        for (int k = 0; k < 3; ++k) {
            const UVVert& uv = mapVerts[tf.t[k]];
            c[k] = Point2(uv.x, uv.y);
            poly.u[static_cast<size_t>(k)] = uv.x;
            poly.v[static_cast<size_t>(k)] = uv.y;
        }
        // Barycentric weights in the UV triangle; one without area has none and is passed over.
        const Point2 e1 = c[1] - c[0], e2 = c[2] - c[0];
        const float d11 = e1.x * e1.x + e1.y * e1.y;
        const float d22 = e2.x * e2.x + e2.y * e2.y;
        const float d12 = e1.x * e2.x + e1.y * e2.y;
        const float den = d11 * d22 - d12 * d12;
        const float k = 1.0f / den;
        if (den == 0.0f || !std::isfinite(k)) continue;
        // Normals from the normal table; a vertex number beyond it takes the triangle's own.
        Point3 N[3];
        const bool inTable = face.v[0] < static_cast<int>(normals.size()) && face.v[1] < static_cast<int>(normals.size()) &&
                             face.v[2] < static_cast<int>(normals.size());
        for (int j = 0; j < 3; ++j)
            N[j] = inTable ? normals[static_cast<size_t>(face.v[j])] : tri->FaceNormal(f, true);
        const Point3& P0 = tri->getVert(face.v[0]);
        const Point3& P1 = tri->getVert(face.v[1]);
        const Point3& P2 = tri->getVert(face.v[2]);

        const ScanWindow win = PolygonScanWindow(poly, width, height);
        for (int y = win.y0; y <= win.y1; ++y) {
            interrupt.Step(win.x1 - win.x0 + 1);
            for (int x = win.x0; x <= win.x1; ++x) {
                if (!IsPixelInUVPolygon(poly, static_cast<float>(x), static_cast<float>(y), width, height)) continue;
                const float uc = static_cast<float>((x + 0.5) / width);
                const float vc = static_cast<float>(1.0 - (y + 0.5) / height);
                const Point2 q = Point2(uc, vc) - c[0];
                const float e1q = e1.x * q.x + e1.y * q.y;
                const float e2q = e2.x * q.x + e2.y * q.y;
                const float b1 = (e1q * d22 - e2q * d12) * k;
                const float b2 = (e2q * d11 - e1q * d12) * k;

                Point3 n = N[0] + (N[1] - N[0]) * b1 + (N[2] - N[0]) * b2;
                n = Normalize(-(n * tmNoTrans));
                const Point3 wp = (P0 + (P1 - P0) * b1 + (P2 - P0) * b2) * tm;

                float wa = std::fabs(n.x), wb = std::fabs(n.y), wc = std::fabs(n.z);
                const float sum = wa + wb + wc;
                if (sum > 0.0f) {
                    wa /= sum;
                    wb /= sum;
                    wc /= sum;
                } else {
                    // No normal to weigh the planes by: each counts alike.
                    wa = wb = wc = 1.0f / 3.0f;
                }
                const Point3 fr = BoxFractions(box, wp);
                const BMM_Color_fl s1 = Sample(pixels, fiw - fiw * fr.x, fih - fih * fr.z);  // X-Z plane
                const BMM_Color_fl s2 = Sample(pixels, fiw * fr.y, fih * fr.z);              // Y-Z plane
                const BMM_Color_fl s3 = Sample(pixels, fiw * fr.y, fih - fih * fr.x);        // X-Y plane
                canvas.At(x, y) = BMM_Color_fl(s3.r * wc + s1.r * wb + s2.r * wa, s3.g * wc + s1.g * wb + s2.g * wa,
                                               s3.b * wc + s1.b * wb + s2.b * wa, 1.0f);
            }
        }
    }
    PadBitmapBorders(canvas, growPasses);
    canvas.Store(*output.Get());
    ShowBakedBitmap(output, "Texture Wrap");
    return &ok;  // the image is deleted on the way out
}
