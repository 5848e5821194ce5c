/*
 * Implements the script values: their lifetime, conversions, printing, equality, properties and
 * methods, and the table of globals that holds named values and primitives. Values made with plain
 * new register in one arena and stay alive until ScriptCollectAll or an explicit delete, while
 * interned names and the static constants live outside it. The base class methods for conversions,
 * properties, methods and calls throw; subclasses handle what they support and pass unknown names
 * back to the base, which raises the script error. Global names are looked up in lower case, so
 * scripts may spell them in either case.
 */
#include "host/script/value.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <new>
#include <unordered_map>
#include <unordered_set>

namespace {

std::string Lower(const std::string& s) {
    std::string r(s);
    for (auto& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

// Heap values, released together by ScriptCollectAll.
struct Arena {
    std::unordered_set<void*> live;
    bool collecting = false;
    ~Arena() { Collect(); }
    // Copies and empties the set before deleting, because each delete runs Value::operator delete,
    // which would otherwise erase from the set being walked. A value's destructor must not delete
    // another arena value: that one is in the copied list too and would be freed twice.
    void Collect() {
        collecting = true;
        std::vector<void*> all(live.begin(), live.end());
        live.clear();
        // The stored address is the start of the whole object, so this cast holds only while Value
        // sits at offset zero in its subclasses.
        for (void* p : all) delete static_cast<Value*>(p);
        collecting = false;
    }
};
Arena& TheArena() {
    static Arena arena;
    return arena;
}

// Keeps floats distinguishable from integers in print: %g turns 3.0f into "3", which gets ".0"
// added. Exponent forms such as "1e+06" stay as they are, and the "n" in the search set does the
// same for inf and nan. %g keeps six significant digits, so 1234567 prints as 1.23457e+06.
std::string FormatFloat(float f) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
    std::string s(buf);
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
}

// Holds either a fixed value or a getter; GlobalLookup prefers the getter when one is set.
struct GlobalEntry {
    Value* value = nullptr;
    std::function<Value*()> getter;
};
std::unordered_map<std::string, GlobalEntry>& Globals() {
    static std::unordered_map<std::string, GlobalEntry> table;
    return table;
}
std::vector<Primitive*>& PrimitiveOrder() {
    static std::vector<Primitive*> order;
    return order;
}

}  // namespace

// ---- collector ------------------------------------------------------------------------------

void* Value::operator new(std::size_t size) {
    void* p = ::operator new(size);
    try {
        // Registration happens before the constructor runs. If that constructor throws, the
        // language calls Value::operator delete, which takes the address out again.
        TheArena().live.insert(p);
    } catch (...) {
        ::operator delete(p);  // the collector never learnt of it
        throw;
    }
    return p;
}

void Value::operator delete(void* p) noexcept {
    Arena& a = TheArena();
    if (!a.collecting) a.live.erase(p);
    ::operator delete(p);
}

// Frees the live heap values without testing whether they are still referenced. Raw pointers to
// them, including those stored through GlobalSet, must be dropped first.
void ScriptCollectAll() { TheArena().Collect(); }

// ---- base conversions -----------------------------------------------------------------------

void Value::conversion_error(const char* to_type) const {
    throw ConversionError("Unable to convert: " + print() + " to type: " + to_type);
}
// Defaults for types without the conversion. They have no return statement, so conversion_error
// must always throw.
int Value::to_int() { conversion_error("Integer"); }
float Value::to_float() { conversion_error("Float"); }
bool Value::to_bool() { conversion_error("Boolean"); }
Point3 Value::to_point3() { conversion_error("Point3"); }
Point2 Value::to_point2() { conversion_error("Point2"); }
SceneNode* Value::to_node() { conversion_error("node"); }
WorldRay Value::to_ray() { conversion_error("Ray"); }
std::string Value::to_string() { conversion_error("String"); }
Matrix3 Value::to_matrix3() { conversion_error("Matrix3"); }
Modifier* Value::to_modifier() { conversion_error("Modifier"); }
BitArray Value::to_bitarray() { conversion_error("BitArray"); }

Value* Value::get_property(Name* prop) {
    throw ScriptError("Unknown property: \"" + prop->text + "\" in " + print());
}
Value* Value::set_property(Name* prop, Value*) {
    throw ScriptError("Unknown property: \"" + prop->text + "\" in " + print());
}
Value* Value::call_method(Name* method, Value**, int, const KeywordArgs&) {
    throw ScriptError("Unknown method: \"" + method->text + "\" in " + print());
}
Value* Value::apply(Value**, int, const KeywordArgs&) {
    throw ScriptError("Call needs function or class, got: " + print());
}

// ---- scalar values --------------------------------------------------------------------------

std::string Integer::print() const { return std::to_string(value); }
bool Integer::eq(Value* o) {
    if (auto* i = dynamic_cast<Integer*>(o)) return i->value == value;
    // Mixed comparison is done in float, which has 24 bits of precision: the integer 16777217
    // rounds to 16777216 and so equals the float 16777216.0. Float::eq converts the same way, so
    // the order of the operands doesn't matter.
    if (auto* f = dynamic_cast<Float*>(o)) return f->value == static_cast<float>(value);
    return false;
}

std::string Float::print() const { return FormatFloat(value); }
int Float::to_int() {
    // Floats in [-2^31, 2^31) convert (-2147483904 is the next float below -2^31); others,
    // NaN included, would be undefined to convert.
    if (!(value > -2147483904.0f && value < 2147483648.0f)) conversion_error("Integer");
    // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<int>(value);
}
bool Float::eq(Value* o) {
    if (auto* f = dynamic_cast<Float*>(o)) return f->value == value;
    if (auto* i = dynamic_cast<Integer*>(o)) return static_cast<float>(i->value) == value;
    return false;
}

// Keeps one Name per lower-case spelling, so names differing only in case share a pointer. The
// object is built from the first spelling seen, which is why the property methods lower-case a
// name's text before comparing.
struct NameTable {
    std::unordered_map<std::string, std::unique_ptr<Name>> names;
    Name* Get(const std::string& text) {
        auto& slot = names[Lower(text)];
        if (!slot) {
            void* mem = ::operator new(sizeof(Name));  // outside the collector: names are permanent
            slot.reset(::new (mem) Name(text));
        }
        return slot.get();
    }
    // Destroys each name by hand, since the unique_ptr's own delete would go through
    // Value::operator delete and the arena, whereas this memory came from the global operator new.
    ~NameTable() {
        for (auto& kv : names) {
            Name* n = kv.second.release();
            n->~Name();
            ::operator delete(n);
        }
    }
};
Name* Name::intern(const std::string& text) {
    static NameTable table;
    return table.Get(text);
}

bool Boolean::eq(Value* o) {
    auto* b = dynamic_cast<Boolean*>(o);
    return b && b->value == value;
}

std::string String::print() const {
    std::string r = "\"";
    for (char c : value) {
        // A quote or backslash gets a backslash and then falls through to be added itself; a
        // newline is replaced by the two characters \n. Other control characters pass unchanged.
        if (c == '"' || c == '\\') r += '\\';
        if (c == '\n') { r += "\\n"; continue; }
        r += c;
    }
    return r + "\"";
}
bool String::eq(Value* o) {
    auto* s = dynamic_cast<String*>(o);
    return s && s->value == value;
}

// ---- points ---------------------------------------------------------------------------------

std::string Point2Value::print() const {
    return "[" + FormatFloat(value.x) + "," + FormatFloat(value.y) + "]";
}
Value* Point2Value::get_property(Name* prop) {
    const std::string p = Lower(prop->text);
    // Returns a fresh Float, so changing the result does not change the point.
    if (p == "x") return new Float(value.x);
    if (p == "y") return new Float(value.y);
    return Value::get_property(prop);
}
Value* Point2Value::set_property(Name* prop, Value* v) {
    const std::string p = Lower(prop->text);
    // Changes the point in place, visible to each holder of this pointer. If to_float throws, the
    // component keeps its old value. The result is v as passed, not the converted float.
    if (p == "x") { value.x = v->to_float(); return v; }
    if (p == "y") { value.y = v->to_float(); return v; }
    return Value::set_property(prop, v);
}
bool Point2Value::eq(Value* o) {
    auto* p = dynamic_cast<Point2Value*>(o);
    return p && p->value == value;
}

std::string Point3Value::print() const {
    return "[" + FormatFloat(value.x) + "," + FormatFloat(value.y) + "," + FormatFloat(value.z) + "]";
}
Value* Point3Value::get_property(Name* prop) {
    const std::string p = Lower(prop->text);
    if (p == "x") return new Float(value.x);
    if (p == "y") return new Float(value.y);
    if (p == "z") return new Float(value.z);
    return Value::get_property(prop);
}
Value* Point3Value::set_property(Name* prop, Value* v) {
    const std::string p = Lower(prop->text);
    if (p == "x") { value.x = v->to_float(); return v; }
    if (p == "y") { value.y = v->to_float(); return v; }
    if (p == "z") { value.z = v->to_float(); return v; }
    return Value::set_property(prop, v);
}
bool Point3Value::eq(Value* o) {
    auto* p = dynamic_cast<Point3Value*>(o);
    return p && p->value == value;
}

// ---- collections ----------------------------------------------------------------------------

std::string BitArrayValue::print() const {
    // #{1..3, 5}
    std::string r = "#{";
    bool first = true;
    const int n = bits.GetSize();
    // Each pass takes one run of set bits, from i to j, and prints it 1-based. With bits 0, 1, 2
    // and 4 set, the first run has i = 0 and j = 2 and gives "1..3"; bit 3 is skipped; then i = j
    // = 4 gives "5".
    for (int i = 0; i < n;) {
        if (!bits[i]) { ++i; continue; }
        int j = i;
        while (j + 1 < n && bits[j + 1]) ++j;
        if (!first) r += ", ";
        first = false;
        r += std::to_string(i + 1);
        if (j > i) r += ".." + std::to_string(j + 1);
        i = j + 1;
    }
    return r + "}";
}
Value* BitArrayValue::get_property(Name* prop) {
    const std::string p = Lower(prop->text);
    if (p == "count") return new Integer(bits.GetSize());
    if (p == "numberset") return new Integer(bits.NumberSet());
    if (p == "isempty") return bool_result(bits.IsEmpty());
    return Value::get_property(prop);
}
bool BitArrayValue::eq(Value* o) {
    auto* b = dynamic_cast<BitArrayValue*>(o);
    if (!b) return false;
    // Script BitArrays compare by their set members.
    const int n = std::max(bits.GetSize(), b->bits.GetSize());
    for (int i = 0; i < n; ++i) {
        // Positions past the end of the shorter array count as clear, so arrays of different sizes
        // are equal when their set members match.
        const bool x = i < bits.GetSize() && bits[i];
        const bool y = i < b->bits.GetSize() && b->bits[i];
        if (x != y) return false;
    }
    return true;
}

std::string Array::print() const {
    std::string r = "#(";
    for (size_t i = 0; i < data.size(); ++i) {
        if (i) r += ", ";
        // An element may be null, which prints as undefined.
        r += data[i] ? data[i]->print() : "undefined";
    }
    return r + ")";
}
Value* Array::get_property(Name* prop) {
    if (Lower(prop->text) == "count") return new Integer(size());
    return Value::get_property(prop);
}
Value* Array::call_method(Name* method, Value** args, int count, const KeywordArgs& kw) {
    // Returns the array itself so that calls can be chained. With any other argument count, append
    // reaches the base method and is reported as an unknown method.
    if (Lower(method->text) == "append" && count == 1) { append(args[0]); return this; }
    return Value::call_method(method, args, count, kw);
}

std::string Matrix3Value::print() const {
    std::string r = "(matrix3";
    for (int i = 0; i < 4; ++i) {
        const Point3 p = value.GetRow(i);
        r += " [" + FormatFloat(p.x) + "," + FormatFloat(p.y) + "," + FormatFloat(p.z) + "]";
    }
    return r + ")";
}

std::string RayValue::print() const {
    // The points are stack temporaries, so they never enter the arena.
    return "(ray " + Point3Value(value.p).print() + " " + Point3Value(value.dir).print() + ")";
}
Value* RayValue::get_property(Name* prop) {
    const std::string p = Lower(prop->text);
    if (p == "pos" || p == "position") return new Point3Value(value.p);
    if (p == "dir") return new Point3Value(value.dir);
    return Value::get_property(prop);
}

std::string ColorValue::print() const {
    return "(color " + FormatFloat(value.x) + " " + FormatFloat(value.y) + " " + FormatFloat(value.z) + ")";
}
Value* ColorValue::get_property(Name* prop) {
    const std::string p = Lower(prop->text);
    if (p == "r" || p == "red") return new Float(value.x);
    if (p == "g" || p == "green") return new Float(value.y);
    if (p == "b" || p == "blue") return new Float(value.z);
    return Value::get_property(prop);
}

// Static objects bypass Value::operator new, so these constants survive ScriptCollectAll.
SpecialValue ok("OK");
SpecialValue undefined("undefined");
Boolean true_value(true);
Boolean false_value(false);

// ---- functions and globals ------------------------------------------------------------------

Primitive::Primitive(const char* name, PrimitiveFn fn, int flags) : name_(name), fn_(fn), flags_(flags) {
    // Replaces any global of the same lower-case name. Both tables are function-local statics
    // created on first use, so a static primitive can register during start-up, and the tables are
    // destroyed after it.
    GlobalSet(name, this);
    PrimitiveOrder().push_back(this);
}

Primitive::~Primitive() {
    auto& order = PrimitiveOrder();
    order.erase(std::remove(order.begin(), order.end(), this), order.end());
    auto& g = Globals();
    auto it = g.find(Lower(name_));
    // Removes the entry only if it still points here, since a later GlobalSet may have given the
    // name to another value.
    if (it != g.end() && it->second.value == this) g.erase(it);
}

std::string Primitive::print() const { return std::string(name_) + "()"; }

// Keyword arguments are dropped, and the count is passed on unchecked; functions can use ArgAt to
// demand an argument.
Value* Primitive::apply(Value** args, int count, const KeywordArgs&) { return fn_(args, count); }

// Returns nullptr for an unknown name, not the script value undefined. A getter runs anew on each
// lookup.
Value* GlobalLookup(const std::string& name) {
    auto& g = Globals();
    auto it = g.find(Lower(name));
    if (it == g.end()) return nullptr;
    if (it->second.getter) return it->second.getter();
    return it->second.value;
}

void GlobalSet(const std::string& name, Value* value) {
    GlobalEntry e;
    e.value = value;
    // Replaces the whole entry, so an earlier getter goes too; if it stayed, lookup would keep
    // preferring it over the new value.
    Globals()[Lower(name)] = std::move(e);
}

void GlobalSetDynamic(const std::string& name, std::function<Value*()> getter) {
    GlobalEntry e;
    e.getter = std::move(getter);
    Globals()[Lower(name)] = std::move(e);
}

void GlobalRemove(const std::string& name) { Globals().erase(Lower(name)); }

// Names come back in lower case and in no defined order.
std::vector<std::string> GlobalNames() {
    std::vector<std::string> r;
    r.reserve(Globals().size());
    for (const auto& e : Globals()) r.push_back(e.first);
    return r;
}

std::vector<std::string> PrimitiveNamesInOrder() {
    std::vector<std::string> r;
    for (Primitive* p : PrimitiveOrder()) r.emplace_back(p->name());
    return r;
}

Value* CallGlobal(const std::string& name, Value** args, int count) {
    Value* f = GlobalLookup(name);
    if (!f) throw ScriptError("Type error: Call needs function or class, got: undefined (" + name + ")");
    // A global that isn't callable reaches Value::apply, which raises its own error.
    return f->apply(args, count, KeywordArgs());
}

// The index is zero-based and must not be negative, as only the upper bound is tested. Index 2
// with two arguments reports "got 2, expected at least 3".
Value* ArgAt(Value** args, int count, int index, const char* fn_name) {
    if (index >= count) {
        throw ArgCountError(std::string("Wrong number of arguments in call to ") + fn_name + ": got " +
                            std::to_string(count) + ", expected at least " + std::to_string(index + 1));
    }
    return args[index];
}
