// Positional argument readers, results, level numbering and the script text and listener helpers
// of the frame.
#include <cstdarg>

#include "frame.h"

#include "host/core/cstr.h"
#include "host/script/execute.h"
#include "host/script/listener.h"
#include "host/script/value.h"

// ---- arguments ----------------------------------------------------------------------------------

Value* ArgValue(Value** args, int count, int index, const char* fn) {
    return ArgAt(args, count, index, fn);
}

int ArgInt(Value** args, int count, int index, const char* fn) {
    // The result of ArgAt is followed without a null test, here and in the readers below, so ArgAt
    // must deliver a value or leave by an exception.
    return ArgAt(args, count, index, fn)->to_int();
}

float ArgFloat(Value** args, int count, int index, const char* fn) {
    return ArgAt(args, count, index, fn)->to_float();
}

bool ArgBool(Value** args, int count, int index, const char* fn) {
    return ArgAt(args, count, index, fn)->to_bool();
}

Point3 ArgPoint3(Value** args, int count, int index, const char* fn) {
    return ArgAt(args, count, index, fn)->to_point3();
}

Point2 ArgPoint2(Value** args, int count, int index, const char* fn) {
    return ArgAt(args, count, index, fn)->to_point2();
}

SceneNode* ArgNode(Value** args, int count, int index, const char* fn) {
    return ArgAt(args, count, index, fn)->to_node();
}

WorldRay ArgRay(Value** args, int count, int index, const char* fn) {
    return ArgAt(args, count, index, fn)->to_ray();
}

std::string ArgString(Value** args, int count, int index, const char* fn) {
    return ArgAt(args, count, index, fn)->to_string();
}

Matrix3 ArgMatrix3(Value** args, int count, int index, const char* fn) {
    return ArgAt(args, count, index, fn)->to_matrix3();
}

Modifier* ArgModifier(Value** args, int count, int index, const char* fn) {
    return ArgAt(args, count, index, fn)->to_modifier();
}

Array* ArgArray(Value** args, int count, int index, const char* fn) {
    Value* v = ArgAt(args, count, index, fn);
    // The class is tested instead of calling a to_ conversion, so a value of another class is
    // refused with its printed form in the message. The pointer returned is the argument itself,
    // not a copy: changes made through it reach the script's array.
    auto* a = dynamic_cast<Array*>(v);
    if (!a) throw ConversionError("Unable to convert: " + v->print() + " to type: Array");
    return a;
}

BitArray ArgBitArray(Value** args, int count, int index, const char* fn) {
    return ArgAt(args, count, index, fn)->to_bitarray();
}

BitArray ArgBitArrayCut(Value** args, int count, int index, int length, const char* fn) {
    // Conversion comes first, so an argument that cannot become a bit array fails before any
    // length is applied.
    return CutToCount(ArgBitArray(args, count, index, fn), length);
}

int ArgIndex(Value** args, int count, int index, int elementCount, const char* fn) {
    return ElementIndex(ArgInt(args, count, index, fn), elementCount);
}

// Works on a copy and brings it to exactly `length` bits, whether the set was longer or shorter,
// so callers can index it by element number up to the count.
BitArray CutToCount(const BitArray& set, int length) {
    BitArray out(set);
    // A negative count is treated as zero and gives a set without elements.
    if (length < 0) length = 0;
    if (out.GetSize() != length) out.SetSize(length, 1);
    return out;
}

// ---- levels -------------------------------------------------------------------------------------

int LevelCount(const MNMesh& mesh, int level) {
    switch (level) {
        case 1: return mesh.numv;
        case 2: return mesh.nume;
        case 3: return mesh.numf;
        default: return 0;
    }
}

BitArray CurrentSelection(const MNMesh& mesh, int level) {
    // An unknown level leaves this set as constructed, so its length is not that of any element
    // count.
    BitArray out;
    switch (level) {
        case 1: mesh.getVerticesByFlag(out, MN_SEL, 0); break;
        case 2: mesh.getEdgesByFlag(out, MN_SEL, 0); break;
        case 3: mesh.getFacesByFlag(out, MN_SEL, 0); break;
        default: break;
    }
    return out;
}

// Only faces differ between the two numberings: mesh level 3 is modifier level 4. Other input
// gives 0, which LevelCount and CurrentSelection treat as no level.
int ModifierLevelFromMeshLevel(int meshLevel) {
    switch (meshLevel) {
        case 1: return 1;
        case 2: return 2;
        case 3: return 4;
        default: return 0;
    }
}

// The inverse of the mapping above. A level must not be converted twice: 4 becomes 3, and 3 passed
// in again becomes 0.
int MeshLevelFromModifierLevel(int modLevel) {
    switch (modLevel) {
        case 1: return 1;
        case 2: return 2;
        case 4: return 3;
        default: return 0;
    }
}

// ---- results ------------------------------------------------------------------------------------

Value* IndexResult(int zeroBasedIndex) {
    // Negative "not found" values, such as the -1 from EdgeRingOpposite, reach the script as 0;
    // indices from 0 up go through OneBased.
    return new Integer(zeroBasedIndex < 0 ? 0 : OneBased(zeroBasedIndex));
}

Value* IntResult(int v) { return new Integer(v); }
Value* FloatResult(float v) { return new Float(v); }
Value* Point2Result(const Point2& p) { return new Point2Value(p); }
Value* Point3Result(const Point3& p) { return new Point3Value(p); }
// The set is handed over as it is; unlike IndexResult, nothing is renumbered here.
Value* SetResult(const BitArray& set) { return new BitArrayValue(set); }

// ---- script text and listener -------------------------------------------------------------------

bool RunScriptText(const char* text) {
    // The scope has to be a named local: it then lasts until the script has returned, while an
    // unnamed temporary would end before the script starts.
    HostCommandScope command;  // the text may run host commands
    return ExecuteMAXScriptScript(text, true, nullptr);
}

// Differs from RunScriptText only in passing false as the second argument.
bool RunScriptTextShown(const char* text) {
    HostCommandScope command;
    return ExecuteMAXScriptScript(text, false, nullptr);
}

std::string FormatScriptText(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    // The text must be built before va_end, after which the list may not be read. Arguments are
    // not converted to fit the format, so a std::string has to be passed as its c_str().
    std::string out = FormatVarArgs(format, ap);
    va_end(ap);
    return out;
}

void PrintToListener(const char* text) { ListenerPrint(text); }
