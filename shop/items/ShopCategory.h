#pragma once
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {
class RectTransform;
class SceneObject;
class Sprite;
}  // namespace engine

namespace Velkor::ZUL::Shop {

class CategoryScrollViewManager;
class ShopItem;
class ShopPageUIRefs;

// One page of a category; its view and cells holder are filled by the controller's build.
struct ShopPage {
    ShopPage() = default;
    ShopPage(std::string name_, int index_, engine::Ref<ShopPageUIRefs> template__);

    std::string name;
    engine::Ref<ShopPageUIRefs> template_;
    // Position in the category, counted from 0, set by every build.
    int index = 0;
    engine::Ref<engine::RectTransform> cellsHolder;
    engine::Ref<ShopPageUIRefs> pageObject;

    template <class D>
    static void Describe(D& d) {
        d.Field("name", &ShopPage::name);
        d.Field("template", &ShopPage::template_);
        d.Field("index", &ShopPage::index);
    }
};

struct ShopCategory {
    static inline const std::string MAIN_CATEGORY_NAME = "Main";
    static inline const std::string MAIN_CATEGORY_KEY = "main";

    ShopCategory() = default;
    ShopCategory(std::string name_, engine::Ref<CategoryScrollViewManager> template__);

    std::string name;
    std::string saveKey;
    engine::Ref<CategoryScrollViewManager> template_;
    engine::Ref<CategoryScrollViewManager> instance;
    std::vector<ShopPage> pages;
    engine::Ref<engine::Sprite> toggleButtonSprite;

    // The category's own template, else the controller's default one (then kept).
    CategoryScrollViewManager* Template();
    ShopItem* GetSelectedItem() const;
    void Show();
    std::string ToString() const { return name; }
    // "Main" keeps its historic key "main"; other names are lower-cased with blanks as "_".
    static std::string SaveKeyFor(const std::string& name);

    template <class D>
    static void Describe(D& d) {
        d.Field("name", &ShopCategory::name);
        d.Field("saveKey", &ShopCategory::saveKey);
        d.Field("template", &ShopCategory::template_);
        d.Field("pages", &ShopCategory::pages);
        d.Field("toggleButtonSprite", &ShopCategory::toggleButtonSprite);
    }
};

}  // namespace Velkor::ZUL::Shop
