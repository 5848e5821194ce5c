// The system's command texts run against a scene: each has its effect on the edited object, and
// a failing command changes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/core/trace.h"
#include "host/mesh/mnmesh.h"
#include "host/scene/edit_poly_modifier.h"
#include "host/scene/editable_poly.h"
#include "host/scene/node.h"
#include "host/script/execute.h"
#include "host/script/thread.h"
#include "host/script/value.h"
#include "hostctl/mesh.h"
#include "hostctl/scene.h"
#include "mesh/builders.h"
#include "scene/scene_fixture.h"
#include "script/script_support.h"
#include "host_trace_scope.h"

namespace {

using Kind = HostCtlEditKind;

// Counts the elements that carry the flag at one mesh level: 1 is vertices, 2 is edges, and any
// other number falls through to faces. The mesh fills the bit array itself, so the caller needs no
// knowledge of its size.
int CountFlag(const MNMesh& m, int level, unsigned flag) {
    BitArray b;
    if (level == 1) m.getVerticesByFlag(b, flag);
    else if (level == 2) m.getEdgesByFlag(b, flag);
    else m.getFacesByFlag(b, flag);
    return b.NumberSet();
}

// The 2 x 2 grid (see mesh/builders.h): vertices 0..8, edges 0..11, faces 0..3; face 0 has the
// corners 0, 1, 4, 3 and the sides e0 (0-1), e1 (1-4), e2 (4-3), e3 (3-0).
struct SceneTextCase {
    // The text runs as it stands through RunScript and also labels the failure messages, which is
    // how a failing row is found in the table.
    const char* text;
    Kind kind;
    int level;                 // mesh level of the selection below (and the object's level)
    std::vector<int> select;   // 0-based elements selected before the text runs
    // Runs after the selection is made and may be null. Rows use it to move a setting away from
    // the value the text writes; a new object already has connectEdgeSegments 1, so without first
    // setting 3 the text that assigns 1 would prove nothing.
    std::function<void(HostCtlEditScene&)> prepare;
    // Called for each row without a null test, so a row must supply it.
    std::function<void(HostCtlEditScene&)> check;
};

// Adds a selection helper to the scene fixture. Tests use it to set up a selection directly on the
// edited object, so that a fault in the script's own selection commands cannot disturb the
// starting state.
class SceneTexts : public SceneFixture {
protected:
    // Takes the mesh level (1 vertex, 2 edge, 3 face) and 0-based elements for both kinds of
    // object. It sets the object's level and then replaces the selection at that level, through
    // the modifier if the scene has one and through the Editable Poly otherwise.
    void Select(HostCtlEditScene& s, int level, const std::vector<int>& elems) {
        MNMesh& m = *s.mesh;
        // The set has one bit for each element at the chosen level, so every index in elems must
        // be below that count; on the 2 x 2 grid that is 9 vertices, 12 edges or 4 faces.
        BitArray set(level == 1 ? m.numv : (level == 2 ? m.nume : m.numf));
        for (int e : elems) set.Set(e);
        if (s.modifier) {
            // The modifier numbers its face level 4 where the mesh uses 3, so only the level call
            // is translated. The selection call below still takes the mesh level.
            s.modifier->SetModifierSelectionLevel(level == 3 ? 4 : level);
            s.modifier->SetModifierSelection(level, set);
        } else {
            s.poly->SetPolySelectionLevel(level);
            s.poly->SetSelection(level, set);
        }
    }
};

// Each row gets a new grid, a selection and an optional preparation, then runs its text and checks
// the effect. The checks after the loop's run apply to all rows: success, mesh integrity and a
// requested redraw.
TEST_F(SceneTexts, EachSystemTextHasItsEffect) {
    const Kind EP = Kind::kEditablePoly, MOD = Kind::kEditPolyModifier;
    const SceneTextCase cases[] = {
        {"$.EditablePoly.ConnectVertices ()", EP, 1, {0, 4}, nullptr,
         [](HostCtlEditScene& s) {
             // Vertices 0 and 4 are opposite corners of face 0. Joining them adds one edge (12 + 1
             // = 13) and cuts the quad in two (4 + 1 = 5 faces).
             EXPECT_EQ(s.mesh->nume, 13);
             EXPECT_EQ(s.mesh->numf, 5);
             // The old edges are 0..11, so index 12 is the new diagonal, and the command leaves it
             // selected.
             EXPECT_TRUE(s.mesh->e[12].GetFlag(MN_SEL));
         }},
        {"$.connectEdgeSegments = 1", EP, 2, {}, [](HostCtlEditScene& s) { s.poly->SetConnectEdgeSegments(3); },
         [](HostCtlEditScene& s) { EXPECT_EQ(s.poly->ConnectEdgeSegments(), 1); }},
        {"$.connectEdgeSegments = 2", EP, 2, {}, nullptr,
         [](HostCtlEditScene& s) { EXPECT_EQ(s.poly->ConnectEdgeSegments(), 2); }},
        {"try($.connectEdgePinch = 0 ; $.connectEdgeSlide = 0)catch()", EP, 2, {},
         [](HostCtlEditScene& s) { s.poly->SetConnectEdgePinch(10); s.poly->SetConnectEdgeSlide(-5); },
         [](HostCtlEditScene& s) {
             // Both values were set away from zero beforehand (10 and -5), so two zeros show that
             // both statements inside the try ran, not just the first.
             EXPECT_EQ(s.poly->ConnectEdgePinch(), 0);
             EXPECT_EQ(s.poly->ConnectEdgeSlide(), 0);
         }},
        {"$.EditablePoly.ConnectEdges ()", EP, 2, {0, 2}, nullptr,
         [](HostCtlEditScene& s) {
             // Edges 0 and 2 are opposite sides of face 0. With the default single segment each
             // gets one new vertex (9 + 2 = 11), and the edge between those two splits the face,
             // giving 5.
             EXPECT_EQ(s.mesh->numv, 11);
             EXPECT_EQ(s.mesh->numf, 5);
             EXPECT_EQ(CountFlag(*s.mesh, 2, MN_SEL), 1);  // the new connecting edge
         }},
        {"$.remove selLevel:#Edge", EP, 2, {1}, nullptr,
         [](HostCtlEditScene& s) {
             // Edge 1 lies between faces 0 and 1, so removing it merges them: 4 - 1 = 3 faces and
             // 12 - 1 = 11 edges. Its end vertices stay because other edges still use them.
             EXPECT_EQ(s.mesh->numf, 3);
             EXPECT_EQ(s.mesh->nume, 11);
             EXPECT_EQ(s.mesh->numv, 9);
         }},
        {"$.remove selLevel:#Vertex", EP, 1, {0}, nullptr,
         [](HostCtlEditScene& s) {
             // Vertex 0 is an outer corner used by face 0 alone. The face survives without it as
             // the triangle 1, 4, 3, so the face count stays at 4 while its degree drops from 4 to
             // 3.
             EXPECT_EQ(s.mesh->numv, 8);
             EXPECT_EQ(s.mesh->numf, 4);
             EXPECT_EQ(s.mesh->f[0].deg, 3);
         }},
        {"$.EditablePoly.buttonOp #HideSelection", EP, 3, {0}, nullptr,
         [](HostCtlEditScene& s) {
             // The index and the count are checked together: the first shows that the selected
             // face was hidden, the second that no other face was.
             EXPECT_TRUE(s.mesh->f[0].GetFlag(MN_HIDDEN));
             EXPECT_EQ(CountFlag(*s.mesh, 3, MN_HIDDEN), 1);
         }},
        {"$.EditablePoly.buttonOp #HideUnselected", EP, 3, {0}, nullptr,
         [](HostCtlEditScene& s) {
             // The mirror case: the selected face stays visible and the other 4 - 1 = 3 faces are
             // hidden.
             EXPECT_FALSE(s.mesh->f[0].GetFlag(MN_HIDDEN));
             EXPECT_EQ(CountFlag(*s.mesh, 3, MN_HIDDEN), 3);
         }},
        {"$.EditablePoly.buttonOp #UnhideAll", EP, 3, {}, [](HostCtlEditScene& s) { s.mesh->f[1].SetFlag(MN_HIDDEN); },
         [](HostCtlEditScene& s) { EXPECT_EQ(CountFlag(*s.mesh, 3, MN_HIDDEN), 0); }},
        {"polyop.setVertSelection $.baseobject #all", EP, 1, {}, nullptr,
         [](HostCtlEditScene& s) { EXPECT_EQ(CountFlag(*s.mesh, 1, MN_SEL), 9); }},
        {"polyop.setFaceSelection $.baseobject #all", EP, 3, {}, [](HostCtlEditScene& s) { s.mesh->f[2].SetFlag(MN_HIDDEN); },
         [](HostCtlEditScene& s) {
             // Hidden faces cannot be selected.
             EXPECT_EQ(CountFlag(*s.mesh, 3, MN_SEL), 3);
             EXPECT_FALSE(s.mesh->f[2].GetFlag(MN_SEL));
         }},
        {"$.EditablePoly.collapse #Edge", EP, 2, {1}, nullptr,
         [](HostCtlEditScene& s) { EXPECT_EQ(s.mesh->numv, 8); }},
        {"$.tesselateBy = 1; $.EditablePoly.tessellate #Face", EP, 3, {0}, nullptr,
         [](HostCtlEditScene& s) {
             // Value 1 splits the quad around a new centre vertex: 9 + 1 = 10 vertices, and four
             // faces in place of one, 4 - 1 + 4 = 7. The assignment and the command share one
             // text, so this also shows that the setting is in force when the command runs.
             EXPECT_EQ(s.poly->TesselateBy(), 1);
             EXPECT_EQ(s.mesh->numv, 10);
             EXPECT_EQ(s.mesh->numf, 7);
         }},
        {"$.tesselateBy = 0; $.EditablePoly.tessellate #Face", EP, 3, {0}, nullptr,
         [](HostCtlEditScene& s) {
             // Value 0 also adds a vertex on each of the four sides: 9 + 4 + 1 = 14. The face
             // count is again 4 - 1 + 4 = 7, so only the vertex count tells the two modes apart.
             EXPECT_EQ(s.poly->TesselateBy(), 0);
             EXPECT_EQ(s.mesh->numv, 14);
             EXPECT_EQ(s.mesh->numf, 7);
         }},
        {"(modpanel.getcurrentobject()).connectEdgeSegments = 1", MOD, 2, {},
         [](HostCtlEditScene& s) { s.modifier->SetConnectEdgeSegments(3); },
         [](HostCtlEditScene& s) { EXPECT_EQ(s.modifier->ConnectEdgeSegments(), 1); }},
        {"(modpanel.getcurrentobject()).connectEdgeSegments = 2", MOD, 2, {}, nullptr,
         [](HostCtlEditScene& s) { EXPECT_EQ(s.modifier->ConnectEdgeSegments(), 2); }},
        {"try((modpanel.getcurrentobject()).connectEdgePinch = 0 ; (modpanel.getcurrentobject()).connectEdgeSlide = 0)catch()",
         MOD, 2, {}, [](HostCtlEditScene& s) { s.modifier->SetConnectEdgePinch(7); s.modifier->SetConnectEdgeSlide(7); },
         [](HostCtlEditScene& s) {
             // Both started at 7, so each zero must come from its own assignment in the text.
             EXPECT_EQ(s.modifier->ConnectEdgePinch(), 0);
             EXPECT_EQ(s.modifier->ConnectEdgeSlide(), 0);
         }},
        {"(modpanel.getcurrentobject()).deleteIsolatedverts = off", MOD, 3, {},
         [](HostCtlEditScene& s) { s.modifier->SetDeleteIsolatedVerts(true); },
         [](HostCtlEditScene& s) { EXPECT_FALSE(s.modifier->DeleteIsolatedVerts()); }},
        {"(modpanel.getcurrentobject()).deleteIsolatedverts = on", MOD, 3, {},
         [](HostCtlEditScene& s) { s.modifier->SetDeleteIsolatedVerts(false); },
         [](HostCtlEditScene& s) { EXPECT_TRUE(s.modifier->DeleteIsolatedVerts()); }},
        {"cursel = modpanel.getcurrentobject(); cursel.SetOperation #Tessellate; cursel.tessellateByFace = 1; cursel.Commit()",
         MOD, 3, {0}, nullptr,
         [](HostCtlEditScene& s) {
             // The modifier takes several statements for the same work: choose the operation, set
             // its parameter, then commit. The variable cursel has to carry the object from one
             // statement to the next, and the counts match those of the Editable Poly with value
             // 1.
             EXPECT_EQ(s.modifier->TessellateByFace(), 1);
             EXPECT_EQ(s.mesh->numv, 10);
             EXPECT_EQ(s.mesh->numf, 7);
         }},
        {"cursel = modpanel.getcurrentobject(); cursel.SetOperation #Tessellate; cursel.tessellateByFace = 0; cursel.Commit()",
         MOD, 3, {0}, nullptr,
         [](HostCtlEditScene& s) {
             // With 0 the sides are divided too, hence 14 vertices and not 10, as for the Editable
             // Poly.
             EXPECT_EQ(s.modifier->TessellateByFace(), 0);
             EXPECT_EQ(s.mesh->numv, 14);
             EXPECT_EQ(s.mesh->numf, 7);
         }},
    };
    for (const auto& c : cases) {
        // The framework has already called this once for the whole test. Calling it again for each
        // row starts from a fresh scene, so that one row's edits, settings and selection do not
        // reach the next.
        SetUp();
        HostCtlEditScene& s = Build(MakeQuadGrid(2, 2), c.kind);
        Select(s, c.level, c.select);
        if (c.prepare) c.prepare(s);
        // Cleared as the last step before the run, so that a request left over from building,
        // selecting or preparing cannot pass for one made by the text.
        ScriptThread().redraw_pending = false;
        const ScriptRun r = RunScript(c.text, false);
        // A soft check, so the remaining rows still run after a failure. The listener output is
        // added to show what the interpreter reported.
        EXPECT_TRUE(r.ok) << c.text << "\n" << r.listener;
        c.check(s);
        // The counts in a row's check could be right on a mesh whose links are broken, so its
        // structure is checked separately after each text.
        EXPECT_EQ(MeshIntegrityReport(*s.mesh), "") << c.text;
        // This holds for plain property assignments too, not only for texts that change the mesh.
        EXPECT_TRUE(ScriptRedrawRequested()) << c.text;
    }
}

// Runs each bad text on a fresh Editable Poly with one edge selected, then compares the error
// message, the mesh counts, the selection and the settings with the starting state.
TEST_F(SceneTexts, CommandsThatFailChangeNothing) {
    HostTraceScope hostTrace;
    struct FailCase {
        const char* text;
        const char* message;
    };
    // Indices in the messages are 1-based, as in the script: the grid's 12 edges give the range
    // 1..12 and its 9 vertices 1..9. The list #(1, 0) starts with a valid index and fails on the
    // second. The last row fails because the current object here is an Editable Poly, which has no
    // SetOperation.
    const FailCase cases[] = {
        {"$.connectEdgeSegments = 0", "connectEdgeSegments out of range: 0"},
        {"$.connectEdgePinch = 101", "connectEdgePinch out of range: 101"},
        {"$.tesselateBy = 2", "tesselateBy out of range: 2"},
        {"$.connectEdgeSegments = \"two\"", "Unable to convert: \"two\" to type: Integer"},
        {"$.remove selLevel:#Bogus", "remove: unknown selection level: #Bogus"},
        {"$.remove selLevel:3", "Unable to convert: 3 to type: Name"},
        {"$.EditablePoly.buttonOp #HideEverything", "buttonOp: unknown operation #HideEverything"},
        {"$.EditablePoly.buttonOp 3", "Unable to convert: 3 to type: Name"},
        {"$.EditablePoly.SetSelection #Edge #{13}", "SetSelection: index 13 out of range 1..12"},
        {"$.EditablePoly.SetSelection #Corner #all", "SetSelection: unknown selection level: #Corner"},
        {"$.EditablePoly.SetSelection #Edge", "Wrong number of arguments in call to SetSelection"},
        {"$.EditablePoly.GetSelection 2", "Unable to convert: 2 to type: Name"},
        {"$.EditablePoly.ConnectEdges 2", "Wrong number of arguments in call to ConnectEdges"},
        {"$.EditablePoly.collapse ()", "Wrong number of arguments in call to collapse"},
        {"polyop.setVertSelection $.baseobject #{10}", "polyop.setVertSelection: index 10 out of range 1..9"},
        {"polyop.setVertSelection $.baseobject #(1, 0)", "polyop.setVertSelection: index 0 out of range 1..9"},
        {"polyop.setVertSelection 3 #all", "polyop.setVertSelection needs an Editable Poly, got: 3"},
        {"$.noSuchProperty = 1", "Unknown property: \"noSuchProperty\""},
        {"$.noSuchCommand ()", "Unknown method: \"noSuchCommand\""},
        {"(modpanel.getcurrentobject()).SetOperation #Tessellate", "Unknown method: \"SetOperation\""},
    };
    for (const auto& c : cases) {
        SetUp();
        HostCtlEditScene& s = Build(MakeQuadGrid(2, 2), Kind::kEditablePoly);
        // One selected edge gives the selection checks something to lose; with nothing selected, a
        // failing command that cleared the selection would go unnoticed.
        Select(s, 2, {1});
        // Cleared after the set-up, so that the trace read at the end of the row holds only what
        // the text caused.
        HostTraceClear();
        const ScriptRun r = RunScript(c.text, true);
        EXPECT_FALSE(r.ok) << c.text;
        // Looks for the expected message anywhere in the error, so further text around it does not
        // matter.
        EXPECT_NE(r.error.find(c.message), std::string::npos) << c.text << " gave: " << r.error;
        EXPECT_EQ(s.mesh->numv, 9) << c.text;
        EXPECT_EQ(s.mesh->nume, 12) << c.text;
        EXPECT_EQ(s.mesh->numf, 4) << c.text;
        // Catches a partly applied command: for #(1, 0), vertex 1 must not stay selected when
        // index 0 is refused.
        EXPECT_EQ(CountFlag(*s.mesh, 1, MN_SEL), 0) << c.text;
        EXPECT_EQ(CountFlag(*s.mesh, 2, MN_SEL), 1) << c.text;
        // These are the values a new object starts with (segments 1, pinch 0, tesselateBy 0), so
        // an out-of-range number must be refused before it is stored.
        EXPECT_EQ(s.poly->ConnectEdgeSegments(), 1) << c.text;
        EXPECT_EQ(s.poly->ConnectEdgePinch(), 0) << c.text;
        EXPECT_EQ(s.poly->TesselateBy(), 0) << c.text;
        // No operation of the object ran.
        EXPECT_TRUE(TraceWithPrefix("EditablePoly.").empty()) << c.text;
    }
}

// Follows what $ yields as the selection changes: the node itself for one, undefined for none, and
// a collection for several. Object commands work only in the first case.
TEST_F(SceneTexts, DollarNeedsExactlyOneSelectedNode) {
    HostCtlEditScene& s = Build(MakeQuadGrid(2, 2), Kind::kEditablePoly);
    Select(s, 2, {1});
    EXPECT_EQ(RunScript("$.name").printed, "\"Object001\"");
    EXPECT_EQ(RunScript("$.baseobject.numFaces").printed, "4");
    // Both expressions must give the same object, since system texts reach the edited object by
    // either route.
    EXPECT_EQ(RunScript("$.baseobject == (modpanel.getcurrentobject())").printed, "true");
    // With nothing selected, $ alone is still a valid expression; only using a command on the
    // undefined result fails.
    HostCtlClearSelection();
    EXPECT_EQ(RunScript("$").printed, "undefined");
    EXPECT_FALSE(RunScript("$.remove selLevel:#Edge").ok);
    SceneNode* other = HostCtlAddPolyNode("Other", MakeCube());
    // A node by name, selected or not.
    EXPECT_EQ(RunScript("$other.baseobject.numFaces").printed, "6");
    EXPECT_NE(RunScript("$Missing").error.find("No node named: $Missing"), std::string::npos);
    // Two nodes make $ a collection, which answers count but refuses the edit command. The grid's
    // face count below shows that the command did not go through to one of its members.
    HostCtlSelectNodes({s.node, other});
    EXPECT_EQ(RunScript("$.count").printed, "2");
    EXPECT_FALSE(RunScript("$.remove selLevel:#Edge").ok);
    EXPECT_EQ(s.mesh->numf, 4);
    // The pinch and slide text is no error on an object without those properties.
    HostCtlClearSelection();
    // This node was added without a mesh. Its property assignment fails inside the try, and the
    // empty catch swallows the error, so the run as a whole still succeeds.
    HostCtlSelectNodes({HostCtlAddNode("Empty")});
    EXPECT_TRUE(RunScript("try($.connectEdgePinch = 0 ; $.connectEdgeSlide = 0)catch()").ok);
    // Without an edited object the panel query gives undefined and no error; the failure comes
    // from assigning a property on that result.
    HostCtlSetEditObject(nullptr);
    EXPECT_EQ(RunScript("modpanel.getcurrentobject()").printed, "undefined");
    EXPECT_FALSE(RunScript("(modpanel.getcurrentobject()).connectEdgeSegments = 1").ok);
}

// Checks that values handed back to host code convert to the very node and modifier of the scene,
// and that a conversion to the wrong kind throws.
TEST_F(SceneTexts, NodeAndObjectValues) {
    HostCtlEditScene& s = Build(MakeQuadGrid(2, 2), Kind::kEditPolyModifier);
    Value* node = nullptr;
    // The result comes back through the pointer argument and is dereferenced next, so a failed run
    // has to end the test here.
    ASSERT_TRUE(ExecuteMAXScriptScript("$", true, &node));
    EXPECT_EQ(node->to_node(), s.node);
    Value* mod = nullptr;
    ASSERT_TRUE(ExecuteMAXScriptScript("$.modifiers[1]", true, &mod));
    // The cast gives both sides the base class type, so that the comparison is between addresses
    // of the same base object.
    EXPECT_EQ(mod->to_modifier(), static_cast<Modifier*>(s.modifier));
    EXPECT_STREQ(mod->type_name(), "Edit_Poly");
    // The modifier can be reached by its class name as well as by its 1-based place in the list,
    // and both must give the same object.
    EXPECT_EQ(RunScript("$.Edit_Poly == $.modifiers[1]").printed, "true");
    Value* base = nullptr;
    ASSERT_TRUE(ExecuteMAXScriptScript("$.baseobject", true, &base));
    EXPECT_THROW(base->to_modifier(), ConversionError);
    EXPECT_THROW(mod->to_node(), ConversionError);
    // Selections through the objects' own commands, 1-based on the script side.
    ASSERT_TRUE(RunScript("(modpanel.getcurrentobject()).SetSelection #Face #{2, 4}").ok);
    EXPECT_EQ(RunScript("(modpanel.getcurrentobject()).GetSelection #Face").printed, "#{2, 4}");
    // Script faces 2 and 4 are mesh faces 1 and 3, which shows the shift by one on the way in. The
    // printed text above shows the shift back.
    EXPECT_TRUE(s.mesh->f[1].GetFlag(MN_SEL));
    EXPECT_TRUE(s.mesh->f[3].GetFlag(MN_SEL));
    // The polyop functions take the node or its base object, and a plain array as well as a bit
    // array. Edge 12 is the last one, index 11 in the mesh.
    ASSERT_TRUE(RunScript("polyop.setEdgeSelection $ #(1, 12)").ok);
    EXPECT_EQ(RunScript("polyop.getEdgeSelection $.baseobject").printed, "#{1, 12}");
    EXPECT_EQ(RunScript("polyop.getNumVerts $").printed, "9");
}

// A node's transform read and written by script at the script's current time: the fixed
// transform, or the key at that time of an animated node.
TEST_F(SceneTexts, NodeTransformGetAndSet) {
    HostCtlEditScene& s = Build(MakeQuadGrid(1, 1), Kind::kEditablePoly);
    HostCtlSetNodeTransform(s.node, TransMatrix(Point3(1, 2, 3)));
    EXPECT_EQ(RunScript("$.transform").printed,
              "(matrix3 [1.0,0.0,0.0] [0.0,1.0,0.0] [0.0,0.0,1.0] [1.0,2.0,3.0])");
    ASSERT_TRUE(RunScript("$.transform = matrix3 [0,1,0] [-1,0,0] [0,0,1] [4,5,6]").ok);
    // Points are row vectors, so (1,0,0) picks the first row and adds the translation: (0,1,0) +
    // (4,5,6) = (4,6,6).
    EXPECT_EQ(Point3(1, 0, 0) * s.node->ObjectTransformQuiet(0), Point3(4, 6, 6));
    EXPECT_EQ(Point3(1, 0, 0) * s.node->ObjectTransformQuiet(500), Point3(4, 6, 6));  // not animated
    // Animated: the key at the current time is written, the others stay.
    HostCtlSetNodeTransformAt(s.node, 0, TransMatrix(Point3(0, 0, 0)));
    // A second key with a different translation makes it visible which of the two a script reads.
    HostCtlSetNodeTransformAt(s.node, 100, TransMatrix(Point3(0, 0, 9)));
    HostCtlSetCurrentTime(100);
    EXPECT_EQ(RunScript("$.transform").printed,
              "(matrix3 [1.0,0.0,0.0] [0.0,1.0,0.0] [0.0,0.0,1.0] [0.0,0.0,9.0])");
    // The single number 1 builds the identity matrix, which replaces the key at time 100 and with
    // it the translation of 9.
    ASSERT_TRUE(RunScript("$.transform = matrix3 1").ok);
    EXPECT_TRUE(s.node->ObjectTransformQuiet(100).IsIdentity());
    EXPECT_EQ(s.node->ObjectTransformQuiet(0), TransMatrix(Point3(0, 0, 0)));
    // The prefix evaluates the expression at time 0 although the current time is still 100.
    EXPECT_EQ(RunScript("at time 0 $.transform").printed,
              "(matrix3 [1.0,0.0,0.0] [0.0,1.0,0.0] [0.0,0.0,1.0] [0.0,0.0,0.0])");
    // Anything but a matrix is refused and changes nothing.
    const ScriptRun bad = RunScript("$.transform = [1,2,3]");
    EXPECT_FALSE(bad.ok);
    EXPECT_NE(bad.error.find("Unable to convert: [1.0,2.0,3.0] to type: Matrix3"), std::string::npos) << bad.error;
    EXPECT_TRUE(s.node->ObjectTransformQuiet(100).IsIdentity());
}

// Sets selections with an array, #all and #none, and reads them back both as script text and as
// mesh flags.
TEST_F(SceneTexts, SelectionCommandsOfTheEditablePoly) {
    HostCtlEditScene& s = Build(MakeQuadGrid(2, 2), Kind::kEditablePoly);
    ASSERT_TRUE(RunScript("$.EditablePoly.SetSelection #Vertex #(1, 9)").ok);
    // The array given above comes back as a bit array, in 1-based numbers.
    EXPECT_EQ(RunScript("$.EditablePoly.GetSelection #Vertex").printed, "#{1, 9}");
    EXPECT_EQ(CountFlag(*s.mesh, 1, MN_SEL), 2);
    EXPECT_TRUE(s.mesh->v[8].GetFlag(MN_SEL));
    ASSERT_TRUE(RunScript("$.EditablePoly.SetSelection #Face #all").ok);
    EXPECT_EQ(RunScript("$.EditablePoly.GetSelection #Face").printed, "#{1..4}");
    ASSERT_TRUE(RunScript("$.EditablePoly.SetSelection #Face #none").ok);
    EXPECT_EQ(CountFlag(*s.mesh, 3, MN_SEL), 0);
    EXPECT_EQ(CountFlag(*s.mesh, 1, MN_SEL), 2);  // other levels untouched
}

// Checks names and numbers as level values on both kinds of object, against the object's own level
// and the level stored in the mesh.
TEST_F(SceneTexts, SelectionLevelOfEitherObject) {
    struct LevelCase {
        Kind kind;
        const char* text;
        int object_level;  // the object's own number afterwards
        // In mesh numbering a face is 3 for both kinds, while the modifier's own number for it is
        // 4.
        int mesh_level;
    };
    const LevelCase cases[] = {
        {Kind::kEditablePoly, "$.selectionLevel = #edge", 2, 2},
        {Kind::kEditablePoly, "$.selectionLevel = 3", 3, 3},
        {Kind::kEditablePoly, "$.selectionLevel = #Face", 3, 3},
        {Kind::kEditPolyModifier, "(modpanel.getcurrentobject()).selectionLevel = #face", 4, 3},
        {Kind::kEditPolyModifier, "(modpanel.getcurrentobject()).selectionLevel = 1", 1, 1},
    };
    for (const auto& c : cases) {
        SetUp();
        HostCtlEditScene& s = Build(MakeQuadGrid(1, 1), c.kind);
        ASSERT_TRUE(RunScript(c.text).ok) << c.text;
        EXPECT_EQ(s.modifier ? s.modifier->GetModifierSelectionLevel() : s.poly->GetPolySelectionLevel(), c.object_level)
            << c.text;
        EXPECT_EQ(s.mesh->selLevel, c.mesh_level) << c.text;
    }
    Build(MakeQuadGrid(1, 1), Kind::kEditPolyModifier);
    // The number 3 is not taken as face here: a number must be the modifier's own, where face is
    // 4.
    EXPECT_FALSE(RunScript("(modpanel.getcurrentobject()).selectionLevel = 3").ok);
    EXPECT_FALSE(RunScript("(modpanel.getcurrentobject()).selectionLevel = #border").ok);
    // Reads 0 after both refusals, so neither assignment changed the level.
    EXPECT_EQ(RunScript("(modpanel.getcurrentobject()).selectionLevel").printed, "0");
}

TEST_F(SceneTexts, MaxUndoAndRedoDriveTheUndoStack) {
    HostTraceScope hostTrace;
    HostCtlEditScene& s = Build(MakeQuadGrid(2, 2), Kind::kEditablePoly);
    Select(s, 2, {1});
    // The hold is opened and accepted by the test around the script, which makes the edge removal
    // one entry that undo can take back.
    HostCtlBeginHold();
    ASSERT_TRUE(RunScript("$.remove selLevel:#Edge").ok);
    HostCtlAcceptHold("Remove");
    ASSERT_EQ(s.mesh->numf, 3);
    // Drops what the edit itself traced, so that the comparison below sees only the undo and the
    // redo.
    HostTraceClear();
    ASSERT_TRUE(RunScript("max Undo").ok);
    EXPECT_EQ(s.mesh->numf, 4);
    EXPECT_EQ(MeshIntegrityReport(*s.mesh), "");
    // Command words are matched without regard to case.
    ASSERT_TRUE(RunScript("MAX REDO").ok);
    EXPECT_EQ(s.mesh->numf, 3);
    EXPECT_EQ(TraceWithPrefix("Host"), (std::vector<std::string>{"HostUndo", "HostRedo"}));
    // Nothing left to redo: no error, nothing changes.
    EXPECT_TRUE(RunScript("max redo").ok);
    EXPECT_EQ(s.mesh->numf, 3);
}

TEST_F(SceneTexts, ActionsAndRedraws) {
    HostTraceScope hostTrace;
    Build(MakeQuadGrid(1, 1), Kind::kEditablePoly);
    HostTraceClear();
    const size_t redraws = HostCtlRedraws().size();
    ASSERT_TRUE(RunScript("actionMan.executeAction 0 \"369\"").ok);
    ASSERT_TRUE(RunScript("redrawviews()").ok);
    ASSERT_TRUE(RunScript("actionMan.executeAction 0 \"272\"").ok);
    EXPECT_EQ(TraceWithPrefix("executeAction"), (std::vector<std::string>{"executeAction 0 369", "executeAction 0 272"}));
    // The only new redraw is the one from redrawviews(); the two actions add none.
    EXPECT_EQ(HostCtlRedraws().size(), redraws + 1);
    // The first argument must be a number and the second cannot be left out. The trace count below
    // stays at 2, so neither refused call reached the action.
    EXPECT_FALSE(RunScript("actionMan.executeAction \"0\" \"369\"").ok);
    EXPECT_FALSE(RunScript("actionMan.executeAction 0").ok);
    EXPECT_EQ(TraceWithPrefix("executeAction").size(), 2u);
}

int g_corner_calls = 0;
// Stands in for a host function: it counts its calls and lets the result depend on the argument
// count, so a test can tell how it was called.
Value* FakeBuildCorner(Value**, int count) {
    ++g_corner_calls;
    // The cast gives both branches the common pointer type that the conditional operator needs.
    return count == 0 ? static_cast<Value*>(&ok) : &undefined;
}

TEST_F(SceneTexts, RegisteredFunctionsRunByName) {
    // Constructing the object is what makes the name known to scripts; no separate registration
    // call follows.
    Primitive corner("MeshWBuildCorner", FakeBuildCorner);
    // The counter is a global, so it is reset in case the test is run more than once in the same
    // process.
    g_corner_calls = 0;
    EXPECT_TRUE(ExecuteMAXScriptScript("MeshWBuildCorner()", true));
    EXPECT_EQ(g_corner_calls, 1);
    EXPECT_FALSE(ExecuteMAXScriptScript("MeshWBuildEnd()", true));  // not registered here
    // An argument without parentheses is also a call. The count is then 1, so the function returns
    // undefined, and the call counter goes up to 2.
    EXPECT_EQ(RunScript("MeshWBuildCorner 1").printed, "undefined");
    EXPECT_EQ(g_corner_calls, 2);
}

}  // namespace
