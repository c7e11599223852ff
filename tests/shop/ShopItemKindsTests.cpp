/*
 * Checks the shop item kinds as data: their defaults, their reading from and writing to JSON, and
 * their conversion into one another. Two minimal concrete kinds stand on the abstract animated and
 * model kinds and are registered by name, which lets JSON create them. Templates are added to
 * Resources under a path first, so that asset references in the JSON resolve to objects the tests
 * can compare by address. Failures are checked as closely as successes, down to the location or
 * type names in the message.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "ShopFixture.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "shop/items/ShopItem2DAnimated.h"
#include "shop/items/ShopItem3DAnimated.h"

namespace shop_test {
namespace {

using Status = Shop::ShopItemStatus;

// The kinds are abstract; a game derives its own. These are the smallest such kinds.
class PictureSkin : public Shop::ShopItem2DAnimated {
public:
    using ShopItem2DAnimated::ShopItem2DAnimated;
    // Stubs for what the base leaves open; with them the class can be instantiated, and no test
    // here depends on what they return.
    bool Select() override { return false; }
    void ClickedLocked() override {}
};
class ModelSkin : public Shop::ShopItem3DAnimated {
public:
    using ShopItem3DAnimated::ShopItem3DAnimated;
    bool Select() override { return false; }
    void ClickedLocked() override {}
};
// Registration runs during static initialisation, before any test body, so the names are known by
// the time JSON is parsed. The second template argument records the base, which links the kind to
// the inherited fields.
const auto regPicture = engine::reflect::Register<PictureSkin, Shop::ShopItem2DAnimated>("shop_test.PictureSkin");
const auto regModel = engine::reflect::Register<ModelSkin, Shop::ShopItem3DAnimated>("shop_test.ModelSkin");

// Stores a template with a single object under the given path and hands its ownership to
// Resources. The returned reference is the one that {"asset": path} in JSON is expected to resolve
// to, so tests call this before parsing.
engine::Template& AddTemplate(const std::string& path) {
    auto t = std::make_unique<engine::Template>();
    t->data = nlohmann::json::parse(R"({"objects": [{"id": 1, "name": "model"}]})");
    return static_cast<engine::Template&>(engine::Resources::Add(path, std::move(t)));
}

TEST(ShopItemKinds, TheAnimatedAndModelKindsStartWithTheirDefaultsAndConstructorArguments) {
    engine::testing::Harness h;
    engine::Sprite picture;
    auto& cube = AddTemplate("Test/Cube");
    PictureSkin flat("flat", "Flat", &picture);
    // Only the offset of the camera is passed here; the field of view of 45 checked below is a
    // default.
    ModelSkin model("cube", "Cube", &picture, &cube, {0.f, 1.f, -3.f});
    // The two skins are different classes, so both are cast to the animation base they share
    // before one loop can check them.
    for (const Shop::ShopItemAnimation* animation : {static_cast<Shop::ShopItemAnimation*>(&flat),
                                                     static_cast<Shop::ShopItemAnimation*>(&model)}) {
        EXPECT_FALSE(animation->overrideGlobalTriggers);
        EXPECT_EQ(animation->selectedUnlockedTrigger, "Unlocked");
        EXPECT_EQ(animation->selectedLockedTrigger, "Locked");
        EXPECT_EQ(animation->cellUnlockedTrigger, "Unlocked");
        EXPECT_EQ(animation->cellUnlockingTrigger, "Unlocking");
        EXPECT_EQ(animation->cellLockedTrigger, "Locked");
    }
    EXPECT_EQ(flat.id, "flat");
    EXPECT_EQ(flat.itemName, "Flat");
    EXPECT_EQ(flat.previewImage.Get(), &picture);
    // The animated kinds add their own fields without resetting what the generic item sets.
    EXPECT_EQ(flat.nbRewarded, 2);  // the base's own defaults stay
    EXPECT_EQ(flat.categoryName, "Main");

    EXPECT_EQ(model.id, "cube");
    EXPECT_EQ(model.previewImage.Get(), &picture);
    EXPECT_EQ(model.template_.Get(), &cube);
    ASSERT_TRUE(model.cameraSettings);
    EXPECT_EQ(model.cameraSettings->offset, engine::Vector3(0.f, 1.f, -3.f));
    EXPECT_EQ(model.cameraSettings->fieldOfView, 45.f);
    EXPECT_TRUE(model.animate3DObject);
    EXPECT_EQ(model.object3DUnlockedTrigger, "Unlocked");
    EXPECT_EQ(model.object3DUnlockingTrigger, "Unlocking");
    EXPECT_EQ(model.object3DLockedTrigger, "Locked");
    EXPECT_TRUE(model.renderers.empty());
    // Each item has a framing of its own, so one item's change never moves another's camera.
    EXPECT_NE(ModelSkin().cameraSettings, ModelSkin().cameraSettings);

    // Data and tooling know the kinds by name, as kinds to derive from, not to make.
    struct Kind {
        const char* name;
        const engine::reflect::TypeInfo* base;
    } kinds[] = {{"Velkor.ZUL.Shop.ShopItem2DAnimated", engine::reflect::Of<Shop::ShopItem2D>()},
                 {"Velkor.ZUL.Shop.ShopItem3D", engine::reflect::Of<Shop::GenericShopItem>()},
                 {"Velkor.ZUL.Shop.ShopItem3DAnimated", engine::reflect::Of<Shop::ShopItem3D>()}};
    // The loop looks each kind up by its registered name and compares base records by address, so
    // a kind registered under the wrong parent fails even if its name is right.
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const auto* type = engine::reflect::Find(kind.name);
        // Stops the test before the pointer is used below.
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->Base(), kind.base);
        EXPECT_FALSE(type->IsConcrete());
        EXPECT_TRUE(type->isAsset);
    }
}

// Most values differ from the defaults, so a field that was skipped on reading shows up: the field
// of view is 30, not 45. Others are left out on purpose, such as selectedTemplate and
// cellLockedTrigger, to show that they keep their defaults. Both camera blocks carry
// "initialized": true, without which their offsets would be replaced on loading.
const char* const ModelSkinData = R"({"type": "shop_test.ModelSkin", "fields": {
    "id": "cube", "itemName": "Cube", "pageIndex": 1, "type": 1,
    "template": {"asset": "Test/Cube"},
    "useLockedTemplate": true, "lockedTemplate": {"asset": "Test/Crate"},
    "cameraSettings": {"initialized": true, "offset": [0, 1, -3], "fieldOfView": 30, "projectionType": 1},
    "overrideGlobal3DItemContainers": true, "locked3DItemContainer": {"asset": "Test/Pedestal"},
    "renderers": {"Selected": {"id": "cube_selected", "object3DTemplate": {"asset": "Test/Cube"},
                               "containerTemplate": {"asset": "Test/Pedestal"},
                               "cameraSettings": {"initialized": true, "offset": [0, 0, -2]}}},
    "overrideGlobalTriggers": true, "cellUnlockingTrigger": "Open",
    "animate3DObject": false, "object3DLockedTrigger": "Shut"}})";

// The same checks run twice, on the item read from the text above and on one read from its own
// written form, so a field that is read but not written correctly fails in the second pass.
TEST(ShopItemKinds, DataNamesEveryFieldOfAModelKindFromTheBaseDownAndReadsBackWhatItWrote) {
    engine::testing::Harness h;
    auto& cube = AddTemplate("Test/Cube");
    auto& crate = AddTemplate("Test/Crate");
    auto& pedestal = AddTemplate("Test/Pedestal");
    auto asset = engine::Resources::ParseJson(ModelSkinData, "ModelSkin.json");
    auto* read = dynamic_cast<ModelSkin*>(asset.get());
    ASSERT_NE(read, nullptr);

    // An ASSERT inside this lambda leaves only the lambda, not the test, so the second pass still
    // runs after a failure in the first.
    auto check = [&](const ModelSkin& item) {
        EXPECT_EQ(item.id, "cube");
        EXPECT_EQ(item.pageIndex, 1);
        // Enums are stored as numbers here: 1 reads as Rewarded, and projectionType 1 as
        // Orthographic.
        EXPECT_EQ(item.type, Shop::ShopItemType::Rewarded);
        EXPECT_EQ(item.template_.Get(), &cube);
        EXPECT_TRUE(item.useLockedTemplate);
        EXPECT_EQ(item.lockedTemplate.Get(), &crate);
        // Absent from the data, so the reference stays empty.
        EXPECT_FALSE(item.selectedTemplate);
        ASSERT_TRUE(item.cameraSettings);
        EXPECT_EQ(item.cameraSettings->offset, engine::Vector3(0.f, 1.f, -3.f));
        EXPECT_EQ(item.cameraSettings->fieldOfView, 30.f);
        EXPECT_EQ(item.cameraSettings->projectionType, Velkor::Tools::UI::CameraProjectionType::Orthographic);
        // The camera block does not name this field; a block that is only partly given is
        // completed from the defaults.
        EXPECT_EQ(item.cameraSettings->farClipPlane, 100.f);
        EXPECT_EQ(item.locked3DItemContainer.Get(), &pedestal);
        ASSERT_EQ(item.renderers.size(), 1u);
        const auto& preview = item.renderers.at(Status::Selected);
        // The data gives no status inside the entry; it comes from the key "Selected", so key and
        // value agree after loading.
        EXPECT_EQ(preview.status, Status::Selected);
        EXPECT_EQ(preview.id, "cube_selected");
        EXPECT_EQ(preview.object3DTemplate.Get(), &cube);
        EXPECT_EQ(preview.containerTemplate.Get(), &pedestal);
        ASSERT_TRUE(preview.cameraSettings);
        EXPECT_EQ(preview.cameraSettings->offset, engine::Vector3(0.f, 0.f, -2.f));
        EXPECT_TRUE(item.overrideGlobalTriggers);
        EXPECT_EQ(item.cellUnlockingTrigger, "Open");
        EXPECT_EQ(item.cellLockedTrigger, "Locked");
        EXPECT_FALSE(item.animate3DObject);
        EXPECT_EQ(item.object3DLockedTrigger, "Shut");
        EXPECT_EQ(item.object3DUnlockingTrigger, "Unlocking");
    };
    {
        SCOPED_TRACE("read");
        check(*read);
    }

    nlohmann::json fields = nlohmann::json::object();
    // Tells the writer how to express a reference: an asset becomes its path, for example
    // {"asset": "Test/Cube"}. A null pointer or an object that is not an asset fails the cast and
    // becomes JSON null, which reading has to accept for fields such as selectedTemplate.
    engine::reflect::SaveContext save{[](const engine::Object* o) {
        const auto* a = dynamic_cast<const engine::Asset*>(o);
        return a ? nlohmann::json{{"asset", a->Path()}} : nlohmann::json();
    }};
    // AllFields includes the inherited fields, so the result holds id from the generic item as
    // well as object3DLockedTrigger from the animated kind.
    for (const auto* field : engine::reflect::Of(*read)->AllFields()) fields[field->name] = field->write(*read, save);
    // Goes through text instead of passing the JSON object on, so the second reading takes the
    // same path as the first.
    auto again = engine::Resources::ParseJson(
        nlohmann::json{{"type", "shop_test.ModelSkin"}, {"fields", fields}}.dump(), "written.json");
    auto* back = dynamic_cast<ModelSkin*>(again.get());
    ASSERT_NE(back, nullptr);
    SCOPED_TRACE("written and read again");
    check(*back);
}

// Each case breaks one thing and expects an error that starts with the source name and the path to
// it: an id of 3 under Locked gives "bad.json: /fields/renderers/Locked/id". The first case is
// refused at its type, because ShopItem3D is abstract.
TEST(ShopItemKinds, BadModelDataIsRefusedWithWhereAndWhatWasExpected) {
    engine::testing::Harness h;
    AddTemplate("Test/Cube");
    struct Case {
        const char* data;
        const char* message;
    } cases[] = {
        {R"({"type": "Velkor.ZUL.Shop.ShopItem3D", "fields": {}})", "/type"},
        {R"({"type": "shop_test.ModelSkin", "fields": {"renderers": {"Hidden": {}}}})", "/fields/renderers/Hidden"},
        {R"({"type": "shop_test.ModelSkin", "fields": {"renderers": [1]}})", "/fields/renderers"},
        {R"({"type": "shop_test.ModelSkin", "fields": {"renderers": {"Locked": {"id": 3}}}})",
         "/fields/renderers/Locked/id"},
        {R"({"type": "shop_test.ModelSkin", "fields": {"cameraSettings": {"offset": "up"}}})",
         "/fields/cameraSettings/offset"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        try {
            engine::Resources::ParseJson(c.data, "bad.json");
            // Reached only if the parse did not throw; it records the failure and the remaining
            // cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const engine::AssetError& e) {
            // Looks for the prefix only, so the wording after the path may change without touching
            // this test.
            EXPECT_NE(std::string(e.what()).find(std::string("bad.json: ") + c.message), std::string::npos) << e.what();
        }
    }
    // Settings saved before the initialised flag existed take the defaults on loading.
    auto old = engine::Resources::ParseJson(
        R"({"type": "shop_test.ModelSkin", "fields": {"cameraSettings": {"offset": [0, 9, 9]}}})", "old.json");
    // The reference points into the item that old owns, so old has to outlive it.
    const auto& settings = *dynamic_cast<ModelSkin&>(*old).cameraSettings;
    EXPECT_TRUE(settings.initialized);
    // The saved offset is not merged with the defaults but dropped: 0, 9, 9 becomes 0, 0, -5.
    EXPECT_EQ(settings.offset, engine::Vector3(0.f, 0.f, -5.f));
}

// Fills a derived item with values unlike the defaults, then converts it to the plain kind, to its
// own kind and from plain back to derived.
TEST(ShopItemConversion, AnItemConvertsIntoItsOwnKindOrADerivedOneWithItsFieldsCopied) {
    engine::testing::Harness h;
    engine::Sprite picture, locked;
    auto& model = AddTemplate("Test/Cube");
    Shop::SubShopItem skin;
    skin.id = "ball_9";
    skin.itemName = "Ball 9";
    skin.previewImage = &picture;
    skin.useLockedSprite = true;
    skin.lockedSprite = &locked;
    skin.spriteColor = {0.5f, 0.25f, 1.f, 1.f};
    skin.pageIndex = 3;
    skin.type = Shop::ShopItemType::MultiRewarded;
    skin.nbRewarded = 5;
    skin.categoryName = "Rare";
    skin.ballModelTemplate = &model;

    // The exact type is compared next, since a result that was still a SubShopItem would also fit
    // a ShopItem pointer.
    auto plain = skin.ToType<Shop::ShopItem>();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(engine::reflect::Of(*plain), engine::reflect::Of<Shop::ShopItem>());
    // This form takes the target at run time and returns a base pointer, hence the cast; derived
    // keeps the ownership.
    auto derived = skin.ToType(*engine::reflect::Of<Shop::SubShopItem>());
    auto* again = dynamic_cast<Shop::SubShopItem*>(derived.get());
    ASSERT_NE(again, nullptr);
    for (const Shop::ShopItem* copy : {plain.get(), static_cast<Shop::ShopItem*>(again)}) {
        EXPECT_NE(copy, &skin);
        EXPECT_EQ(copy->id, "ball_9");
        EXPECT_EQ(copy->itemName, "Ball 9");
        // The copy is shallow for references: it shows the same sprite object, not a duplicate.
        EXPECT_EQ(copy->previewImage.Get(), &picture);
        EXPECT_TRUE(copy->useLockedSprite);
        EXPECT_EQ(copy->lockedSprite.Get(), &locked);
        EXPECT_EQ(copy->spriteColor.b, 1.f);
        EXPECT_EQ(copy->spriteColor.g, 0.25f);
        EXPECT_EQ(copy->pageIndex, 3);
        EXPECT_EQ(copy->type, Shop::ShopItemType::MultiRewarded);
        EXPECT_EQ(copy->nbRewarded, 5);
        EXPECT_EQ(copy->categoryName, "Rare");
    }
    EXPECT_EQ(again->ballModelTemplate.Get(), &model);  // a field both kinds have
    // From a plain item into the derived kind, the field the source lacks keeps its default.
    auto upward = plain->ToType<Shop::SubShopItem>();
    EXPECT_FALSE(dynamic_cast<Shop::SubShopItem&>(*upward).ballModelTemplate);
    EXPECT_EQ(upward->id, "ball_9");

    // The text form lists every field once, as its field record reads, inside the kind's name.
    const std::string text = skin.ToString();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind("SubShopItem\n{\n", 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 2), "\n}");
    // The leading tab and closing newline make each entry match a whole line, so a longer name or
    // value cannot pass for it.
    for (const char* line : {"\tString id = ball_9\n", "\tInt32 pageIndex = 3\n", "\tBoolean useLockedSprite = True\n",
                             "\tString categoryName = Rare\n", "\tTemplate ballModelTemplate = Cube\n"}) {
        const size_t at = text.find(line);
        EXPECT_NE(at, std::string::npos) << line << " in " << text;
        // Searches again just past the first hit to catch a field listed twice, as could happen if
        // inherited fields were gathered more than once. If the first search failed, at + 1 wraps
        // to 0 and this one finds nothing either, so a missing line is reported once.
        EXPECT_EQ(text.find(line, at + 1), std::string::npos) << line << " twice in " << text;
    }
}

// Conversion is refused for a base such as GenericShopItem, for other item kinds and for Material,
// which is not a shop item at all.
TEST(ShopItemConversion, OtherKindsAndPlainValuesAreRefused) {
    engine::testing::Harness h;
    Shop::ShopItem item;
    item.id = "ball_1";
    struct Refused {
        const engine::reflect::TypeInfo* target;
        const char* name;
    } refused[] = {
        {engine::reflect::Of<Shop::ShopItem2D>(), "ShopItem2D"},
        {engine::reflect::Of<Shop::GenericShopItem>(), "GenericShopItem"},
        {engine::reflect::Of<Shop::ShopItem2DAnimated>(), "ShopItem2DAnimated"},
        {engine::reflect::Of<Shop::ShopItem3D>(), "ShopItem3D"},
        {engine::reflect::Of<Shop::ShopItem3DAnimated>(), "ShopItem3DAnimated"},
        {engine::reflect::Of<ModelSkin>(), "ModelSkin"},
        {engine::reflect::Of<engine::Material>(), "Material"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        // Guards the dereference in the call below.
        ASSERT_NE(r.target, nullptr);
        try {
            item.ToType(*r.target);
            ADD_FAILURE() << "converted";
        } catch (const Velkor::Tools::InvalidCastError& e) {
            // The whole message is compared, with both types given by their short names, without a
            // namespace.
            EXPECT_EQ(std::string(e.what()),
                      std::string("Converting type \"ShopItem\" to type \"") + r.name + "\" is not supported.");
        }
    }
    // Each call is wrapped so that one loop can check them all. The last is the ToString overload
    // taking a locale, which throws although the one without arguments returns the field listing.
    const std::function<void()> plainValues[] = {
        [&] { item.GetTypeCode(); }, [&] { item.ToBoolean(); }, [&] { item.ToChar(); },
        [&] { item.ToSByte(); },     [&] { item.ToByte(); },    [&] { item.ToInt16(); },
        [&] { item.ToUInt16(); },    [&] { item.ToInt32(); },   [&] { item.ToUInt32(); },
        [&] { item.ToInt64(); },     [&] { item.ToUInt64(); },  [&] { item.ToSingle(); },
        [&] { item.ToDouble(); },    [&] { item.ToDecimal(); }, [&] { item.ToDateTime(); },
        [&] { item.ToString(std::locale::classic()); },
    };
    for (size_t i = 0; i < std::size(plainValues); ++i) {
        // The index is the only clue to which call failed: 0 is GetTypeCode, 15 the ToString with
        // a locale.
        SCOPED_TRACE(i);
        EXPECT_THROW(plainValues[i](), Shop::NotImplementedError);
    }
    // The qualified call goes straight to the base version, which returns just the id.
    EXPECT_EQ(item.GenericShopItem::ToString(), "ball_1");  // the plain text form is untouched
}

}  // namespace
}  // namespace shop_test
