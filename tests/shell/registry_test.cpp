// The registration table of the library, as linked into this test program.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/script/value.h"
#include "shell/registry_names.h"

namespace {

// Checks the library's name table against what is registered in the test program. One test counts
// the table, the next compares registration order with table order, and the last two look names up
// as globals, both those registered and those only in the table. The tests share no state and can
// run in any order.
std::set<std::string> TableNames() { return std::set<std::string>(std::begin(kRegistryNames), std::end(kRegistryNames)); }

TEST(RegistryNamesTest, TableHoldsEveryFunctionOnce) {
    EXPECT_EQ(kRegistryNameCount, 177u);
    // The set drops repeats, so a name listed twice makes its size smaller than the count.
    EXPECT_EQ(TableNames().size(), kRegistryNameCount);
}

TEST(RegistryTest, RegistrationsFollowTheTableOrder) {
    const std::vector<std::string> registered = PrimitiveNamesInOrder();
    const std::set<std::string> registered_set(registered.begin(), registered.end());
    std::vector<std::string> expected;
    // Filtering the table by the registered names lets a table name go unregistered here without
    // failing; only order, repeats and strangers count.
    for (const char* name : kRegistryNames) {
        if (registered_set.count(name)) expected.push_back(name);
    }
    // A name outside the table, a repeated name or a row out of place makes these differ.
    EXPECT_EQ(registered, expected);
}

TEST(RegistryTest, EachNameIsItsOwnFunction) {
    std::set<PrimitiveFn> functions;
    std::set<const Value*> objects;
    for (const std::string& name : PrimitiveNamesInOrder()) {
        SCOPED_TRACE(name);
        Value* v = GlobalLookup(name);
        auto* p = dynamic_cast<Primitive*>(v);
        ASSERT_NE(p, nullptr) << "the global is not the registered function";
        EXPECT_EQ(std::string(p->name()), name);
        EXPECT_EQ(p->flags(), 0);
        ASSERT_NE(p->function(), nullptr);
        // insert gives false when the pointer is already in the set, which exposes one function
        // behind two names.
        EXPECT_TRUE(functions.insert(p->function()).second) << "function registered under two names";
        EXPECT_TRUE(objects.insert(p).second);
    }
}

TEST(RegistryTest, UnregisteredNamesAreNotGlobals) {
    const std::vector<std::string> registered = PrimitiveNamesInOrder();
    const std::set<std::string> registered_set(registered.begin(), registered.end());
    for (const char* name : kRegistryNames) {
        if (!registered_set.count(name)) {
            EXPECT_EQ(GlobalLookup(name), nullptr) << name;
        }
    }
}

}  // namespace
