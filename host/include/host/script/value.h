// The script runtime's values, conversions, errors and global function registration.
//
// Values made with `new` belong to the runtime's collector (an arena released by
// ScriptCollectAll, called when a host is reset and at exit); plug-in code never deletes them.
// Static values (the Primitives, ok/undefined/true/false) live for the program.
//
// Related: host/script/execute.h (running script text), host/script/listener.h (listener
// output), host/script/thread.h (time context, redraw request, error state, interrupt).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/core/bitarray.h"
#include "host/core/geom.h"
#include "host/core/types.h"

class SceneNode;
class Modifier;
class BaseObject;
class Value;
class Name;

// Keyword arguments of a call, in source order (`selLevel:#Edge`).
using KeywordArgs = std::vector<std::pair<Name*, Value*>>;

// ---- errors ---------------------------------------------------------------------------------

// Base of every error the script runtime raises; reaches the calling script.
class MAXScriptException {
public:
    explicit MAXScriptException(std::string message) : message_(std::move(message)) {}
    virtual ~MAXScriptException() = default;
    const std::string& message() const { return message_; }
private:
    std::string message_;
};
// A value of the wrong type given to a conversion ("Unable to convert: 1.5 to type: BitArray").
class ConversionError : public MAXScriptException { using MAXScriptException::MAXScriptException; };
// Too few arguments for a function ("Wrong number of arguments in call to X: got 1, expected 2").
class ArgCountError : public MAXScriptException { using MAXScriptException::MAXScriptException; };
// Any other runtime error: unknown name, bad property, failing command, syntax error.
class ScriptError : public MAXScriptException { using MAXScriptException::MAXScriptException; };
// The script interrupt (Escape or a quit message while a modal loop runs).
class SignalException : public MAXScriptException {
public:
    SignalException() : MAXScriptException("** interrupted **") {}
};

// ---- values ---------------------------------------------------------------------------------

class Value {
public:
    virtual ~Value() = default;
    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;

    // Type name as scripts see it ("Integer", "BitArray", ...).
    virtual const char* type_name() const = 0;
    // Printed form, as the listener shows it.
    virtual std::string print() const = 0;

    // Host conversions: a value of another type raises ConversionError.
    virtual int to_int();
    virtual float to_float();
    virtual bool to_bool();
    virtual Point3 to_point3();
    virtual Point2 to_point2();
    virtual SceneNode* to_node();
    virtual WorldRay to_ray();
    virtual std::string to_string();
    virtual Matrix3 to_matrix3();
    virtual Modifier* to_modifier();
    virtual BitArray to_bitarray();

    // Script-side behaviour; the defaults raise ScriptError.
    virtual Value* get_property(Name* prop);
    virtual Value* set_property(Name* prop, Value* value);
    virtual Value* call_method(Name* method, Value** args, int count, const KeywordArgs& kw);
    virtual Value* apply(Value** args, int count, const KeywordArgs& kw);
    virtual bool is_function() const { return false; }
    // Structural equality (`==` in scripts).
    virtual bool eq(Value* other) { return other == this; }

    // Value protection from the collector (no-op here).
    void make_collectable() {}

protected:
    [[noreturn]] void conversion_error(const char* to_type) const;
};

class Integer : public Value {
public:
    explicit Integer(int v) : value(v) {}
    static Integer* intern(int v) { return new Integer(v); }
    const char* type_name() const override { return "Integer"; }
    std::string print() const override;
    int to_int() override { return value; }
    float to_float() override { return static_cast<float>(value); }
    bool eq(Value* o) override;
    int value;
};

class Float : public Value {
public:
    explicit Float(float v) : value(v) {}
    static Float* intern(float v) { return new Float(v); }
    const char* type_name() const override { return "Float"; }
    std::string print() const override;
    // Truncates toward zero; a value outside the Integer range (or not a number) raises
    // ConversionError.
    int to_int() override;
    float to_float() override { return value; }
    bool eq(Value* o) override;
    float value;
};

class Boolean : public Value {
public:
    explicit Boolean(bool v) : value(v) {}
    const char* type_name() const override { return "BooleanClass"; }
    std::string print() const override { return value ? "true" : "false"; }
    bool to_bool() override { return value; }
    bool eq(Value* o) override;
    bool value;
};

// Interned, case-insensitive names (#mouseMove).
class Name : public Value {
public:
    static Name* intern(const std::string& text);
    const char* type_name() const override { return "Name"; }
    std::string print() const override { return "#" + text; }
    std::string to_string() override { return text; }
    const std::string text;
private:
    explicit Name(std::string t) : text(std::move(t)) {}
    friend struct NameTable;
};

class String : public Value {
public:
    explicit String(std::string s) : value(std::move(s)) {}
    const char* type_name() const override { return "String"; }
    std::string print() const override;
    std::string to_string() override { return value; }
    bool eq(Value* o) override;
    std::string value;
};

class Point2Value : public Value {
public:
    explicit Point2Value(Point2 p) : value(p) {}
    Point2Value(float x, float y) : value(x, y) {}
    const char* type_name() const override { return "Point2"; }
    std::string print() const override;
    Point2 to_point2() override { return value; }
    Value* get_property(Name* prop) override;
    Value* set_property(Name* prop, Value* v) override;
    bool eq(Value* o) override;
    Point2 value;
};

class Point3Value : public Value {
public:
    explicit Point3Value(Point3 p) : value(p) {}
    Point3Value(float x, float y, float z) : value(x, y, z) {}
    const char* type_name() const override { return "Point3"; }
    std::string print() const override;
    Point3 to_point3() override { return value; }
    Value* get_property(Name* prop) override;
    Value* set_property(Name* prop, Value* v) override;
    bool eq(Value* o) override;
    Point3 value;
};

// Script BitArrays are 1-based on the script side; `bits` holds 0-based bit i for element i+1.
class BitArrayValue : public Value {
public:
    BitArrayValue() = default;
    explicit BitArrayValue(const BitArray& b) : bits(b) {}
    const char* type_name() const override { return "BitArray"; }
    std::string print() const override;
    BitArray to_bitarray() override { return bits; }
    Value* get_property(Name* prop) override;
    bool eq(Value* o) override;
    BitArray bits;
};

class Array : public Value {
public:
    Array() = default;
    explicit Array(int reserve) { data.reserve(reserve < 0 ? 0 : static_cast<size_t>(reserve)); }
    const char* type_name() const override { return "Array"; }
    std::string print() const override;
    void append(Value* v) { data.push_back(v); }
    int size() const { return static_cast<int>(data.size()); }
    Value* get_property(Name* prop) override;
    Value* call_method(Name* method, Value** args, int count, const KeywordArgs& kw) override;
    std::vector<Value*> data;
};

class Matrix3Value : public Value {
public:
    explicit Matrix3Value(const Matrix3& m) : value(m) {}
    const char* type_name() const override { return "Matrix3"; }
    std::string print() const override;
    Matrix3 to_matrix3() override { return value; }
    Matrix3 value;
};

class RayValue : public Value {
public:
    explicit RayValue(const WorldRay& r) : value(r) {}
    const char* type_name() const override { return "Ray"; }
    std::string print() const override;
    WorldRay to_ray() override { return value; }
    Value* get_property(Name* prop) override;
    WorldRay value;
};

// A colour literal `(color r g b)`, components 0..255.
class ColorValue : public Value {
public:
    explicit ColorValue(Point3 rgb) : value(rgb) {}
    const char* type_name() const override { return "Color"; }
    std::string print() const override;
    Point3 to_point3() override { return value; }
    Value* get_property(Name* prop) override;
    Point3 value;
};

// A scene node (`$`, node arguments). Property reads and writes not of the node itself go to its
// base object; method calls too (`$.remove selLevel:#Edge`).
class NodeValue : public Value {
public:
    explicit NodeValue(SceneNode* n) : node(n) {}
    const char* type_name() const override { return "node"; }
    std::string print() const override;
    SceneNode* to_node() override { return node; }
    Value* get_property(Name* prop) override;
    Value* set_property(Name* prop, Value* value) override;
    Value* call_method(Name* method, Value** args, int count, const KeywordArgs& kw) override;
    bool eq(Value* o) override;
    SceneNode* node;
};

// A scene object or modifier (`$.baseobject`, `modpanel.getcurrentobject()`, `$.modifiers[1]`):
// the Editable Poly object and the Edit Poly modifier expose their script properties and
// commands; a modifier converts with to_modifier.
class ObjectValue : public Value {
public:
    explicit ObjectValue(BaseObject* o) : object(o) {}
    const char* type_name() const override;
    std::string print() const override;
    Modifier* to_modifier() override;
    Value* get_property(Name* prop) override;
    Value* set_property(Name* prop, Value* value) override;
    Value* call_method(Name* method, Value** args, int count, const KeywordArgs& kw) override;
    bool eq(Value* o) override;
    BaseObject* object;
};

// The special singletons.
class SpecialValue : public Value {
public:
    explicit SpecialValue(const char* name) : name_(name) {}
    const char* type_name() const override { return name_; }
    std::string print() const override { return name_; }
private:
    const char* name_;
};

// `&ok`, `&undefined`, `&true_value`, `&false_value`, as results and for identity tests.
extern SpecialValue ok;
extern SpecialValue undefined;
extern Boolean true_value;
extern Boolean false_value;
inline Value* bool_result(bool b) { return b ? static_cast<Value*>(&true_value) : &false_value; }

// ---- functions and globals ------------------------------------------------------------------

using PrimitiveFn = Value* (*)(Value** args, int count);

// A callable value: a Primitive, a host function, or a function defined in script text
// (`fn cb ev a b c = (...)`). Call any of them from C++ through apply(); a script function raises
// ArgCountError when the argument count differs from its parameter count.
class Function : public Value {
public:
    const char* type_name() const override { return "Primitive"; }
    bool is_function() const override { return true; }
};

// A global script function implemented in C++. Constructing one registers its name in the
// global table; destroying it removes the name again.
class Primitive : public Function {
public:
    Primitive(const char* name, PrimitiveFn fn, int flags = 0);
    ~Primitive() override;
    Primitive(const Primitive&) = delete;
    Primitive& operator=(const Primitive&) = delete;
    std::string print() const override;
    Value* apply(Value** args, int count, const KeywordArgs& kw) override;
    const char* name() const { return name_; }
    int flags() const { return flags_; }
    PrimitiveFn function() const { return fn_; }
    // Heap placement is not used for Primitives: they are static objects.
    static void* operator new(std::size_t) = delete;
private:
    const char* name_;
    PrimitiveFn fn_;
    int flags_;
};

// A callable defined by the host with a std::function body (host globals such as redrawviews).
class HostFunction : public Function {
public:
    using Body = std::function<Value*(Value** args, int count, const KeywordArgs& kw)>;
    HostFunction(std::string name, Body body) : name_(std::move(name)), body_(std::move(body)) {}
    std::string print() const override { return name_ + "()"; }
    Value* apply(Value** args, int count, const KeywordArgs& kw) override { return body_(args, count, kw); }
private:
    std::string name_;
    Body body_;
};

// Global table (case-insensitive). Entries are Primitives, host values, or dynamic globals whose
// value is computed at each read (such as `$`).
Value* GlobalLookup(const std::string& name);  // null when unknown
void GlobalSet(const std::string& name, Value* value);
void GlobalSetDynamic(const std::string& name, std::function<Value*()> getter);
void GlobalRemove(const std::string& name);
// Every name in the global table (lower case, unordered).
std::vector<std::string> GlobalNames();
// Names registered by Primitive constructors, in construction order (live ones only).
std::vector<std::string> PrimitiveNamesInOrder();
// Calls a global function by name; raises ScriptError when it is unknown or not a function.
Value* CallGlobal(const std::string& name, Value** args, int count);

// Reads the argument at `index`, raising ArgCountError when the call passed fewer.
Value* ArgAt(Value** args, int count, int index, const char* fn_name);

// ---- collector ------------------------------------------------------------------------------

// Frees every heap value made since the start or the last call. Only the host calls it, between
// scripts (hostctl reset) and at exit.
void ScriptCollectAll();
