/*
 * Tests the host's bit set, string, geometry, random generator and growable table. The set and the
 * table are mostly checked against a plain model: a standard vector receives the same operation,
 * and after each step the contents are read back by several routes and compared. Random supplies
 * those operations from a constant seed, and its results must not be negative, because the tests
 * turn them into indices with a remainder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/core/bitarray.h"
#include "host/core/cstr.h"
#include "host/core/geom.h"
#include "host/core/random.h"
#include "host/core/tab.h"

TEST(BitArray, ResizeKeepsBitsAndClearsNewOnes) {
    BitArray b(70);
    b.Set(3);
    b.Set(69);
    // Bit 100 lies in the range gained by growing from 70 to 130, so it must read clear while 3
    // and 69 survive.
    b.SetSize(130, 1);
    EXPECT_TRUE(b[3]);
    EXPECT_TRUE(b[69]);
    EXPECT_FALSE(b[100]);
    EXPECT_EQ(b.NumberSet(), 2);
    b.SetSize(10, 1);
    EXPECT_EQ(b.NumberSet(), 1);
    b.SetSize(80, 1);  // shrinking then growing must not resurrect bit 69
    EXPECT_EQ(b.NumberSet(), 1);
    // One bit of 80 is set, so the complement holds 79; bits beyond the size must not be counted.
    EXPECT_EQ((~b).NumberSet(), 79);
    // The start index is included in the search: from 4, bit 3 is already passed, and -1 means
    // none left.
    EXPECT_EQ(b.NextSet(4), -1);
    EXPECT_EQ(b.NextSet(0), 3);
}

namespace {

// Callers must give indices below size, because Set is used here and not SetIfInside.
BitArray BitsOf(int size, const std::vector<int>& set) {
    BitArray b(size);
    for (int i : set) b.Set(i);
    return b;
}

// Lists the set bits below end by repeated NextSet. After bit size - 1 the search starts at size
// itself, which has to answer -1 to end the loop.
std::vector<int> ByNextSet(const BitArray& b, int end) {
    std::vector<int> out;
    for (int i = b.NextSet(0); i >= 0 && i < end; i = b.NextSet(i + 1)) out.push_back(i);
    return out;
}

}  // namespace

TEST(BitArray, DataIndexHelpersIgnoreIndicesOutsideTheSize) {
    BitArray b(70);
    for (int i : {-1, 70, 1000}) {
        b.SetIfInside(i);
        EXPECT_FALSE(b.Test(i)) << i;
    }
    EXPECT_EQ(b.NumberSet(), 0);
    b.SetIfInside(0);
    b.SetIfInside(69);
    EXPECT_TRUE(b.Test(0));
    EXPECT_TRUE(b.Test(69));
    EXPECT_FALSE(b.Test(68));
    b.ClearIfInside(70);
    b.ClearIfInside(-5);
    EXPECT_EQ(b.NumberSet(), 2);
    b.ClearIfInside(69);
    EXPECT_EQ(ByNextSet(b, 70), (std::vector<int>{0}));
    // A default-constructed set has size 0, so even index 0 is outside.
    EXPECT_FALSE(BitArray().Test(0));
}

TEST(BitArray, ForEachSetBelowVisitsTheSetBitsInOrder) {
    // Sizes around word boundaries, ends before, at and past them.
    for (int size : {0, 1, 63, 64, 65, 128, 200}) {
        BitArray b(size);
        unsigned state = 7u + static_cast<unsigned>(size);
        for (int i = 0; i < size; ++i) {
            state = state * 1103515245u + 12345u;
            // The upper bits are used because the low bits of such a generator repeat after short
            // periods. About a third of the bits get set.
            if ((state >> 16) % 3 == 0) b.Set(i);
        }
        // The last bit is always set, so that a visit stopping one short would show.
        if (size > 0) b.Set(size - 1);
        // end is exclusive and may be negative or exceed the size: with size 65, end 64 leaves bit
        // 64 out and end 135 visits no more than end 65.
        for (int end : {-1, 0, 1, 63, 64, 65, size - 1, size, size + 70}) {
            std::vector<int> seen;
            b.ForEachSetBelow(end, [&](int i) { seen.push_back(i); });
            EXPECT_EQ(seen, ByNextSet(b, end)) << "size " << size << " end " << end;
        }
        std::vector<int> all;
        b.ForEachSet([&](int i) { all.push_back(i); });
        EXPECT_EQ(all, ByNextSet(b, size)) << "size " << size;
        EXPECT_EQ(static_cast<int>(all.size()), b.NumberSet());
    }
}

TEST(BitArray, NextSetFindsTheNextBitAcrossLongClearRuns) {
    // Bits around word boundaries and after clear runs of every length from 0 to 12 words.
    std::vector<int> bits = {0, 1, 63, 64, 127};
    int at = 128;
    for (int gap = 0; gap <= 12; ++gap) {
        // Each step skips gap whole words and 5 bits more, which also shifts the position within
        // the word: 133, 202, 335 and so on up to 5185.
        at += gap * 64 + 5;
        bits.push_back(at);
    }
    const int size = at + 200;
    const BitArray b = BitsOf(size, bits);
    // Starts below 0 behave like 0, and starts at or past the size find nothing.
    for (int from = -3; from <= size + 1; ++from) {
        int expected = -1;
        for (int i = std::max(from, 0); i < size && expected < 0; ++i)
            if (b[i]) expected = i;
        ASSERT_EQ(b.NextSet(from), expected) << "from " << from;
    }
    EXPECT_EQ(BitArray(1000).NextSet(0), -1);
    EXPECT_EQ(BitArray().NextSet(0), -1);
}

// Random operations on a set and on a plain vector of flags side by side: every search, count and
// visit answers as the flags say, whatever the order of sets, clears, resizes and word operations
// (the set keeps bounds on where its bits lie, and these must never hide a bit).
TEST(BitArray, AnswersLikePlainFlagsUnderRandomOperations) {
    Random rng;
    rng.srand(7);
    // Gives 0..n-1, or 0 when n is not positive, which avoids a remainder by zero for empty sets.
    auto draw = [&](int n) { return n > 0 ? rng.rand() % n : 0; };
    auto ref = [](const BitArray& b) {
        std::vector<int> out;
        for (int i = 0; i < b.GetSize(); ++i)
            if (b.Test(i)) out.push_back(i);
        return out;
    };
    auto flagsOf = [](const std::vector<bool>& f) {
        std::vector<int> out;
        for (size_t i = 0; i < f.size(); ++i)
            if (f[i]) out.push_back(static_cast<int>(i));
        return out;
    };
    for (int round = 0; round < 200; ++round) {
        int size = draw(700);
        BitArray a(size);
        std::vector<bool> f(static_cast<size_t>(size), false);
        for (int step = 0; step < 300; ++step) {
            // With size 0, operations 0 to 6 have no index to use and fall through to the last
            // branch, as 11 does.
            const int op = draw(12);
            const int i = draw(size);
            if (op <= 3 && size > 0) {
                a.Set(i);
                f[static_cast<size_t>(i)] = true;
            } else if (op <= 6 && size > 0) {
                a.Clear(i);
                f[static_cast<size_t>(i)] = false;
            } else if (op == 7) {
                const int n = draw(700);
                a.SetSize(n, 1);
                f.resize(static_cast<size_t>(n), false);
                size = n;
            } else if (op == 8) {
                BitArray o(draw(700));
                // draw(4) runs once, giving up to three bits. An operand of size 0 makes the index
                // 0, which SetIfInside ignores.
                for (int k = draw(4); k > 0; --k) o.SetIfInside(draw(o.GetSize()));
                const int which = draw(3);
                if (which == 0) a.UniteWith(o);
                else if (which == 1) a.IntersectWith(o);
                else a.Subtract(o);
                // The model runs over the target's size only: operand bits past it are dropped,
                // and places past the operand's end count as clear, so an intersection clears
                // them.
                for (int k = 0; k < size; ++k) {
                    const bool in = o.Test(k);
                    if (which == 0) f[static_cast<size_t>(k)] = f[static_cast<size_t>(k)] || in;
                    else if (which == 1) f[static_cast<size_t>(k)] = f[static_cast<size_t>(k)] && in;
                    else f[static_cast<size_t>(k)] = f[static_cast<size_t>(k)] && !in;
                }
            } else if (op == 9) {
                BitArray o(size);
                for (int k = draw(4); k > 0; --k) o.SetIfInside(draw(size));
                const bool exclusive = draw(2) != 0;
                if (exclusive) a ^= o;
                else a |= o;
                for (int k = 0; k < size; ++k) {
                    const bool in = o.Test(k);
                    const bool had = f[static_cast<size_t>(k)];
                    f[static_cast<size_t>(k)] = exclusive ? had != in : had || in;
                }
            } else if (op == 10) {
                a = ~a;
                f.flip();
            } else if (draw(8) == 0) {
                a.ClearAll();
                f.assign(f.size(), false);
            }
            const std::vector<int> want = flagsOf(f);
            ASSERT_EQ(ref(a), want) << "round " << round << " step " << step;
            std::vector<int> byNext;
            for (int k = a.NextSet(0); k >= 0; k = a.NextSet(k + 1)) byNext.push_back(k);
            ASSERT_EQ(byNext, want) << "round " << round << " step " << step;
            std::vector<int> visited;
            a.ForEachSet([&](int k) { visited.push_back(k); });
            ASSERT_EQ(visited, want);
            ASSERT_EQ(a.NumberSet(), static_cast<int>(want.size()));
            // The start runs from -1 to size inclusive, so both ends beyond the valid indices come
            // up.
            const int from = draw(size + 2) - 1;
            int next = -1;
            for (int k : want)
                if (k >= from) {
                    next = k;
                    break;
                }
            ASSERT_EQ(a.NextSet(from), next) << "from " << from;
        }
    }
}

// One row of the table below: op changes a with b as its operand. expected lists bit indices in
// ascending order, since it is compared with what ByNextSet yields.
struct WordOpCase {
    const char* name;
    std::function<void(BitArray&, const BitArray&)> op;
    int aSize;
    std::vector<int> a;
    int bSize;
    std::vector<int> b;
    std::vector<int> expected;  // the result keeps a's size
};

class BitArrayWordOps : public ::testing::TestWithParam<WordOpCase> {};

TEST_P(BitArrayWordOps, CombineWithASetOfAnySize) {
    const WordOpCase& c = GetParam();
    BitArray a = BitsOf(c.aSize, c.a);
    const BitArray b = BitsOf(c.bSize, c.b);
    c.op(a, b);
    EXPECT_EQ(a.GetSize(), c.aSize);
    EXPECT_EQ(ByNextSet(a, c.aSize), c.expected);
    EXPECT_EQ(a.NumberSet(), static_cast<int>(c.expected.size()));  // nothing set past the size
    EXPECT_EQ(b, BitsOf(c.bSize, c.b));
}

void Unite(BitArray& a, const BitArray& b) { a.UniteWith(b); }
void Intersect(BitArray& a, const BitArray& b) { a.IntersectWith(b); }
void Remove(BitArray& a, const BitArray& b) { a.Subtract(b); }

// In UniteLongerOperand the target has 70 bits, so 5 and 69 arrive while 70, 127 and 199 are lost.
// The lambda turns the name field into the test name, so names must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, BitArrayWordOps,
    ::testing::Values(
        WordOpCase{"UniteSameSize", Unite, 130, {0, 64}, 130, {63, 129}, {0, 63, 64, 129}},
        // Bits of the longer operand past this set's end, in its last word and beyond, are dropped.
        WordOpCase{"UniteLongerOperand", Unite, 70, {1}, 200, {5, 69, 70, 127, 199}, {1, 5, 69}},
        WordOpCase{"UniteShorterOperand", Unite, 200, {150}, 65, {0, 64}, {0, 64, 150}},
        WordOpCase{"IntersectShorterOperandClearsTheRest", Intersect, 200, {3, 64, 65, 130}, 65,
                   {3, 64}, {3, 64}},
        WordOpCase{"IntersectLongerOperand", Intersect, 65, {0, 64}, 300, {64, 200}, {64}},
        WordOpCase{"SubtractShorterOperandKeepsTheRest", Remove, 130, {0, 63, 64, 127, 129}, 65,
                   {63, 64}, {0, 127, 129}},
        WordOpCase{"SubtractLongerOperand", Remove, 64, {0, 63}, 128, {63, 100}, {0}},
        WordOpCase{"EmptyOperand", Remove, 10, {2, 9}, 0, {}, {2, 9}},
        WordOpCase{"EmptyTarget", Unite, 0, {}, 10, {1}, {}}),
    [](const ::testing::TestParamInfo<WordOpCase>& info) { return std::string(info.param.name); });

TEST(CStr, PrintfReplacesTheTextWithTheFormattedOne) {
    const std::string longText(5000, 'x');  // longer than any first-guess buffer
    struct Case {
        const char* name;
        std::function<void(CStr&)> format;
        std::string expected;
    };
    const Case cases[] = {
        {"plain", [](CStr& c) { c.printf("plain"); }, "plain"},
        {"numbers", [](CStr& c) { c.printf("%d:%.2f:%s", -7, 2.5, "ok"); }, "-7:2.50:ok"},
        {"empty", [](CStr& c) { c.printf("%s", ""); }, ""},
        {"long", [&](CStr& c) { c.printf("<%s>", longText.c_str()); }, "<" + longText + ">"},
    };
    for (const Case& c : cases) {
        // Old text is put in first so that appending, or keeping it for an empty result, would
        // show.
        CStr text("previous text");
        c.format(text);
        EXPECT_EQ(text.str(), c.expected) << c.name;
        EXPECT_EQ(text.Length(), static_cast<int>(c.expected.size())) << c.name;
    }
}

TEST(Geometry, MatrixInverseAndRowVectorConvention) {
    // Points are row vectors, so the left factor acts first: p is turned about Z and then moved.
    Matrix3 m = RotateZMatrix(0.7f) * TransMatrix(Point3(1.0f, 2.0f, 3.0f));
    const Point3 p(0.5f, -2.0f, 4.0f);
    const Point3 q = (p * m) * Inverse(m);
    EXPECT_NEAR(q.x, p.x, 1e-5);
    EXPECT_NEAR(q.y, p.y, 1e-5);
    EXPECT_NEAR(q.z, p.z, 1e-5);
    // A quarter turn about Z takes X to Y.
    const Point3 y = Point3(1.0f, 0.0f, 0.0f) * RotateZMatrix(kPi / 2);
    EXPECT_NEAR(y.y, 1.0f, 1e-6);
    Matrix3 qm;
    // The quaternion must turn the same way as RotateZMatrix; a sign mismatch between the two
    // would give y2.y = -1.
    Quat(AngAxis(Point3(0.0f, 0.0f, 1.0f), kPi / 2)).MakeMatrix(qm);
    const Point3 y2 = Point3(1.0f, 0.0f, 0.0f) * qm;
    EXPECT_NEAR(y2.y, 1.0f, 1e-6);
    // Normalising a zero vector has to return zero, not the result of a division by its length 0.
    EXPECT_EQ(Point3(0.0f, 0.0f, 0.0f).Normalize(), Point3(0.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(Point3(3.0f, -4.0f, 12.0f).FLength(), 13.0f);
    EXPECT_FLOAT_EQ(FLength(Point3(0.0f, 0.0f, -2.5f)), 2.5f);
}

TEST(Random, NonNegativeAndReproducibleFromMasterSeed) {
    HostSetRandomMasterSeed(42);
    // Generators take their seed from a master sequence as they are constructed, so the order
    // counts: a comes first after the reset, and so does a2 below, which makes their first numbers
    // equal.
    Random a, b;
    const int a0 = a.rand(), b0 = b.rand();
    EXPECT_NE(a0, b0);  // successive generators differ
    HostSetRandomMasterSeed(42);
    Random a2;
    EXPECT_EQ(a2.rand(), a0);
    for (int i = 0; i < 1000; ++i) EXPECT_GE(a.rand(), 0);
}

namespace {

// Elements of the Tab tests, told apart by the number they are made from.
template <typename T>
T Item(int i);
template <>
int Item<int>(int i) {
    return i;
}
// Three components that differ for any i but 0 reveal a mixed-up or partial copy: Item(3) is (3,
// -3, 6). Item(0) is all zero, which the SetCount step relies on.
template <>
Point3 Item<Point3>(int i) {
    return Point3(i, -i, 2 * i);
}
bool Same(int a, int b) { return a == b; }
bool Same(const Point3& a, const Point3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Compares the table with the model by index, by address and by iterator. The count is checked
// first, so the element loop stays inside want.
template <typename T>
::testing::AssertionResult Holds(const Tab<T>& t, const std::vector<T>& want) {
    if (t.Count() != static_cast<int>(want.size()))
        return ::testing::AssertionFailure() << "count " << t.Count() << ", want " << want.size();
    if (t.end() - t.begin() != t.Count()) return ::testing::AssertionFailure() << "iterator range differs from count";
    for (int i = 0; i < t.Count(); ++i)
        if (!Same(t[i], want[static_cast<size_t>(i)]) || !Same(*t.Addr(i), t[i]) || !Same(t.begin()[i], t[i]))
            return ::testing::AssertionFailure() << "element " << i << " differs";
    return ::testing::AssertionSuccess();
}

template <typename T>
class TabTest : public ::testing::Test {};
using TabTypes = ::testing::Types<int, Point3>;
TYPED_TEST_SUITE(TabTest, TabTypes);

}  // namespace

// Every operation, across the move from inside the table to the heap and back, answers as a
// plain vector does; items taken from the table itself are copied before it changes.
TYPED_TEST(TabTest, AnswersLikeAVectorUnderRandomOperations) {
    using T = TypeParam;
    Random rng;
    rng.srand(5);
    auto draw = [&](int n) { return n > 0 ? rng.rand() % n : 0; };
    int next = 1;
    for (int round = 0; round < 100; ++round) {
        Tab<T> t;
        std::vector<T> want;
        for (int step = 0; step < 60; ++step) {
            const int count = static_cast<int>(want.size());
            const int op = draw(12);
            if (op == 0) {
                const T x = Item<T>(next++);
                EXPECT_EQ(t.Append(x), count);
                want.push_back(x);
            } else if (op == 1 && count > 0) {  // an element of the table itself
                const int i = draw(count);
                t.Append(t[i]);
                want.push_back(want[static_cast<size_t>(i)]);
            } else if (op == 2 || op == 3) {
                std::vector<T> items;
                // Up to eight items, and none at all at times: an empty append or insert must
                // still return its position.
                for (int k = draw(9); k > 0; --k) items.push_back(Item<T>(next++));
                const int at = draw(count + 1);
                const int n = static_cast<int>(items.size());
                if (op == 2) {
                    EXPECT_EQ(t.Append(n, items.data()), count);
                    want.insert(want.end(), items.begin(), items.end());
                } else {
                    EXPECT_EQ(t.Insert(at, n, items.data()), at);
                    want.insert(want.begin() + at, items.begin(), items.end());
                }
            } else if (op == 4 && count > 0) {  // a run of the table itself, anywhere
                const int from = draw(count), n = 1 + draw(count - from), at = draw(count + 1);
                // The run is copied out first, because a vector may not insert a range of its own
                // elements.
                const std::vector<T> run(want.begin() + from, want.begin() + from + n);
                // The source pointer lies inside the table, and the insert may shift or move the
                // very elements it names; at can even fall within the run.
                t.Insert(at, n, t.Addr(from));
                want.insert(want.begin() + at, run.begin(), run.end());
            } else if (op == 5 && count > 0) {
                // start + n never exceeds the count: with 5 items and start 3, n is 0, 1 or 2.
                const int start = draw(count), n = draw(count - start + 1);
                EXPECT_EQ(t.Delete(start, n), count - n);
                want.erase(want.begin() + start, want.begin() + start + n);
            } else if (op == 6) {
                const int n = draw(20);
                t.SetCount(n);
                want.resize(static_cast<size_t>(n), Item<T>(0));  // new elements are zero
            } else if (op == 7) {
                // Resize and Shrink leave the model alone: contents and count must survive even a
                // request smaller than the count.
                t.Resize(draw(30));
            } else if (op == 8) {
                t.Shrink();
            } else if (op == 9) {
                Tab<T> copy(t);
                EXPECT_TRUE(Holds(copy, want));
                Tab<T> moved(std::move(copy));
                EXPECT_EQ(copy.Count(), 0);
                copy.Append(Item<T>(-1));  // a moved-from table stays usable
                EXPECT_TRUE(Holds(copy, {Item<T>(-1)}));
                t = moved;
                t = std::move(moved);
            } else if (op == 10 && step % 7 == 0) {
                t.ZeroCount();
                want.clear();
            } else if (op == 11) {
                Tab<T> other;
                for (int k = draw(10); k > 0; --k) other.Append(Item<T>(next++));
                // The new model is saved before the swap, since other holds the old contents
                // afterwards.
                const std::vector<T> was(other.begin(), other.end());
                std::swap(t, other);
                EXPECT_TRUE(Holds(other, want));
                want = was;
            }
            ASSERT_TRUE(Holds(t, want)) << "round " << round << " step " << step << " op " << op;
        }
    }
}

TEST(Tab, SortOrdersWithTheComparisonAndKeepsCountsOfEmptyTables) {
    Tab<int> t;
    t.Sort([](const void*, const void*) { return 0; });  // empty: nothing to sort
    EXPECT_EQ(t.Count(), 0);
    const int items[] = {5, -2, 9, 0, 7, 7, 3, 1, -8};
    for (int n : {3, 9}) {  // inside the table and on the heap
        // The table is emptied first, so the pass with 9 items starts afresh; with 3 items the
        // result is -2, 5, 9.
        t.ZeroCount();
        t.Append(n, items);
        // Comparing instead of subtracting avoids overflow, and the two 7s exercise the equal
        // case.
        t.Sort([](const void* a, const void* b) {
            const int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
            return x < y ? -1 : (x > y ? 1 : 0);
        });
        std::vector<int> want(items, items + n);
        std::sort(want.begin(), want.end());
        EXPECT_TRUE(Holds(t, want)) << n;
    }
}
