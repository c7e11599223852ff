/*
 * Ties categories to the running controller, which handles selection and display; without a
 * controller these calls return null or do nothing.
 */
#include "shop/items/ShopCategory.h"

#include <algorithm>
#include <cctype>

#include "shop/controller/ShopController.h"
#include "shop/views/CategoryScrollViewManager.h"
#include "shop/views/ShopPageUIRefs.h"

namespace Velkor::ZUL::Shop {

ShopPage::ShopPage(std::string name_, int index_, engine::Ref<ShopPageUIRefs> template__)
    : name(std::move(name_)), template_(std::move(template__)), index(index_) {}

// The key is built from the member name because name_ has already been moved from, so name must
// stay declared before saveKey.
ShopCategory::ShopCategory(std::string name_, engine::Ref<CategoryScrollViewManager> template__)
    : name(std::move(name_)), saveKey(SaveKeyFor(name)), template_(std::move(template__)) {}

std::string ShopCategory::SaveKeyFor(const std::string& name) {
    if (name == MAIN_CATEGORY_NAME) return MAIN_CATEGORY_KEY;
    std::string key = name;
    // "Red Hats" becomes "red_hats". Taking an unsigned char keeps std::tolower defined for bytes
    // above 127.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) {
        return c == ' ' ? '_' : char(std::tolower(c));
    });
    return key;
}

CategoryScrollViewManager* ShopCategory::Template() {
    // With no controller the result is null and nothing is kept, so the next call tries again.
    if (!template_)
        if (auto* controller = ShopController::Instance()) template_ = controller->defaultCategoryTemplate;
    return template_.Get();
}

ShopItem* ShopCategory::GetSelectedItem() const {
    auto* controller = ShopController::Instance();
    return controller ? controller->GetSelectedItem(this) : nullptr;
}

void ShopCategory::Show() {
    if (auto* controller = ShopController::Instance()) controller->ShowCategory(this);
}

}  // namespace Velkor::ZUL::Shop
