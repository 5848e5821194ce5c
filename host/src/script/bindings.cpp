// Script bindings of the scene: `$`, node and object values, the Editable Poly and Edit Poly
// commands and properties, modpanel, polyop, redrawViews and the max commands.
#include <cctype>
#include <string>

#include "host/core/trace.h"
#include "host/mesh/mnmesh.h"
#include "host/scene/edit_poly_modifier.h"
#include "host/scene/editable_poly.h"
#include "host/scene/interface.h"
#include "host/scene/node.h"
#include "host/undo/hold.h"
#include "host/script/thread.h"
#include "scene/scene_internal.h"
#include "script/bindings.h"
#include "script/interp.h"

namespace script {

namespace {

// Returns a lower-cased copy. The cast to unsigned char is required because std::tolower is
// undefined for negative values other than EOF, which a plain char above 127 may hold.
std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Script names match without regard to case because lookups in this file go through this key. The
// literals compared with it must therefore be written in lower case; "connectEdgePinch" in a
// comparison would not match.
std::string Key(Name* n) { return Lower(n->text); }

// A name argument, or the host's conversion error.
Name* NameArg(Value* v) {
    // The cast also yields null for a value of another type, so a string such as "edge" is refused
    // here rather than converted.
    auto* n = dynamic_cast<Name*>(v);
    if (!n) throw ConversionError("Unable to convert: " + v->print() + " to type: Name");
    return n;
}

// Selection levels by name, as the commands take them.
int LevelOf(Value* v, const char* fn) {
    // The result is 1 to 3, with faces at 3 for both kinds of edited object. There is no object
    // level here, so #object raises; the selectionLevel property has its own mapping in
    // LevelSetting.
    const std::string k = Key(NameArg(v));
    if (k == "vertex") return 1;
    if (k == "edge") return 2;
    if (k == "face") return 3;
    throw ScriptError(std::string(fn) + ": unknown selection level: " + v->print());
}

// Returns the first match, or null when the keyword was not given, which lets the caller choose a
// default. `key` has to be lower case, since the stored names are lowered before the comparison.
Value* FindKeyword(const KeywordArgs& kw, const char* key) {
    for (const auto& k : kw)
        if (Key(k.first) == key) return k.second;
    return nullptr;
}

void RejectKeywords(const KeywordArgs& kw, const char* fn) {
    // Only the first keyword is named in the message, even if several were passed.
    if (!kw.empty()) throw ScriptError(std::string(fn) + ": unexpected keyword argument " + kw.front().first->text + ":");
}

// An integer property whose setter refuses values out of its range.
void SetRanged(bool accepted, const char* prop, Value* v) {
    // The setter has already run by the time this is called, as its result is the `accepted`
    // argument. A refusal becomes a script error that shows the value as the script gave it.
    if (!accepted) throw ScriptError(std::string(prop) + " out of range: " + v->print());
}

bool BoolLike(Value* v) {
    // Properties that are switches take booleans, and 0/1 as scripts often write them.
    if (auto* i = dynamic_cast<Integer*>(v)) {
        // Integers are handled before to_bool so that 0 and 1 work as switches, while 2 or -1
        // raises instead of counting as true.
        if (i->value == 0 || i->value == 1) return i->value == 1;
        throw ScriptError("Expected true/false or 0/1, got: " + v->print());
    }
    return v->to_bool();
}

// A selection level written as a number of the object's own numbering or as a name (#object,
// #vertex, #edge, #face); `face` is the object's number for the face level (3 or 4).
int LevelSetting(Value* v, int face) {
    // For a modifier (`face` = 4), #face gives 4, the numbers 0, 1, 2 and 4 pass, and 3 raises.
    // For an Editable Poly (`face` = 3), 3 passes and 4 raises.
    if (auto* n = dynamic_cast<Name*>(v)) {
        const std::string k = Key(n);
        if (k == "object") return 0;
        if (k == "vertex") return 1;
        if (k == "edge") return 2;
        if (k == "face") return face;
        throw ScriptError("selectionLevel: unknown level " + v->print());
    }
    const int level = v->to_int();
    // Levels 0 to 2 mean the same for both objects, so only a number outside them has to equal
    // `face`.
    if (level < 0 || level > 2) {
        if (level != face) throw ScriptError("selectionLevel out of range: " + v->print());
    }
    return level;
}

// Anything other than 1 or 2 counts as the face level; callers pass 1 to 3.
int LevelCount(const MNMesh& m, int level) { return level == 1 ? m.numv : (level == 2 ? m.nume : m.numf); }

// A selection argument: #all, #none, a BitArray, or an Array of 1-based indices; every index must
// name an element of the level.
BitArray SelectionArg(Value* v, int count, const char* fn) {
    // The result is sized to the level's element count, whatever the size of the BitArray passed
    // in, and starts with nothing selected.
    BitArray set(count);
    auto check = [&](int i) {
        // Indices are checked in the script's 1-based form, so with 8 elements 1 and 8 pass while
        // 0 and 9 raise. The message also quotes the 1-based range.
        if (i < 1 || i > count)
            throw ScriptError(std::string(fn) + ": index " + std::to_string(i) + " out of range 1.." + std::to_string(count));
    };
    if (auto* n = dynamic_cast<Name*>(v)) {
        if (Key(n) == "all") { set.SetAll(); return set; }
        if (Key(n) == "none") return set;
        throw ScriptError(std::string(fn) + ": expected #all, #none, a BitArray or an Array, got: " + v->print());
    }
    if (auto* a = dynamic_cast<Array*>(v)) {
        // Script index 1 is stored as bit 0: for 8 elements, #(1, 8, 8) sets bits 0 and 7.
        // Repeated indices do no harm, and an empty array gives an empty selection.
        for (Value* e : a->data) {
            const int i = e->to_int();
            check(i);
            set.Set(i - 1);
        }
        return set;
    }
    // Any other type goes through the value's own BitArray conversion. Its bits are already
    // 0-based, so 1 is added for the range check and the bit itself is copied unchanged.
    const BitArray bits = v->to_bitarray();
    for (int i = bits.NextSet(0); i >= 0; i = bits.NextSet(i + 1)) {
        check(i + 1);
        set.Set(i);
    }
    return set;
}

// `SetSelection <level> <selection>` of either kind of edited object: `mesh()` gives the mesh whose
// element count bounds the selection, `write(level, set)` stores it.
template <typename MeshOf, typename Write>
Value* SetSelectionCall(Value** args, int count, const KeywordArgs& kw, MeshOf&& mesh, Write&& write) {
    CheckArgCount("SetSelection", count, 2, 2);
    RejectKeywords(kw, "SetSelection");
    const int level = LevelOf(args[0], "SetSelection");
    // Level and selection are both resolved before `write` runs, so an unknown level or an index
    // out of range raises with the stored selection untouched.
    const BitArray set = SelectionArg(args[1], LevelCount(*mesh(), level), "SetSelection");
    write(level, set);
    ScriptRequestRedraw();
    return &true_value;
}

// `GetSelection <level>`: the selected elements of the level of `mesh()`.
template <typename MeshOf>
Value* GetSelectionCall(Value** args, int count, MeshOf&& mesh) {
    CheckArgCount("GetSelection", count, 1, 1);
    const int level = LevelOf(args[0], "GetSelection");
    BitArray set;
    const MNMesh& m = *mesh();
    // The selection is read from the MN_SEL flags of the mesh elements, and the script receives it
    // as a new BitArray value instead of a view onto the mesh.
    if (level == 1) m.getVerticesByFlag(set, MN_SEL);
    else if (level == 2) m.getEdgesByFlag(set, MN_SEL);
    else m.getFacesByFlag(set, MN_SEL);
    return new BitArrayValue(set);
}

// These two casts decide which command set applies. Both give null for a null object or one of
// another class, so callers can test the result without checking the object first.
EditablePolyObject* AsEditablePoly(BaseObject* o) { return dynamic_cast<EditablePolyObject*>(o); }
EditPolyModifier* AsEditPoly(BaseObject* o) { return dynamic_cast<EditPolyModifier*>(o); }

Object* BaseObjectOf(SceneNode* node) {
    // A null node and a node without an object both end as null here, and callers have to allow
    // for that.
    Object* ref = node ? node->ObjectRefQuiet() : nullptr;
    return ref ? ref->FindBaseObject() : nullptr;
}

std::string ScriptClassName(const BaseObject* o) {
    // Spaces become underscores so that the class name can be written as a script identifier:
    // "Edit Poly" turns into Edit_Poly, the form used in printing and in `$.Edit_Poly`. A null
    // object reads as "undefined".
    std::string s = o ? o->ClassName() : "undefined";
    for (auto& c : s)
        if (c == ' ') c = '_';
    return s;
}

// The modifiers on the node, top first.
std::vector<Modifier*> ModifiersOf(SceneNode* node) {
    std::vector<Modifier*> mods;
    Object* o = node ? node->ObjectRefQuiet() : nullptr;
    // Derived objects can be nested, each holding its own modifiers above the object it refers to.
    // The walk goes down through them and stops at the first object that is not derived, or at
    // null.
    while (o && o->IsDerivedObject()) {
        auto* d = static_cast<IDerivedObject*>(o);
        for (int i = 0; i < d->NumModifiers(); ++i) mods.push_back(d->GetModifier(i));
        o = d->GetObjRef();
    }
    return mods;
}

// ---- Editable Poly --------------------------------------------------------------------------

Value* PolyGet(EditablePolyObject* p, const std::string& k) {
    // A key without a case here yields null rather than an error, so that
    // ObjectValue::get_property can go on to the properties shared by other objects.
    if (k == "connectedgesegments") return new Integer(p->ConnectEdgeSegments());
    if (k == "connectedgepinch") return new Integer(p->ConnectEdgePinch());
    if (k == "connectedgeslide") return new Integer(p->ConnectEdgeSlide());
    if (k == "tesselateby") return new Integer(p->TesselateBy());
    if (k == "deleteisolatedverts") return bool_result(p->DeleteIsolatedVerts());
    if (k == "selectionlevel") return new Integer(p->GetPolySelectionLevel());
    // The three element counts come from the mesh at the time of the read. PolySet has no case for
    // them, so they cannot be assigned through it.
    if (k == "numverts") return new Integer(p->PolyObjectMesh()->numv);
    if (k == "numedges") return new Integer(p->PolyObjectMesh()->nume);
    if (k == "numfaces") return new Integer(p->PolyObjectMesh()->numf);
    return nullptr;
}

bool PolySet(EditablePolyObject* p, const std::string& k, Value* v) {
    // True means that the property is known and has been written. A value the setter refuses
    // raises inside SetRanged instead of returning false, since false would send the caller on to
    // the general property handling.
    if (k == "connectedgesegments") { SetRanged(p->SetConnectEdgeSegments(v->to_int()), "connectEdgeSegments", v); return true; }
    if (k == "connectedgepinch") { SetRanged(p->SetConnectEdgePinch(v->to_int()), "connectEdgePinch", v); return true; }
    if (k == "connectedgeslide") { SetRanged(p->SetConnectEdgeSlide(v->to_int()), "connectEdgeSlide", v); return true; }
    if (k == "tesselateby") { SetRanged(p->SetTesselateBy(v->to_int()), "tesselateBy", v); return true; }
    if (k == "deleteisolatedverts") { p->SetDeleteIsolatedVerts(BoolLike(v)); return true; }
    // This object numbers its face level 3, the same number LevelOf gives.
    if (k == "selectionlevel") { p->SetPolySelectionLevel(LevelSetting(v, 3)); return true; }
    return false;
}

// Commands of the Editable Poly, on the object and on its EditablePoly interface. Null when the
// object has no command of that name.
Value* PolyCall(EditablePolyObject* p, const std::string& m, Value** args, int count, const KeywordArgs& kw) {
    // Both connect commands take no arguments and share one branch; `m` picks the message and the
    // call.
    if (m == "connectvertices" || m == "connectedges") {
        CheckArgCount(m == "connectvertices" ? "ConnectVertices" : "ConnectEdges", count, 0, 0);
        RejectKeywords(kw, "ConnectEdges");
        if (m == "connectvertices") p->ConnectVertices();
        else p->ConnectEdges();
        ScriptRequestRedraw();
        return &true_value;
    }
    if (m == "remove") {
        CheckArgCount("remove", count, 0, 0);
        // An explicit selLevel: wins over the object's current level: with `selLevel:#edge`, level
        // 2 is used even while the object is at vertex level.
        Value* lv = FindKeyword(kw, "sellevel");
        const int level = lv ? LevelOf(lv, "remove") : p->GetPolySelectionLevel();
        // LevelOf cannot return 0, but the object's own level can be 0 (#object), where there is
        // no kind of element to remove.
        if (level < 1 || level > 3) throw ScriptError("remove: no selection level to remove at");
        p->RemoveSelected(level);
        ScriptRequestRedraw();
        return &true_value;
    }
    if (m == "collapse" || m == "tessellate") {
        CheckArgCount(m == "collapse" ? "collapse" : "tessellate", count, 1, 1);
        RejectKeywords(kw, m.c_str());
        const int level = LevelOf(args[0], m.c_str());
        // Only a negative result means that the operation is unavailable at this level. Zero
        // passes as success, so the command still returns true.
        const int r = m == "collapse" ? p->CollapseSelected(level) : p->Tessellate(level);
        if (r < 0) throw ScriptError(m + ": not available at " + args[0]->print());
        ScriptRequestRedraw();
        return &true_value;
    }
    if (m == "buttonop") {
        CheckArgCount("buttonOp", count, 1, 1);
        RejectKeywords(kw, "buttonOp");
        const std::string op = Key(NameArg(args[0]));
        // An unknown operation raises before the redraw request below, so a mistyped name neither
        // changes the object nor asks for a redraw.
        if (op == "hideselection") p->HideSelection();
        else if (op == "hideunselected") p->HideUnselected();
        else if (op == "unhideall") p->UnhideAll();
        else throw ScriptError("buttonOp: unknown operation " + args[0]->print());
        ScriptRequestRedraw();
        return &true_value;
    }
    if (m == "setselection")
        return SetSelectionCall(args, count, kw, [p] { return p->PolyObjectMesh(); },
                                [p](int level, const BitArray& set) { p->SetSelection(level, set); });
    if (m == "getselection") return GetSelectionCall(args, count, [p] { return p->PolyObjectMesh(); });
    // Null tells the callers, ObjectValue and PolyInterfaceValue, to try the general method
    // handling, so every branch above must return a real value or raise.
    return nullptr;
}

// The `EditablePoly` interface of an Editable Poly object.
class PolyInterfaceValue : public Value {
public:
    // The pointer is stored as it is and the class has no destructor, so this value does not own
    // the object and does not extend its life.
    explicit PolyInterfaceValue(EditablePolyObject* p) : poly_(p) {}
    const char* type_name() const override { return "Interface"; }
    std::string print() const override { return "<MixinInterface:EditablePoly>"; }
    Value* call_method(Name* method, Value** args, int count, const KeywordArgs& kw) override {
        // Commands run through the same PolyCall as on the object itself, so
        // `$.EditablePoly.collapse #edge` and `$.collapse #edge` do the same work.
        if (Value* r = PolyCall(poly_, Key(method), args, count, kw)) return r;
        return Value::call_method(method, args, count, kw);
    }
private:
    EditablePolyObject* poly_;
};

// ---- Edit Poly modifier ---------------------------------------------------------------------

Value* ModGet(EditPolyModifier* m, const std::string& k) {
    // Works like PolyGet, with null for an unknown key. The modifier has its own key,
    // tessellatebyface, where the object has tesselateby, and it offers no element counts here.
    if (k == "connectedgesegments") return new Integer(m->ConnectEdgeSegments());
    if (k == "connectedgepinch") return new Integer(m->ConnectEdgePinch());
    if (k == "connectedgeslide") return new Integer(m->ConnectEdgeSlide());
    if (k == "deleteisolatedverts") return bool_result(m->DeleteIsolatedVerts());
    if (k == "tessellatebyface") return new Integer(m->TessellateByFace());
    if (k == "selectionlevel") return new Integer(m->GetModifierSelectionLevel());
    return nullptr;
}

bool ModSet(EditPolyModifier* m, const std::string& k, Value* v) {
    if (k == "connectedgesegments") { SetRanged(m->SetConnectEdgeSegments(v->to_int()), "connectEdgeSegments", v); return true; }
    if (k == "connectedgepinch") { SetRanged(m->SetConnectEdgePinch(v->to_int()), "connectEdgePinch", v); return true; }
    if (k == "connectedgeslide") { SetRanged(m->SetConnectEdgeSlide(v->to_int()), "connectEdgeSlide", v); return true; }
    if (k == "deleteisolatedverts") { m->SetDeleteIsolatedVerts(BoolLike(v)); return true; }
    if (k == "tessellatebyface") { SetRanged(m->SetTessellateByFace(v->to_int()), "tessellateByFace", v); return true; }
    // The modifier numbers its face level 4, so #face is stored as 4 here, although SetSelection
    // with #face passes 3 to SetModifierSelection.
    if (k == "selectionlevel") { m->SetModifierSelectionLevel(LevelSetting(v, 4)); return true; }
    return false;
}

Value* ModCall(EditPolyModifier* mod, const std::string& m, Value** args, int count, const KeywordArgs& kw) {
    if (m == "setoperation") {
        CheckArgCount("SetOperation", count, 1, 1);
        RejectKeywords(kw, "SetOperation");
        // The operation name is passed on as the script wrote it, not lowered, so whether case
        // matters is decided by SetOperation.
        if (!mod->SetOperation(NameArg(args[0])->text)) throw ScriptError("SetOperation: unknown operation " + args[0]->print());
        return &ok;
    }
    if (m == "commit") {
        CheckArgCount("Commit", count, 0, 0);
        RejectKeywords(kw, "Commit");
        // Commit and SetOperation return ok, unlike the Editable Poly commands, which return true.
        mod->CommitPolyModifier();
        ScriptRequestRedraw();
        return &ok;
    }
    if (m == "setselection")
        return SetSelectionCall(args, count, kw, [mod] { return mod->PolyModifierMesh(); },
                                [mod](int level, const BitArray& set) { mod->SetModifierSelection(level, set); });
    if (m == "getselection") return GetSelectionCall(args, count, [mod] { return mod->PolyModifierMesh(); });
    // As in PolyCall, null means that the modifier has no command of this name and the caller goes
    // on.
    return nullptr;
}

// ---- globals --------------------------------------------------------------------------------

Value* CurrentSelection() {
    Interface* ip = GetCOREInterface();
    // The shape of `$` depends on the count: undefined for no node, the bare node for one, and an
    // array for two or more. A script written for one selected node therefore gets an Array once a
    // second is selected.
    const int n = ip->HostSelectedNodeCount();
    if (n == 0) return &undefined;
    if (n == 1) return new NodeValue(ip->HostSelectedNode(0));
    auto* a = new Array(n);
    for (int i = 0; i < n; ++i) a->append(new NodeValue(ip->HostSelectedNode(i)));
    return a;
}

// polyop functions work on an Editable Poly given as its node or as the object.
EditablePolyObject* PolyopTarget(Value* v, const char* fn) {
    BaseObject* o = nullptr;
    if (auto* nv = dynamic_cast<NodeValue*>(v)) o = BaseObjectOf(nv->node);
    else if (auto* ov = dynamic_cast<ObjectValue*>(v)) o = ov->object;
    // A node or object value that leads to no object leaves `o` null. The cast then gives null as
    // well, so one check covers a wrong argument type, an empty node and a base object of another
    // class.
    EditablePolyObject* p = AsEditablePoly(o);
    if (!p) throw ScriptError(std::string(fn) + " needs an Editable Poly, got: " + v->print());
    return p;
}

HostInterfaceValue::Method PolyopSet(int level, const char* fn) {
    // The lambda copies the `fn` pointer and not its text, so the text must outlive the method
    // table. The string literals passed below do.
    return [level, fn](Value** args, int count, const KeywordArgs&) -> Value* {
        CheckArgCount(fn, count, 2, 2);
        EditablePolyObject* p = PolyopTarget(args[0], fn);
        const MNMesh& mesh = *p->PolyObjectMesh();
        auto* n = dynamic_cast<Name*>(args[1]);
        // #all goes to the object's own SelectAll. The other forms, #none included, are turned
        // into a checked bit set first; for #none that set is empty and clears the level.
        if (n && Key(n) == "all") {
            p->SelectAll(level);
        } else {
            const BitArray set = SelectionArg(args[1], LevelCount(mesh, level), fn);
            p->SetSelection(level, set);
        }
        ScriptRequestRedraw();
        return &ok;
    };
}

HostInterfaceValue::Method PolyopGet(int level, const char* fn) {
    return [level, fn](Value** args, int count, const KeywordArgs&) -> Value* {
        CheckArgCount(fn, count, 1, 1);
        // The target is resolved on each call, so the result reflects the mesh as it stands then.
        const MNMesh& mesh = *PolyopTarget(args[0], fn)->PolyObjectMesh();
        BitArray set;
        if (level == 1) mesh.getVerticesByFlag(set, MN_SEL);
        else if (level == 2) mesh.getEdgesByFlag(set, MN_SEL);
        else mesh.getFacesByFlag(set, MN_SEL);
        return new BitArrayValue(set);
    };
}

HostInterfaceValue::Method PolyopCount(int level, const char* fn) {
    return [level, fn](Value** args, int count, const KeywordArgs&) -> Value* {
        CheckArgCount(fn, count, 1, 1);
        // The count uses the same LevelCount that bounds selections, so the number returned is
        // also the highest index the matching set function accepts.
        return new Integer(LevelCount(*PolyopTarget(args[0], fn)->PolyObjectMesh(), level));
    };
}

Value* RedrawViews(Value**, int count, const KeywordArgs&) {
    CheckArgCount("redrawViews", count, 0, 0);
    Interface* ip = GetCOREInterface();
    ip->HostRedrawViews(ip->HostCurrentTime());
    // The views have just been drawn, so a redraw requested by earlier commands is no longer owed.
    // Cleared before the drawing, the flag would be lost if the drawing raised.
    ScriptThread().redraw_pending = false;
    return &ok;
}

Value* GetCurrentObject(Value**, int count, const KeywordArgs&) {
    CheckArgCount("getCurrentObject", count, 0, 0);
    BaseObject* o = GetCOREInterface()->HostCurrentEditObject();
    // The cast gives both branches of the conditional a common type; undefined tells the script
    // that no object is being edited.
    return o ? static_cast<Value*>(new ObjectValue(o)) : &undefined;
}

HostFunction g_redraw_views("redrawViews", RedrawViews);
HostInterfaceValue g_modpanel("modPanel", {{"getcurrentobject", GetCurrentObject}});
// Method names in this table must be in lower case. Each factory call fixes the level, 1 for
// vertices, 2 for edges and 3 for faces, together with the name used in error messages.
HostInterfaceValue g_polyop("polyop", {
    {"setvertselection", PolyopSet(1, "polyop.setVertSelection")},
    {"setedgeselection", PolyopSet(2, "polyop.setEdgeSelection")},
    {"setfaceselection", PolyopSet(3, "polyop.setFaceSelection")},
    {"getvertselection", PolyopGet(1, "polyop.getVertSelection")},
    {"getedgeselection", PolyopGet(2, "polyop.getEdgeSelection")},
    {"getfaceselection", PolyopGet(3, "polyop.getFaceSelection")},
    {"getnumverts", PolyopCount(1, "polyop.getNumVerts")},
    {"getnumedges", PolyopCount(2, "polyop.getNumEdges")},
    {"getnumfaces", PolyopCount(3, "polyop.getNumFaces")},
});

// Registers the globals during static initialisation. Objects within one source file are
// initialised in order of definition, so g_register has to stay below the three values whose
// addresses it hands out.
struct Register {
    Register() {
        // `$` is registered as a function instead of a value because its result depends on the
        // current selection.
        GlobalSetDynamic("$", CurrentSelection);
        GlobalSet("redrawViews", &g_redraw_views);
        GlobalSet("modPanel", &g_modpanel);
        GlobalSet("polyop", &g_polyop);
    }
} g_register;

}  // namespace

Value* ScriptNodeByName(const std::string& name) {
    // An unknown name raises instead of returning null, so callers can use the result directly.
    if (SceneNode* n = FindSceneNodeByName(name)) return new NodeValue(n);
    throw ScriptError("No node named: $" + name);
}

void ScriptMaxCommand(const std::string& command) {
    // The comparison is exact, so the command has to arrive in lower case. An unknown command
    // raises and skips the redraw request.
    if (command == "undo") HostUndo();
    else if (command == "redo") HostRedo();
    else throw ScriptError("Unknown max command: max " + command);
    ScriptRequestRedraw();
}

}  // namespace script

using script::Key;

// ---- node values ------------------------------------------------------------------------------

std::string NodeValue::print() const { return node ? "$" + script::ScriptClassName(script::BaseObjectOf(node)) + ":" + node->NodeName() : "$<deleted>"; }

// Compares the nodes, not the wrappers: `$` creates a new NodeValue each time, so two values for
// one node are different objects but still have to be equal.
bool NodeValue::eq(Value* o) {
    auto* n = dynamic_cast<NodeValue*>(o);
    return n && n->node == node;
}

Value* NodeValue::get_property(Name* prop) {
    // Names are tried in a fixed order: the node's own properties, the EditablePoly interface,
    // modifiers by class name, then the base object. A name found early hides later ones, so
    // `$.name` is the node's name while `$.baseObject.name` is the object's class name.
    const std::string k = Key(prop);
    if (k == "name") return new String(node->NodeName());
    if (k == "transform") return new Matrix3Value(node->ObjectTransformQuiet(scene_internal::ScriptTimeQuiet()));
    if (k == "baseobject") {
        Object* b = script::BaseObjectOf(node);
        return b ? static_cast<Value*>(new ObjectValue(b)) : &undefined;
    }
    if (k == "modifiers") {
        auto* a = new Array();
        for (Modifier* m : script::ModifiersOf(node)) a->append(new ObjectValue(m));
        return a;
    }
    Object* base = script::BaseObjectOf(node);
    if (k == "editablepoly") {
        // The interface is that of the base object, so it is found with modifiers on the stack
        // too. With another kind of base object the name goes straight to the general handling.
        if (auto* p = script::AsEditablePoly(base)) return new script::PolyInterfaceValue(p);
        return Value::get_property(prop);
    }
    // A modifier by its class name: `$.Edit_Poly`.
    for (Modifier* m : script::ModifiersOf(node))
        if (script::Lower(script::ScriptClassName(m)) == k) return new ObjectValue(m);
    // The wrapper is a temporary that serves just for this lookup. This is how `$.numVerts`
    // reaches the Editable Poly below the modifiers.
    if (base) return ObjectValue(base).get_property(prop);
    return Value::get_property(prop);
}

Value* NodeValue::set_property(Name* prop, Value* value) {
    // The transform at the script's current time: the fixed one, or the key at that time when
    // the node is animated.
    if (Key(prop) == "transform") {
        // The conversion comes first, so a value that is not a matrix raises before the node is
        // touched.
        const Matrix3 tm = value->to_matrix3();
        if (node->HasTransformKeys()) node->SetTransformKey(scene_internal::ScriptTimeQuiet(), tm);
        else node->SetFixedTransform(tm);
        HostTrace("SetNodeTransform " + node->NodeName());
        ScriptRequestRedraw();
        return value;
    }
    // The remaining names are written to the base object. Modifier properties are not searched
    // here, so they are set through the modifier, as in `$.Edit_Poly.connectEdgePinch = 10`.
    if (Object* base = script::BaseObjectOf(node)) return ObjectValue(base).set_property(prop, value);
    return Value::set_property(prop, value);
}

Value* NodeValue::call_method(Name* method, Value** args, int count, const KeywordArgs& kw) {
    // Methods go to the base object alone; a modifier's commands are called on the modifier, as in
    // `$.Edit_Poly.Commit()`.
    if (Object* base = script::BaseObjectOf(node)) return ObjectValue(base).call_method(method, args, count, kw);
    return Value::call_method(method, args, count, kw);
}

// ---- object values ----------------------------------------------------------------------------

const char* ObjectValue::type_name() const {
    // The specific classes are tested before the general Modifier, which would otherwise answer
    // for an Edit Poly too.
    if (script::AsEditablePoly(object)) return "Editable_Poly";
    if (script::AsEditPoly(object)) return "Edit_Poly";
    if (dynamic_cast<Modifier*>(object)) return "Modifier";
    return "Object";
}

std::string ObjectValue::print() const {
    // Prints the class name twice, once with underscores and once as it is. A null object prints
    // as undefined:undefined.
    return script::ScriptClassName(object) + ":" + (object ? object->ClassName() : "undefined");
}

bool ObjectValue::eq(Value* o) {
    auto* ov = dynamic_cast<ObjectValue*>(o);
    // As with nodes, equality is that of the wrapped object, since each property read makes a new
    // wrapper.
    return ov && ov->object == object;
}

Modifier* ObjectValue::to_modifier() {
    if (auto* m = dynamic_cast<Modifier*>(object)) return m;
    // No return follows, so conversion_error must raise and not come back.
    conversion_error("Modifier");
}

Value* ObjectValue::get_property(Name* prop) {
    const std::string k = Key(prop);
    // The properties of the edited object come first, then the class name common to all objects,
    // then the general handling, which receives the name as the script wrote it.
    if (auto* p = script::AsEditablePoly(object)) {
        if (k == "editablepoly") return new script::PolyInterfaceValue(p);
        if (Value* v = script::PolyGet(p, k)) return v;
    } else if (auto* m = script::AsEditPoly(object)) {
        if (Value* v = script::ModGet(m, k)) return v;
    }
    if (k == "classname" || k == "name") return new String(object ? object->ClassName() : "");
    return Value::get_property(prop);
}

Value* ObjectValue::set_property(Name* prop, Value* value) {
    const std::string k = Key(prop);
    bool done = false;
    if (auto* p = script::AsEditablePoly(object)) done = script::PolySet(p, k, value);
    else if (auto* m = script::AsEditPoly(object)) done = script::ModSet(m, k, value);
    // The fallback returns before the redraw request, so a redraw is requested here only for a
    // property that PolySet or ModSet has written.
    if (!done) return Value::set_property(prop, value);
    ScriptRequestRedraw();
    return value;
}

Value* ObjectValue::call_method(Name* method, Value** args, int count, const KeywordArgs& kw) {
    const std::string m = Key(method);
    if (auto* p = script::AsEditablePoly(object)) {
        // A non-null result ends the call; null means that the object has no such command and the
        // general handling takes over.
        if (Value* r = script::PolyCall(p, m, args, count, kw)) return r;
    } else if (auto* mod = script::AsEditPoly(object)) {
        if (Value* r = script::ModCall(mod, m, args, count, kw)) return r;
    }
    return Value::call_method(method, args, count, kw);
}
