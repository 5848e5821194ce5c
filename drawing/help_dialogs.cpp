// Quick-info dialogs of the drawing panels: each function opens a small modeless dialog listing
// one tool's mouse gestures. The texts are fixed script lines, statements separated by tabs; they
// run with errors shown, so a missing dialog facility is reported to the user.
#include "drawing.h"
#include "frame.h"

#include "host/script/value.h"

namespace {

// Build tool quick info: PDbuhelproll, 320 by 200.
const char kBuildText[] =
    "rollout PDbuhelproll \"Build tool quick info\" ( \t"
    "hyperlink buhyp \"Click : \" enabled:false align:#left color:(color 0 115 20) \t"
    "label buhlab1 \"Create vertices on grid or surface\" offset:[-34,-20] \t"
    "hyperlink buhyp2 \"Click-Drag+Shift : \" enabled:false align:#left color:(color 0 115 20) \t"
    "label buhlab2 \"Fill in gaps with quad polygons\" offset:[12,-20] \t"
    "hyperlink buhyp3 \"Click+Ctrl+Shift : \" enabled:false align:#left color:(color 0 115 20) \t"
    "label buhlab3 \"Create polygons step by step\" offset:[5,-20] \t"
    "hyperlink buhyp4 \"Drag+Shift+Alt : \" enabled:false align:#left color:(color 0 115 20) \t"
    "label buhlab4 \"Select vertices. Click to create polygon\" offset:[26,-20] \t"
    "hyperlink buhyp5 \"Click+Ctrl : \" enabled:false align:#left color:(color 0 115 20) \t"
    "label buhlab5 \"Delete polygon\" offset:[-54,-20] \t"
    "hyperlink buhyp6 \"Click+Alt : \" enabled:false align:#left color:(color 0 115 20) \t"
    "label buhlab6 \"Remove vertex\" offset:[-56,-20] \t"
    "hyperlink buhyp7 \"Click+Ctrl+Alt : \" enabled:false align:#left color:(color 0 115 20) \t"
    "label buhlab7 \"Remove edge\" offset:[-38,-20] \t"
    "hyperlink buhyp8 \"Click-Drag+Ctrl+Alt+Shift : \" enabled:false align:#left color:(color 0 115 20) \t"
    "label buhlab8 \"Move vertices\" offset:[14,-20] \t"
    "label buhlab \"---------------------------------------------------------------\" \t"
    "button buhbutt \"Close\" height: 20 width: 60 align:#center \t"
    "on buhbutt pressed do destroyDialog PDbuhelproll \t"
    ") \t"
    "createDialog PDbuhelproll 320 200 bgcolor:(color 197 190 180)";

// Connect tool quick info: PDcohelproll, 320 by 252.
const char kConnectText[] =
    "rollout PDcohelproll \"Connect tool quick info\" (\t"
    "hyperlink cohyp \"Click-Drag : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label cohlab1 \"Draw connections between edges\" offset:[-3,-20]\t"
    "hyperlink cohyp2 \"Click-Drag+Shift : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label cohlab2 \"Draw connections in the middle of edges\" offset:[38,-20]\t"
    "hyperlink cohyp3 \"Click-Drag+Ctrl : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label cohlab3 \"Draw connections between vertices\" offset:[22,-20]\t"
    "hyperlink cohyp4 \"Click-Drag+Shift+Alt : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label cohlab4 \"Draw double connection between edges\" offset:[56,-20]\t"
    "hyperlink cohyp5 \"Click+Alt : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label cohlab5 \"Remove vertex\" offset:[-56,-20]\t"
    "hyperlink cohyp6 \"Click+Ctrl+Alt : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label cohlab6 \"Remove edge\" offset:[-38,-20]\t"
    "hyperlink cohyp7 \"Click+Ctrl+Shift : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label cohlab7 \"Remove edgeloop\" offset:[-20,-20]\t"
    "hyperlink cohyp8 \"Click-Drag+Ctrl+Alt+Shift : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label cohlab8 \"Move vertices\" offset:[14,-20]\t"
    "label cohlab \"---------------------------------------------------------------\"\t"
    "hyperlink cohyp9 \"Note : \" enabled:false align:#left color:(color 0 0 255)\t"
    "label cohlab9 \"If SetFlow is on, the connections will be\" offset:[-16,-20]\t"
    "label cohlab10 \"automatically set to follow the meshflow\" offset:[-18,0]\t"
    "label cohlab11 \"---------------------------------------------------------------\"\t"
    "button cohbutt \"Close\" height: 20 width: 60 align:#center\t"
    "on cohbutt pressed do destroyDialog PDcohelproll\t"
    ")\t"
    "createDialog PDcohelproll 320 252 bgcolor:(color 197 190 180)";

// SwiftLoop tool quick info: PDlupshelproll, 320 by 180.
const char kSwiftLoopText[] =
    "rollout PDlupshelproll \"SwiftLoop tool quick info\" (\t"
    "hyperlink lupshyp \"Click: \" enabled:false align:#left color:(color 0 115 20)\t"
    "label lupshlab1 \"Insert loop on edgering\" offset:[-58,-20]\t"
    "hyperlink lupshyp2 \"Click+Shift : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label lupshlab2 \"Insert loop on edgering and fit to meshflow\" offset:[14,-20]\t"
    "hyperlink lupshyp3 \"Click+Ctrl : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label lupshlab3 \"Select edgeloop\" offset:[-54,-20]\t"
    "hyperlink lupshyp4 \"Click-Drag+Alt : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label lupshlab4 \"Slide selected edges/edgeloop\" offset:[6,-20]\t"
    "hyperlink lupshyp5 \"Click-Drag+Alt+Ctrl : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label lupshlab5 \"Slide selected edges/edgeloop - make the\" offset:[53,-20]\t"
    "label lupshlab6 \"the distance to sides the same for all verts in loop\" offset:[38,0]\t"
    "hyperlink lupshyp6 \"Click+Ctrl+Shift : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label lupshlab7 \"Remove edgeloop\" offset:[-20,-20]\t"
    "label lupshlab \"---------------------------------------------------------------\"\t"
    "button lupshbutt \"Close\" height: 20 width: 60 align:#center\t"
    "on lupshbutt pressed do destroyDialog PDlupshelproll\t"
    ")\t"
    "createDialog PDlupshelproll 320 180 bgcolor:(color 197 190 180)";

// Border tool quick info: PDborhelproll, 320 by 214.
const char kBorderText[] =
    "rollout PDborhelproll \"Border tool quick info\" (\t"
    "hyperlink borhyp \"Click-Drag : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label borhlab1 \"Create polygon by dragging from vertex\" offset:[8,-20]\t"
    "hyperlink borhyp2 \"Click-Drag+Shift : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label borhlab2 \"Create polygon by dragging from edge\" offset:[32,-20]\t"
    "hyperlink borhyp3 \"Click-Drag+Shift+Ctrl : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label borhlab3 \"Create polygon between 2 edges\" offset:[42,-20]\t"
    "hyperlink borhyp4 \"Click+Ctrl : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label borhlab4 \"Delete polygon and its isolated vertices\" offset:[0,-20]\t"
    "hyperlink borhyp8 \"Click-Drag+Ctrl+Alt+Shift : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label borhlab8 \"Move vertices\" offset:[14,-20]\t"
    "hyperlink borhyp48 \"Working in screenspace : \" enabled:false align:#center color:(color 0 0 255)\t"
    "hyperlink borhyp5 \"Click+Drag+Alt : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label borhlab5 \"Create polygon by dragging from vertex\" offset:[30,-20]\t"
    "hyperlink borhyp52 \"Click+Drag+Alt+Shift : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label borhlab52 \"Create polygon by dragging from edge\" offset:[54,-20]\t"
    "hyperlink borhyp88 \"Click-Drag+Alt+Ctrl : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label borhlab88 \"Move vertices\" offset:[-10,-20]\t"
    "label borhlab \"---------------------------------------------------------------\"\t"
    "button borhbutt \"Close\" height: 20 width: 60 align:#center\t"
    "on borhbutt pressed do destroyDialog PDborhelproll\t"
    ")\t"
    "createDialog PDborhelproll 320 214 bgcolor:(color 197 190 180)";

// Move tool quick info: PDmohelproll, 320 by 218.
const char kMoveText[] =
    "rollout PDmohelproll \"Move tool quick info\" (\t"
    "hyperlink mohyp \"Click-Drag : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label mohlab1 \"Move vertex\" offset:[-54,-20]\t"
    "hyperlink mohyp2 \"Click-Drag+Shift : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label mohlab2 \"Move edge\" offset:[-30,-20]\t"
    "hyperlink mohyp3 \"Click-Drag+Ctrl : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label mohlab3 \"Move polygon\" offset:[-30,-20]\t"
    "hyperlink mohyp7 \"Click-Drag+Shift+Ctrl : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label mohlab7 \"Move edgeloop\" offset:[2,-20]\t"
    "hyperlink mohyp8 \"Click-Drag+Shift+Ctrl+Alt : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label mohlab8 \"Move element\" offset:[14,-20]\t"
    "hyperlink borhyp48 \"Working in screenspace : \" enabled:false align:#center color:(color 0 0 255)\t"
    "hyperlink mohyp4 \"Click-Drag+Alt : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label mohlab4 \"Move vertex\" offset:[-36,-20]\t"
    "hyperlink mohyp5 \"Click-Drag+Alt+Shift : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label mohlab5 \"Move edge\" offset:[-11,-20]\t"
    "hyperlink mohyp6 \"Click-Drag+Alt+Ctrl : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label mohlab6 \"Move face\" offset:[-16,-20]\t"
    "label mohlab \"---------------------------------------------------------------\"\t"
    "button mohbutt \"Close\" height: 20 width: 60 align:#center\t"
    "on mohbutt pressed do destroyDialog PDmohelproll\t"
    ")\t"
    "createDialog PDmohelproll 320 218 bgcolor:(color 197 190 180)";

// Optimizer tool quick info: PDoptihelproll, 320 by 200.
const char kOptimizerText[] =
    "rollout PDoptihelproll \"Optimizer tool quick info\" (\t"
    "hyperlink optihyp \"Click : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label optihlab1 \"Collapse edges\" offset:[-76,-20]\t"
    "hyperlink optihyp2 \"Click+Ctrl+Shift : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label optihlab2 \"Remove edgeloop\" offset:[-20,-20]\t"
    "hyperlink optihyp3 \"Click-Drag+Shift : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label optihlab3 \"Target weld vertices\" offset:[-12,-20]\t"
    "hyperlink optihyp4 \"Click+Shift+Alt : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label optihlab4 \"Collapse edgerings\" offset:[-22,-20]\t"
    "hyperlink optihyp5 \"Click+Alt : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label optihlab5 \"Remove vertex\" offset:[-56,-20]\t"
    "hyperlink optihyp6 \"Click+Ctrl+Alt : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label optihlab6 \"Remove edge\" offset:[-38,-20]\t"
    "hyperlink optihyp7 \"Click-Drag+Ctrl : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label optihlab7 \"Draw connections between vertices\" offset:[21,-20]\t"
    "hyperlink optihyp8 \"Click-Drag+Ctrl+Alt+Shift : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label optihlab8 \"Move vertices\" offset:[14,-20]\t"
    "label optihlab \"---------------------------------------------------------------\"\t"
    "button optihbutt \"Close\" height: 20 width: 60 align:#center\t"
    "on optihbutt pressed do destroyDialog PDoptihelproll\t"
    ")\t"
    "createDialog PDoptihelproll 320 200 bgcolor:(color 197 190 180)";

// PolyTopo tool quick info: PDtopohelproll, 320 by 178.
const char kPolyTopoText[] =
    "rollout PDtopohelproll \"PolyTopo tool quick info\" (\t"
    "hyperlink topohyp \"Click-Drag : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label topohlab1 \"Draw topology lines\" offset:[-38,-20]\t"
    "hyperlink topohyp2 \"Click-Drag+Shift : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label topohlab2 \"Continue line from closest endpoint\" offset:[24,-20]\t"
    "hyperlink topohyp3 \"Click+Ctrl : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label topohlab3 \"Delete line\" offset:[-66,-20]\t"
    "hyperlink topohyp4 \"Right-Click : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label topohlab4 \"Exit tool and create polygon mesh\" offset:[-6,-20]\t"
    "label topohlab \"---------------------------------------------------------------\"\t"
    "hyperlink topohyp5 \"Note : \" enabled:false align:#left color:(color 0 0 255)\t"
    "label topohlab5 \"If autoweld is on the created mesh will be\" offset:[-12,-20]\t"
    "label topohlab6 \"automatically welded to the selected poly object\" offset:[2,0]\t"
    "label topohlab7 \"---------------------------------------------------------------\"\t"
    "button topohbutt \"Close\" height: 20 width: 60 align:#center\t"
    "on topohbutt pressed do destroyDialog PDtopohelproll\t"
    ")\t"
    "createDialog PDtopohelproll 320 178 bgcolor:(color 197 190 180)";

// PolySurf tool quick info: PDsurfhelproll, 320 by 144.
const char kPolySurfText[] =
    "rollout PDsurfhelproll \"PolySurf tool quick info\" (\t"
    "hyperlink surfhyp \"Click-Drag : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label surfhlab1 \"Paint surface\" offset:[-54,-20]\t"
    "hyperlink surfhyp2 \"Click-Drag+Shift : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label surfhlab2 \"Continue surface from exsisting border\" offset:[30,-20]\t"
    "hyperlink surfhyp3 \"Click+Ctrl : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label surfhlab3 \"Delete polygon\" offset:[-56,-20]\t"
    "label surfhlab \"---------------------------------------------------------------\"\t"
    "hyperlink surfhyp4 \"Note : \" enabled:false align:#left color:(color 0 0 255)\t"
    "label surfhlab4 \"This tool always works with unit distance\" offset:[-16,-20]\t"
    "label surfhlab5 \"---------------------------------------------------------------\"\t"
    "button surfhbutt \"Close\" height: 20 width: 60 align:#center\t"
    "on surfhbutt pressed do destroyDialog PDsurfhelproll\t"
    ")\t"
    "createDialog PDsurfhelproll 320 144 bgcolor:(color 197 190 180)";

// PolyShapes tool quick info: PDdrawhelproll, 320 by 114.
const char kPolyShapesText[] =
    "rollout PDdrawhelproll \"PolyShapes tool quick info\" (\t"
    "hyperlink drawhyp \"Click-Drag : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label drawhlab1 \"Draw polygon shape\" offset:[-36,-20]\t"
    "hyperlink drawhyp2 \"Click+Ctrl : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label drawhlab2 \"Delete polygon\" offset:[-56,-20]\t"
    "hyperlink drawhyp3 \"Click-Drag+Ctrl+Alt+Shift : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label drawhlab3 \"Move polygon\" offset:[14,-20]\t"
    "label drawhlab \"---------------------------------------------------------------\"\t"
    "button drawhbutt \"Close\" height: 20 width: 60 align:#center\t"
    "on drawhbutt pressed do destroyDialog PDdrawhelproll\t"
    ")\t"
    "createDialog PDdrawhelproll 320 114 bgcolor:(color 197 190 180)";

// PolyStrips tool quick info: PDstriphelproll, 320 by 144.
const char kPolyStripsText[] =
    "rollout PDstriphelproll \"PolyStrips tool quick info\" (\t"
    "hyperlink striphyp \"Click-Drag : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label striphlab1 \"Draw polygon strips\" offset:[-40,-20]\t"
    "hyperlink striphyp2 \"Click-Drag+Shift : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label striphlab2 \"Start strip from exsisting edge\" offset:[10,-20]\t"
    "hyperlink striphyp3 \"Click-Drag+Alt : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label striphlab3 \"Close active strip by dragging to edge\" offset:[20,-20]\t"
    "hyperlink striphyp4 \"Click+Ctrl : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label striphlab4 \"Delete strip\" offset:[-64,-20]\t"
    "hyperlink striphyp5 \"Click-Drag+Ctrl+Alt+Shift : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label striphlab5 \"Move strip\" offset:[4,-20]\t"
    "label striphlab \"---------------------------------------------------------------\"\t"
    "button striphbutt \"Close\" height: 20 width: 60 align:#center\t"
    "on striphbutt pressed do destroyDialog PDstriphelproll\t"
    ")\t"
    "createDialog PDstriphelproll 320 144 bgcolor:(color 197 190 180)";

// PolyBranch tool quick info: PDbranchhelproll, 320 by 130.
const char kPolyBranchText[] =
    "rollout PDbranchhelproll \"PolyBranch tool quick info\" (\t"
    "hyperlink branchhyp \"Click-Drag : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label branchhlab1 \"Draw extrusions from polygons\" offset:[-16,-20]\t"
    "hyperlink branchhyp2 \"Click-Drag+Shift : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label branchhlab2 \"Draw extrusions from selected polygons\" offset:[36,-20]\t"
    "hyperlink branchhyp3 \"Click+Ctrl : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label branchhlab3 \"Select polygon\" offset:[-54,-20]\t"
    "hyperlink branchhyp4 \"Click+Ctrl+Alt : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label branchhlab4 \"Select/deselect additional polygons\" offset:[12,-20]\t"
    "label branchhlab \"---------------------------------------------------------------\"\t"
    "button branchhbutt \"Close\" height: 20 width: 60 align:#center\t"
    "on branchhbutt pressed do destroyDialog PDbranchhelproll\t"
    ")\t"
    "createDialog PDbranchhelproll 320 130 bgcolor:(color 197 190 180)";

// Draw splines tool quick info: PDsplinhelproll, 320 by 114.
const char kSplinesText[] =
    "rollout PDsplinhelproll \"Draw splines tool quick info\" (\t"
    "hyperlink splinhyp \"Click-Drag : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label splinhlab1 \"Draw spline\" offset:[-58,-20]\t"
    "hyperlink splinhyp2 \"Click+Ctrl : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label splinhlab2 \"Delete spline\" offset:[-60,-20]\t"
    "hyperlink splinhyp3 \"Click-Drag+Ctrl+Alt+Shift : \" enabled:false align:#left color:(color 0 115 20)\t"
    "label splinhlab3 \"Move spline\" offset:[10,-20]\t"
    "label splinhlab \"---------------------------------------------------------------\"\t"
    "button splinhbutt \"Close\" height: 20 width: 60 align:#center\t"
    "on splinhbutt pressed do destroyDialog PDsplinhelproll\t"
    ")\t"
    "createDialog PDsplinhelproll 320 114 bgcolor:(color 197 190 180)";
// Runs one dialog text with errors shown; the outcome is the user's to see, the result is ok.
Value* ShowQuickInfo(const char* text) {
    // The compiler joins the adjacent literals of a text into one string with nothing between
    // them, so the tab that ends each literal but the last is the only gap between two script
    // statements. Order matters inside that string: the rollout must be defined before the
    // createDialog statement that names it. The rollout name stands in three places, the
    // definition, the destroyDialog call of the Close button and createDialog, and a rename has to
    // change all three. The button handler runs later, when the user presses Close, not during
    // this call.
    RunScriptTextShown(text);
    // No outcome of the script run is looked at here, so a calling script gets ok even when the
    // dialog did not open, and cannot use the result as a test. This differs from the edit tools,
    // which return undefined when they find no edit target or reject an element number. The
    // address of the shared ok value is returned and nothing is allocated.
    return &ok;
}

}  // namespace

// The layout rule used by all these texts shows here in its simplest form. A hyperlink statement
// writes the gesture and starts a new row; the label after it has a vertical offset of -20, which
// lifts it back onto that row. Eight gestures give eight rows, then the dashed label and the
// button, which have no offset, take one each: ten rows in a dialog 200 high. A label added
// without the -20 would drop below its gesture and push the rest down.
Value* MeshWHelpBuild(Value**, int) { return ShowQuickInfo(kBuildText); }
// This is the tallest dialog, because a note follows the gestures. Eight gesture rows, a dashed
// line, the note, its second line, another dashed line and the button make 13 rows in a height of
// 252. The second line of the note, cohlab10, has a vertical offset of 0 since it has no hyperlink
// to share a row with. The height is a fixed number in createDialog, so a new row needs a larger
// one; between the 5-row dialogs at 114 and this one it grows by about 17 for each row.
Value* MeshWHelpConnect(Value**, int) { return ShowQuickInfo(kConnectText); }
// Label numbers run ahead of hyperlink numbers in this text. The fifth gesture needs two lines,
// lupshlab5 on the gesture's row and lupshlab6 below it with a vertical offset of 0, so the sixth
// gesture, lupshyp6, is paired with lupshlab7. Pairing comes from the order of the statements, not
// from the numbers: a label lands on the row of the hyperlink written just before it. Six
// gestures, one continuation, the dashed line and the button make nine rows in 180.
Value* MeshWHelpSwiftLoop(Value**, int) { return ShowQuickInfo(kSwiftLoopText); }
// The rows appear in statement order, which is not the order of the control numbers: borhyp8 comes
// before borhyp5, and borhyp48 stands between them. That control is a heading, centred and blue
// instead of left and green, and has no label, so it fills a row by itself. The five gestures
// above it and the three below, with the heading, the dashed line and the button, make 11 rows in
// 214. Moving a gesture across the heading changes which group the user reads it in.
Value* MeshWHelpBorder(Value**, int) { return ShowQuickInfo(kBorderText); }
// The heading here is also called borhyp48, as in the Border text. The two do not clash, because a
// control name belongs to the rollout that defines it; only within one rollout must the names
// differ. The rollout names themselves are not scoped that way, which is why each text uses its
// own. The row count is the same as for Border, 11, with a height of 218.
Value* MeshWHelpMove(Value**, int) { return ShowQuickInfo(kMoveText); }
// The hyperlinks serve only as coloured text: they are disabled and no handler is attached to
// them. Nothing ties a line to the code that reacts to the mouse, so a gesture that changes there
// has to be changed by hand here as well. Some lines, such as the ones for removing a vertex or
// moving vertices, also stand in the Build and Connect texts and need the same change in each.
Value* MeshWHelpOptimizer(Value**, int) { return ShowQuickInfo(kOptimizerText); }
// Four gestures are followed by a note between two dashed lines. The note's first line, topohlab5,
// is lifted by -20 onto the row of the blue hyperlink, while topohlab6 stays on its own row with
// 0. The closing dashed line is topohlab7, as topohlab is taken by the first one. That makes nine
// rows in 178.
Value* MeshWHelpPolyTopo(Value**, int) { return ShowQuickInfo(kPolyTopoText); }
// The note fits on one line here, so no continuation label is needed: three gestures, a dashed
// line, the note, a dashed line and the button give seven rows in 144. If the note grew to a
// second line, that label would need a vertical offset of 0 and the dialog a greater height.
Value* MeshWHelpPolySurf(Value**, int) { return ShowQuickInfo(kPolySurfText); }
// The script names in this text start with drawh and the rollout is PDdrawhelproll, so a search
// for the function's name does not find them. Three gestures, the dashed line and the button give
// five rows in 114.
Value* MeshWHelpPolyShapes(Value**, int) { return ShowQuickInfo(kPolyShapesText); }
// The horizontal label offsets are tuned by hand to the wording. Labels are centred by default, so
// a longer label needs a larger offset to start just after its gesture. For the same gesture,
// Click+Ctrl, the short label here has -64, while the much longer one in the Border text has 0. A
// reworded label or gesture therefore needs a new horizontal value, or the two overlap or drift
// apart.
Value* MeshWHelpPolyStrips(Value**, int) { return ShowQuickInfo(kPolyStripsText); }
// Four gestures, the dashed line and the button give six rows in 130. The last gesture,
// Click+Ctrl+Alt, has its label at 12, against -38 for the shorter label beside the same gesture
// in the Build text.
Value* MeshWHelpPolyBranch(Value**, int) { return ShowQuickInfo(kPolyBranchText); }
// This text has the same build as the PolyShapes one, three gestures in five rows and a height of
// 114, but its own rollout and control names, so running one does not replace the rollout of the
// other. A further dialog needs a rollout name not used by the texts above.
Value* MeshWHelpSplines(Value**, int) { return ShowQuickInfo(kSplinesText); }
