// Values: conversions, printing, literals from text, and calling functions with literal arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/script/execute.h"
#include "host/script/value.h"
#include "script/script_support.h"

namespace {

class ScriptValues : public ScriptTest {};

// Covers the to_ conversions that host functions use on their arguments: which types each accepts,
// where numbers go out of range, and what the error says.
TEST_F(ScriptValues, ConversionsAcceptTheirTypesAndRefuseOthers) {
    EXPECT_EQ(Integer(3).to_float(), 3.0f);
    EXPECT_EQ(Float(2.75f).to_int(), 2);
    // The fraction is cut off toward zero, so -2.75 gives -2 and not -3.
    EXPECT_EQ(Float(-2.75f).to_int(), -2);
    // The lowest Integer is exact as a float and must be accepted. It is written as a subtraction
    // because 2147483648 does not fit in an int, so the minus sign could not simply be put in
    // front of it.
    EXPECT_EQ(Float(-2147483648.0f).to_int(), -2147483647 - 1);
    // The largest float below 2147483648: floats of this size are 128 apart, and 2147483648 - 128
    // = 2147483520. The next one up is already out of range.
    EXPECT_EQ(Float(2147483520.0f).to_int(), 2147483520);
    // Out of the Integer range (or not a number) is a conversion error, not a wrapped value.
    EXPECT_THROW(Float(2147483648.0f).to_int(), ConversionError);
    EXPECT_THROW(Float(-1e20f).to_int(), ConversionError);
    // Not-a-number compares false with every bound, so a range test must be written in a way that
    // rejects it.
    EXPECT_THROW(Float(std::nanf("")).to_int(), ConversionError);
    EXPECT_TRUE(true_value.to_bool());
    EXPECT_EQ(Point3Value(1, 2, 3).to_point3(), Point3(1, 2, 3));
    EXPECT_EQ(Point2Value(1, 2).to_point2(), Point2(1, 2));
    EXPECT_EQ(String("a.png").to_string(), "a.png");
    EXPECT_EQ(ColorValue(Point3(197, 190, 180)).to_point3(), Point3(197, 190, 180));
    BitArray bits(5);
    bits.Set(1);
    BitArrayValue bv(bits);
    EXPECT_EQ(bv.to_bitarray(), bits);

    // Wrong types raise the conversion error with a readable message.
    EXPECT_THROW(String("3").to_int(), ConversionError);
    EXPECT_THROW(Integer(1).to_bool(), ConversionError);
    // A Point3 is not shortened to a Point2 by dropping its last component.
    EXPECT_THROW(Point3Value(1, 2, 3).to_point2(), ConversionError);
    EXPECT_THROW(Integer(1).to_node(), ConversionError);
    EXPECT_THROW(Integer(1).to_modifier(), ConversionError);
    EXPECT_THROW(Array().to_ray(), ConversionError);
    // A BitArray argument must be a BitArray value.
    EXPECT_THROW(Integer(7).to_bitarray(), ConversionError);
    // Selection commands do accept arrays and #all, but this conversion does not, so a function
    // that wants them has to handle them itself.
    EXPECT_THROW(Array().to_bitarray(), ConversionError);
    EXPECT_THROW(Name::intern("all")->to_bitarray(), ConversionError);
    try {
        Float(1.5f).to_bitarray();
        // Reached only if nothing was thrown; without it the test would pass silently in that
        // case.
        FAIL();
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.message(), "Unable to convert: 1.5 to type: BitArray");
    }
}

TEST_F(ScriptValues, NamesAreInternedWithoutRegardToCase) {
    // The pointers are compared, not the text: one name has one object whatever its case, so names
    // can be told apart by address.
    EXPECT_EQ(Name::intern("mousePoint"), Name::intern("MOUSEPOINT"));
    EXPECT_NE(Name::intern("mousePoint"), Name::intern("mouseMove"));
    EXPECT_EQ(Name::intern("continue")->print(), "#continue");
}

TEST_F(ScriptValues, BitArraysPrintOneBased) {
    BitArray bits(8);
    for (int i : {0, 2, 3, 4, 7}) bits.Set(i);
    // Bits 0, 2, 3, 4 and 7 print as 1, 3, 4, 5 and 8, and the run from 3 to 5 is shortened to
    // 3..5.
    EXPECT_EQ(BitArrayValue(bits).print(), "#{1, 3..5, 8}");
    EXPECT_EQ(BitArrayValue(BitArray(4)).print(), "#{}");
}

struct LiteralCase {
    const char* text;
    const char* type;
    // The value's own way of printing, which can differ from the input: off prints as false, and
    // [1,2] as [1.0,2.0].
    const char* printed;
};

TEST_F(ScriptValues, LiteralsFromText) {
    const LiteralCase cases[] = {
        {"3", "Integer", "3"},
        {"-12", "Integer", "-12"},
        {"-1.5", "Float", "-1.5"},
        {"true", "BooleanClass", "true"},
        {"off", "BooleanClass", "false"},
        {"#Edge", "Name", "#Edge"},
        {"\"a b\"", "String", "\"a b\""},
        {"[1,2]", "Point2", "[1.0,2.0]"},
        {"[1,-2,3.5]", "Point3", "[1.0,-2.0,3.5]"},
        {"#{1,3..5}", "BitArray", "#{1, 3..5}"},
        {"#(1, #a, \"s\")", "Array", "#(1, #a, \"s\")"},
        {"(color 1 2 3)", "Color", "(color 1.0 2.0 3.0)"},
        {"(ray [0,0,10] [0,0,-1])", "Ray", "(ray [0.0,0.0,10.0] [0.0,0.0,-1.0])"},
        {"(matrix3 1)", "Matrix3", "(matrix3 [1.0,0.0,0.0] [0.0,1.0,0.0] [0.0,0.0,1.0] [0.0,0.0,0.0])"},
        {"undefined", "undefined", "undefined"},
    };
    for (const auto& c : cases) {
        Value* v = ScriptParseLiteral(c.text);
        // Stops the test on null, because the lines below dereference the value.
        ASSERT_NE(v, nullptr) << c.text;
        EXPECT_STREQ(v->type_name(), c.type) << c.text;
        EXPECT_EQ(v->print(), c.printed) << c.text;
    }
    // Five bits are enough for the highest element, 5, and the elements 1, 3, 4 and 5 are bits 0,
    // 2, 3 and 4.
    BitArray expect(5);
    for (int i : {0, 2, 3, 4}) expect.Set(i);
    EXPECT_EQ(ScriptParseLiteral("#{1,3..5}")->to_bitarray(), expect);
    // Refused are texts that would need evaluation: variables, operators, calls and assignments,
    // also when nested in an array, point or constructor. Two statements and an empty text are
    // refused as well. Constructors such as color are accepted only with literal arguments.
    for (const char* bad : {"foo", "1 + 2", "f 3", "(x = 1)", "#(a)", "[1, y]", "1; 2", "", "(color a 2 3)",
                            "(ray [0,0,0] p)"})
        EXPECT_THROW(ScriptParseLiteral(bad), ScriptError) << bad;
}

// The ray and matrix constructors: what each builds (printed, and converted as a registered
// function's argument would be) and the errors of wrong counts and types.
TEST_F(ScriptValues, RayAndMatrixConstructors) {
    struct Case {
        const char* text;
        const char* type;   // null: the text fails
        const char* printed;  // the value, or the error message
    };
    // With one argument matrix3 takes the Integer 1 or 0; with more it wants four Point3 rows, the
    // last being the translation. That is why three rows are reported as "got 3, expected 4".
    const Case cases[] = {
        {"ray [1,2,3] [0,0,-2]", "Ray", "(ray [1.0,2.0,3.0] [0.0,0.0,-2.0])"},
        {"(ray [1,2,3] [0,0,-2]).dir", "Point3", "[0.0,0.0,-2.0]"},
        {"(ray [1,2,3] [0,0,-2]).pos", "Point3", "[1.0,2.0,3.0]"},
        {"matrix3 1", "Matrix3", "(matrix3 [1.0,0.0,0.0] [0.0,1.0,0.0] [0.0,0.0,1.0] [0.0,0.0,0.0])"},
        {"matrix3 0", "Matrix3", "(matrix3 [0.0,0.0,0.0] [0.0,0.0,0.0] [0.0,0.0,0.0] [0.0,0.0,0.0])"},
        {"matrix3 [0,1,0] [-1,0,0] [0,0,1] [5,6,7]", "Matrix3",
         "(matrix3 [0.0,1.0,0.0] [-1.0,0.0,0.0] [0.0,0.0,1.0] [5.0,6.0,7.0])"},
        {"ray [1,2,3]", nullptr, "Wrong number of arguments in call to ray: got 1, expected 2"},
        {"ray [1,2,3] 4", nullptr, "Unable to convert: 4 to type: Point3"},
        {"ray [1,2] [0,0,1]", nullptr, "Unable to convert: [1.0,2.0] to type: Point3"},
        {"matrix3 2", nullptr, "matrix3 needs 0, 1 or four rows, got: 2"},
        {"matrix3 \"1\"", nullptr, "Unable to convert: \"1\" to type: Integer"},
        {"matrix3 [1,0,0] [0,1,0] [0,0,1]", nullptr, "Wrong number of arguments in call to matrix3: got 3, expected 4"},
        {"matrix3 [1,0,0] [0,1,0] #{1} [0,0,0]", nullptr, "Unable to convert: #{1} to type: Point3"},
    };
    for (const Case& c : cases) {
        const ScriptRun r = RunScript(c.text);
        // For a failing row the printed field holds part of the error, and the row ends here
        // because there is no result to inspect.
        if (!c.type) {
            EXPECT_FALSE(r.ok) << c.text;
            EXPECT_NE(r.error.find(c.printed), std::string::npos) << c.text << ": " << r.error;
            continue;
        }
        // Must stop the test on failure, since the result is dereferenced next.
        ASSERT_TRUE(r.ok) << c.text << ": " << r.error;
        EXPECT_STREQ(r.result->type_name(), c.type) << c.text;
        EXPECT_EQ(r.printed, c.printed) << c.text;
    }
    // What a function taking a ray or a matrix receives.
    const ScriptRun ray = RunScript("ray [1,2,3] [0,0,-2]");
    ASSERT_TRUE(ray.ok);
    const WorldRay wr = ray.result->to_ray();
    EXPECT_EQ(wr.p, Point3(1, 2, 3));
    // The direction keeps its length of 2; it is not normalised on the way.
    EXPECT_EQ(wr.dir, Point3(0, 0, -2));
    EXPECT_THROW(ray.result->to_matrix3(), ConversionError);
    const ScriptRun m = RunScript("matrix3 [0,1,0] [-1,0,0] [0,0,1] [5,6,7]");
    ASSERT_TRUE(m.ok);
    // The row vector (1,0,0) gives the first row plus the translation: (0,1,0) + (5,6,7) =
    // (5,7,7).
    EXPECT_EQ(Point3(1, 0, 0) * m.result->to_matrix3(), Point3(5, 7, 7));
    EXPECT_THROW(m.result->to_ray(), ConversionError);
    // A printed value reads back as the same value.
    EXPECT_EQ(ScriptParseLiteral(m.printed)->print(), m.printed);
    EXPECT_EQ(ScriptParseLiteral(ray.printed)->print(), ray.printed);
}

TEST_F(ScriptValues, CallWithLiteralArguments) {
    std::vector<std::string> seen;
    // Records the type and text of each argument and returns the argument count, so the test sees
    // both what arrived and that the result came back.
    HostFunction probe("probe", [&](Value** args, int count, const KeywordArgs&) -> Value* {
        for (int i = 0; i < count; ++i) seen.push_back(std::string(args[i]->type_name()) + " " + args[i]->print());
        return new Integer(count);
    });
    GlobalSet("probe", &probe);
    Value* result = nullptr;
    // The arguments are given as texts and parsed as literals, so the function receives typed
    // values and not strings.
    EXPECT_TRUE(ScriptCallWithLiterals("probe", {"1", "2.5", "true", "#{2}", "[1,2,3]"}, true, &result));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->print(), "5");
    const std::vector<std::string> expected = {"Integer 1", "Float 2.5", "BooleanClass true", "BitArray #{2}",
                                               "Point3 [1.0,2.0,3.0]"};
    EXPECT_EQ(seen, expected);
    // Emptied so that the check after the failing calls would notice any argument recorded by
    // them.
    seen.clear();
    EXPECT_TRUE(ScriptCallWithLiterals("probe", {}, true, &result));
    EXPECT_EQ(result->print(), "0");
    // A bad literal or an unknown function calls nothing.
    EXPECT_FALSE(ScriptCallWithLiterals("probe", {"1", "bogus"}, true));
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(ScriptCallWithLiterals("noSuchFunction", {"1"}, true));
    // The global was given the address of a local object, so the name is taken out while that
    // object still exists.
    GlobalRemove("probe");
}

}  // namespace
