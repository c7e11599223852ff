#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

using namespace engine;

namespace registrytest {
class Late : public Behaviour {
public:
    int b = 0, a = 0;
};
class LateChild : public Late {
public:
    int ownA = 0, c = 0;
};
}  // namespace registrytest

namespace {
using registrytest::Late;
using registrytest::LateChild;

std::vector<std::string> Names(const std::vector<const reflect::FieldInfo*>& fields) {
    std::vector<std::string> out;
    for (auto* f : fields) out.push_back(f->name);
    return out;
}

// Field lists are kept per type; a type or field added later must still show in them,
// the base's fields included, and the most derived field wins a shared name.
TEST(ReflectRegistry, KeptFieldListsFollowLaterRegistrations) {
    auto late = reflect::Register<Late, Behaviour>("registrytest.Late").Field("b", &Late::b);
    const reflect::TypeInfo* type = reflect::Of<Late>();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(Names(type->AllFields()), (std::vector<std::string>{"b"}));

    reflect::Register<LateChild, Late>("registrytest.LateChild").Field("c", &LateChild::c);
    const reflect::TypeInfo* child = reflect::Of<LateChild>();
    EXPECT_EQ(Names(child->AllFields()), (std::vector<std::string>{"b", "c"}));

    late.Field("a", &Late::a);
    reflect::Register<LateChild, Late>("registrytest.LateChild").Field("c", &LateChild::c).Field("a", &LateChild::ownA);
    child = reflect::Of<LateChild>();
    EXPECT_EQ(Names(type->AllFields()), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(Names(child->AllFields()), (std::vector<std::string>{"b", "a", "c", "a"}));
    EXPECT_EQ(Names(child->FieldsByName()), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(child->FieldsByName().front(), child->FindField("a"));
    EXPECT_NE(child->FieldsByName().front(), type->FindField("a"));

    // Lookups by object and by name answer for the type registered last.
    LateChild object;
    EXPECT_EQ(reflect::Of(object), child);
    EXPECT_EQ(reflect::Find("registrytest::LateChild"), child);
    EXPECT_EQ(reflect::Find("registrytest.LateChild"), child);
}

}  // namespace
