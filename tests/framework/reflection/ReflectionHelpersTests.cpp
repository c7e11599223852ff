/*
 * Covers reading and writing object fields by name, the record that carries one field's value, and
 * lookups over registered types. The types at the top are registered during static initialisation,
 * some with the tools' own reflection and others with the engine alone, so both ways of reaching a
 * field are exercised. Values travel as std::any: listing fields yields records, and a record's
 * name and value can be fed back into another object. Writing a field converts the value to the
 * field's type, while building a record demands the exact type. Type names tie the pieces
 * together, in text output, saved data and registry searches.
 */
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/testing/Harness.h"
#include "framework/reflection/ClassFieldsData.h"
#include "framework/reflection/FieldTypes.h"
#include "framework/reflection/IntrospectionExtensions.h"
#include "framework/reflection/TypesGetter.h"

namespace reflectiontests {

// The gap in the values shows that a field is printed and stored by its number, 2, and not by its
// position.
enum class Rarity { Common = 0, Rare = 2 };

// A shop-like pair: the base item and a skin that adds its own fields.
struct BaseItem : engine::Object {
    int32_t price = 5;
    std::string id = "base";
};
struct SkinItem : BaseItem {
    float scale = 1.5f;
    int64_t unlockAt = 0;
    engine::Vector2 offset{1.f, 2.f};
    Rarity rarity = Rarity::Rare;
    engine::Ref<engine::Object> preview;
    std::vector<std::string> tags{"new"};
};
// Registered with the engine alone: read through its data form.
struct PlainItem : engine::Object {
    int32_t count = 3;
    bool on = true;
    std::string label = "plain";
};
template <class T>
struct Pool : engine::Object {};
// A concrete class over one instantiation of the template, so that a search for the generic by
// name has a descendant to find.
struct BallPool : Pool<int> {};

// These registrations run top to bottom before the tests, a base ahead of the types built on it.
// The order of the Field calls is the order in which the listing test expects the fields.
const auto baseReg = Velkor::Tools::ReflectedType<BaseItem, engine::Object>("Tests.Reflection.BaseItem")
                         .Field("price", &BaseItem::price)
                         .Field("id", &BaseItem::id);
const auto skinReg = Velkor::Tools::ReflectedType<SkinItem, BaseItem>("Tests.Reflection.SkinItem")
                         .Field("scale", &SkinItem::scale)
                         .Field("unlockAt", &SkinItem::unlockAt)
                         .Field("offset", &SkinItem::offset)
                         .Field("rarity", &SkinItem::rarity)
                         .Field("preview", &SkinItem::preview)
                         .Field("tags", &SkinItem::tags);
const auto plainReg = engine::reflect::Register<PlainItem, engine::Object>("Tests.Reflection.PlainItem")
                          .Field("count", &PlainItem::count)
                          .Field("on", &PlainItem::on)
                          .Field("label", &PlainItem::label);
// The registered name carries the type argument. The searches below ask for the bare name or for a
// placeholder argument, and both must match it.
const auto poolReg = engine::reflect::Register<Pool<int>, engine::Object>("Tests.Reflection.Pool<Int32>");
const auto ballPoolReg = engine::reflect::Register<BallPool, Pool<int>>("Tests.Reflection.BallPool");

}  // namespace reflectiontests

namespace {

using namespace reflectiontests;
using Velkor::Tools::BindingFlags;
using Velkor::Tools::ClassFieldsData;
using Velkor::Tools::IntrospectionExtensions;
using Velkor::Tools::InvalidCastError;
using Velkor::Tools::TypesGetter;
using Velkor::Tools::ValueKind;
using Velkor::Tools::ValueTypeOf;

constexpr BindingFlags kList = BindingFlags::INSTANCE | BindingFlags::STATIC | BindingFlags::PUBLIC;
// Listing uses the public flags, while writing also admits non-public fields.
constexpr BindingFlags kSet = kList | BindingFlags::NON_PUBLIC;

// Turns the records into text, so one comparison checks type name, field name, value and order
// together.
std::vector<std::string> Lines(const std::vector<ClassFieldsData>& fields) {
    std::vector<std::string> lines;
    for (const auto& f : fields) lines.push_back(f.ToString());
    return lines;
}

TEST(IntrospectionExtensions, ListsOwnFieldsFirstAndInheritedOnesAgainAtEachLevel) {
    engine::testing::Harness h;
    SkinItem skin;
    auto& target = engine::SceneObject::Create("Preview");
    skin.preview = &target;
    skin.price = 40;
    // Ten lines are expected: the six fields of SkinItem, then price and id twice. The repeat is
    // part of the contract, so code that consumes the list must cope with duplicate names.
    EXPECT_EQ(Lines(IntrospectionExtensions::GetPublicFields(&skin, kList, {})),
              (std::vector<std::string>{"Single scale = 1.5", "Int64 unlockAt = 0", "Vector2 offset = (1, 2)",
                                        "Rarity rarity = 2", "Object preview = Preview", "List<String> tags = List[String]",
                                        "Int32 price = 40", "String id = base", "Int32 price = 40", "String id = base"}));
    // Ignoring a name drops each of its appearances: ten less one tags and two price leaves seven.
    EXPECT_EQ(IntrospectionExtensions::GetPublicFields(&skin, kList, {"tags", "price"}).size(), 7u);
    EXPECT_TRUE(IntrospectionExtensions::GetPublicFields(nullptr, kList, {}).empty());
    // Asking for non-public fields alone gives an empty list, because the fields of this type
    // count as public.
    EXPECT_TRUE(IntrospectionExtensions::GetPublicFields(&skin, BindingFlags::NON_PUBLIC | BindingFlags::INSTANCE, {}).empty());

    // A type that only the engine describes is read through its data.
    PlainItem plain;
    EXPECT_EQ(Lines(IntrospectionExtensions::GetPublicFields(&plain, kList, {})),
              (std::vector<std::string>{"Int32 count = 3", "Boolean on = True", "String label = plain"}));
}

TEST(IntrospectionExtensions, SetsFieldsByNameConvertingTheValue) {
    engine::testing::Harness h;
    SkinItem skin;
    // These calls cover widening an integer, parsing text into a float, narrowing a double,
    // turning a number into an enum and a number into text. The boolean result says that the field
    // was found and written.
    EXPECT_TRUE(IntrospectionExtensions::SetFieldValue(skin, "unlockAt", std::any(int32_t{7}), kSet));
    EXPECT_EQ(skin.unlockAt, 7);
    EXPECT_TRUE(IntrospectionExtensions::SetFieldValue(skin, "scale", std::any(std::string("2.5")), kSet));
    EXPECT_FLOAT_EQ(skin.scale, 2.5f);
    EXPECT_TRUE(IntrospectionExtensions::SetFieldValue(skin, "price", std::any(9.0), kSet));  // inherited
    EXPECT_EQ(skin.price, 9);
    EXPECT_TRUE(IntrospectionExtensions::SetFieldValue(skin, "rarity", std::any(int32_t{0}), kSet));
    EXPECT_EQ(skin.rarity, Rarity::Common);
    EXPECT_TRUE(IntrospectionExtensions::SetFieldValue(skin, "id", std::any(int32_t{12}), kSet));
    EXPECT_EQ(skin.id, "12");

    // An unknown name is an ordinary miss and returns false. A known field with a value that
    // cannot be converted throws instead, and price keeps the 9 it had before.
    EXPECT_FALSE(IntrospectionExtensions::SetFieldValue(skin, "colour", std::any(int32_t{1}), kSet));
    EXPECT_THROW(IntrospectionExtensions::SetFieldValue(skin, "price", std::any(std::string("many")), kSet),
                 InvalidCastError);
    EXPECT_EQ(skin.price, 9);

    PlainItem plain;
    // The same conversions have to work through the engine's data form: a 64-bit 4 fits the 32-bit
    // count, and 0 becomes false.
    EXPECT_TRUE(IntrospectionExtensions::SetFieldValue(plain, "count", std::any(int64_t{4}), kSet));
    EXPECT_TRUE(IntrospectionExtensions::SetFieldValue(plain, "on", std::any(int32_t{0}), kSet));
    EXPECT_EQ(plain.count, 4);
    EXPECT_FALSE(plain.on);
}

TEST(IntrospectionExtensions, FieldsListedFromOneItemWriteIntoItsSubtype) {
    engine::testing::Harness h;
    BaseItem listed;
    listed.price = 250;
    listed.id = "golden";
    SkinItem copy;
    // Each listed value goes straight into the other object under the same name. The list comes
    // from a BaseItem, so it has no scale, and the skin keeps its default of 1.5.
    for (const ClassFieldsData& field : IntrospectionExtensions::GetPublicFields(&listed, kList, {}))
        EXPECT_TRUE(IntrospectionExtensions::SetFieldValue(copy, field.name, field.GetValue(), kSet));
    EXPECT_EQ(copy.price, 250);
    EXPECT_EQ(copy.id, "golden");
    EXPECT_FLOAT_EQ(copy.scale, 1.5f);
}

TEST(ClassFieldsData, KeepsTheValueInTheSlotOfItsTypeAndWarnsOnAWrongRead) {
    engine::testing::Harness h;
    // The value is kept twice, in the slot for its kind and in the untyped one, and both must
    // agree.
    ClassFieldsData price("price", std::any(int32_t{5}), ValueTypeOf<int32_t>());
    EXPECT_EQ(std::any_cast<int32_t>(price.GetValue()), 5);
    EXPECT_EQ(price._int, 5);
    EXPECT_EQ(std::any_cast<int32_t>(price._otherTypes), 5);
    EXPECT_EQ(price.GetValue<int32_t>(), 5);
    EXPECT_EQ(price.ToString(), "Int32 price = 5");

    // A read as the wrong type does not throw. It returns the default of the requested type, here
    // an empty string, and logs an error.
    EXPECT_EQ(price.GetValue<std::string>(), "");
    EXPECT_TRUE(h.ConsoleHas("Data is of type \"Int32\" and the requested type is \"String\"... returning default(Int32)",
                             engine::LogLevel::Error));

    // A string may be absent and then prints as null. An empty value for an int32_t throws below,
    // since that type has no null.
    ClassFieldsData absent("id", std::any(), ValueTypeOf<std::string>());
    EXPECT_EQ(absent.ToString(), "String id = null");
    EXPECT_FALSE(absent.GetValue().has_value());

    // Unlike SetFieldValue, the constructor does not convert: a double is refused for a float
    // field, although the number would fit.
    EXPECT_THROW(ClassFieldsData("scale", std::any(1.0), ValueTypeOf<float>()), InvalidCastError);
    EXPECT_THROW(ClassFieldsData("price", std::any(), ValueTypeOf<int32_t>()), InvalidCastError);

    ClassFieldsData rarity("rarity", std::any(Rarity::Rare), ValueTypeOf<Rarity>());
    EXPECT_EQ(rarity._enum, 2);
    EXPECT_EQ(rarity.GetValue<Rarity>(), Rarity::Rare);

    SkinItem shown;
    shown.SetName("Shown");
    // The pointer is stored as a plain Object while the field is declared as BaseItem. Reads go by
    // the real type of the object, so SkinItem succeeds and the unrelated PlainItem gives null.
    // The text shows the declared type, not the real one.
    ClassFieldsData preview("preview", std::any(static_cast<engine::Object*>(&shown)), ValueTypeOf<engine::Ref<BaseItem>>());
    EXPECT_EQ(preview.GetValue<SkinItem*>(), &shown);  // a derived type reads through
    EXPECT_EQ(preview.GetValue<engine::Object*>(), &shown);
    EXPECT_EQ(preview.GetValue<PlainItem*>(), nullptr);
    EXPECT_EQ(preview.ToString(), "BaseItem preview = Shown");
}

TEST(ClassFieldsData, SurvivesTheDataFormOfAnAsset) {
    engine::testing::Harness h;
    std::vector<ClassFieldsData> fields{{"price", std::any(int32_t{30}), ValueTypeOf<int32_t>()},
                                        {"id", std::any(std::string("ruby")), ValueTypeOf<std::string>()},
                                        {"offset", std::any(engine::Vector2{3.f, 4.f}), ValueTypeOf<engine::Vector2>()}};
    engine::reflect::SaveContext save;
    // Writes the records to data and reads them into a fresh list, with one sample each of a
    // number, a string and a struct. The type is kept as a name, which is what the last check
    // looks at.
    const auto data = engine::reflect::WriteValue(fields, save);
    std::vector<ClassFieldsData> read;
    engine::reflect::LoadContext load;
    engine::reflect::ReadValue(data, read, load);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].GetValue<int32_t>(), 30);
    EXPECT_EQ(read[1].GetValue<std::string>(), "ruby");
    EXPECT_EQ(read[2].GetValue<engine::Vector2>(), (engine::Vector2{3.f, 4.f}));
    EXPECT_EQ(read[1]._type, "String");
}

TEST(IntrospectionExtensions, TypesResolveByNameAndMissesStayMissing) {
    EXPECT_EQ(IntrospectionExtensions::GetTypeFromString(""), nullptr);
    ASSERT_NE(IntrospectionExtensions::GetTypeFromString("Int32"), nullptr);
    EXPECT_EQ(IntrospectionExtensions::GetTypeFromString("Int32")->kind, ValueKind::INT);
    const auto* skin = IntrospectionExtensions::GetTypeFromString("Tests.Reflection.SkinItem");
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->kind, ValueKind::ENGINE_OBJECT);
    // Kinship is checked between described types, without an instance: a skin relates to its base
    // but not to PlainItem.
    EXPECT_TRUE(skin->IsRelatedTo(ValueTypeOf<BaseItem*>()));
    EXPECT_FALSE(skin->IsRelatedTo(ValueTypeOf<PlainItem*>()));
    // Lookup takes the square-bracket form of a list name, whereas the printed form uses angle
    // brackets.
    const auto* tags = IntrospectionExtensions::GetTypeFromString("List[String]");
    ASSERT_NE(tags, nullptr);
    EXPECT_TRUE(IntrospectionExtensions::IsList(*tags));
    EXPECT_EQ(IntrospectionExtensions::GetTypeFromString("No.Such.Type"), nullptr);
    // Asked a second time on purpose: a repeated lookup of an unknown name must miss as well, with
    // no leftover from the first attempt.
    EXPECT_EQ(IntrospectionExtensions::GetTypeFromString("No.Such.Type"), nullptr);
}

TEST(TypesGetter, ScansTheRegistryAndPrintsShortNames) {
    engine::testing::Harness h;
    const auto items = TypesGetter::GetTypesThatInheritFrom<BaseItem>();
    // The base type counts as its own descendant here, hence two results and not one.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->fullName, "Tests.Reflection.BaseItem");
    EXPECT_EQ(items[1]->fullName, "Tests.Reflection.SkinItem");
    // Creates an instance of each type found. The second is a real SkinItem carrying the default
    // price of 5, seen through a pointer to the base.
    const auto made = TypesGetter::GetClassesThatInheritFrom<BaseItem>();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_NE(dynamic_cast<SkinItem*>(made[1].get()), nullptr);
    EXPECT_EQ(made[1]->price, 5);

    const auto pools = TypesGetter::GetTypesThatImplementsGenericClass("Tests.Reflection.Pool");
    // The registered Pool<Int32> is not listed itself; the search returns just the class derived
    // from it. This differs from the search by base type above.
    ASSERT_EQ(pools.size(), 1u);
    EXPECT_EQ(pools[0]->fullName, "Tests.Reflection.BallPool");
    EXPECT_TRUE(TypesGetter::IsSubclassOfRawGeneric(*pools[0], "Tests.Reflection.Pool<T>"));
    EXPECT_FALSE(TypesGetter::IsSubclassOfRawGeneric(*engine::reflect::Of<PlainItem>(), "Tests.Reflection.Pool<T>"));
    EXPECT_TRUE(TypesGetter::GetAllTypesImplementingOpenGenericInterface("Tests.Reflection.Pool").empty());

    EXPECT_EQ(TypesGetter::GetSimpleName(*engine::reflect::Of<SkinItem>()), "SkinItem");
    // With false, the namespace and the enclosing type both go, leaving C. With true, the
    // enclosing type stays, as B+C, and the rule also applies inside the list's brackets. The
    // pointer in the vector's element type leaves no trace in the name.
    EXPECT_EQ(TypesGetter::GetSimpleName("A.B+C", false), "C");
    EXPECT_EQ(TypesGetter::GetSimpleName("List[A.B+C]", true), "List<B+C>");
    EXPECT_EQ(TypesGetter::GetSimpleName(ValueTypeOf<std::vector<SkinItem*>>()), "List<SkinItem>");
    EXPECT_EQ(TypesGetter::GetSimpleName(ValueTypeOf<int32_t>()), "Int32");
}

}  // namespace
