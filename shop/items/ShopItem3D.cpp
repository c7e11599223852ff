/*
 * Registers the model item for reflection and defines how its camera settings and its table of
 * previews are read and written. Those two fields need their own functions: the settings sit
 * behind a shared pointer, and the table is stored as an object keyed by status name. Reading goes
 * from ReadRenderers through ReadRenderItem to ReadMember and ReadCamera, and an error gains the
 * enclosing field name at each level on its way out.
 */
#include "shop/items/ShopItem3D.h"

#include <nlohmann/json.hpp>

#include "engine/assets/Template.h"
#include "engine/reflect/Reflect.h"
#include "framework/reflection/FieldTypes.h"

namespace Velkor::ZUL::Shop {

namespace {
namespace R = engine::reflect;
using Velkor::Tools::UI::CameraSettings;

// Settings read from data go through the settings' own after-loading step, so data written
// before the initialised flag existed takes the defaults, as everywhere else.
std::shared_ptr<CameraSettings> ReadCamera(const R::Json& j, R::LoadContext& ctx) {
    // Null data still yields a settings object. Each read makes a new one, so holders of the
    // previous pointer keep the old values.
    if (j.is_null()) return std::make_shared<CameraSettings>();
    auto settings = std::make_shared<CameraSettings>();
    R::Codec<CameraSettings>::Read(j, *settings, ctx);
    return settings;
}

void WriteCamera(const std::shared_ptr<CameraSettings>& settings, R::Json& out, R::SaveContext& ctx) {
    // Null settings leave out untouched. In a preview record that entry is then null, which
    // ReadCamera turns into default settings on loading.
    if (!settings) return;
    // Runs before the write so that whatever it changes in the settings reaches the data.
    settings->OnBeforeSerialize();
    R::Codec<CameraSettings>::Write(*settings, out, ctx);
}

// Indexed by the numeric status and cast back in StatusNamed, so the order must match the enum's
// values 0 to 2.
const char* const StatusNames[] = {"Locked", "Unlocked", "Selected"};

ShopItemStatus StatusNamed(const std::string& name) {
    for (int i = 0; i < 3; ++i)
        if (name == StatusNames[i]) return ShopItemStatus(i);
    throw R::DataError("/" + name, "a status (Locked, Unlocked or Selected)");
}

template <class M>
void ReadMember(const R::Json& record, const char* name, M& into, R::LoadContext& ctx) {
    // An absent key leaves the member at its default.
    if (auto it = record.find(name); it != record.end()) {
        try {
            R::ReadValue(*it, into, ctx);
        } catch (R::DataError& e) {
            R::Prefix(e, name);
            throw;
        }
    }
}

// The table keeps what an editor sets of each preview: its id, model, container and framing,
// keyed by status name. What the renderer fills in at run time is not data.
ShopSpecificRenderItem ReadRenderItem(ShopItemStatus status, const R::Json& record, R::LoadContext& ctx) {
    if (!record.is_object()) R::Fail("an object");
    ShopSpecificRenderItem item;
    // The status comes from the table key; the record itself does not carry it.
    item.status = status;
    ReadMember(record, "id", item.id, ctx);
    ReadMember(record, "object3DTemplate", item.object3DTemplate, ctx);
    ReadMember(record, "containerTemplate", item.containerTemplate, ctx);
    if (auto it = record.find("cameraSettings"); it != record.end()) {
        try {
            item.cameraSettings = ReadCamera(*it, ctx);
        } catch (R::DataError& e) {
            R::Prefix(e, "cameraSettings");
            throw;
        }
    }
    return item;
}

void ReadRenderers(engine::Object& o, const R::Json& j, R::LoadContext& ctx) {
    auto& table = static_cast<ShopItem3D&>(o).renderers;
    // Loading replaces the table instead of merging into it, and null data leaves it empty. If an
    // entry fails, those read before it remain.
    table.clear();
    if (j.is_null()) return;
    if (!j.is_object()) R::Fail("an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        // Kept outside the try because this error already carries the key, which the handler below
        // would add a second time.
        const ShopItemStatus status = StatusNamed(it.key());
        try {
            table.insert_or_assign(status, ReadRenderItem(status, it.value(), ctx));
        } catch (R::DataError& e) {
            R::Prefix(e, it.key());
            throw;
        }
    }
}

void WriteRenderers(const engine::Object& o, R::Json& out, R::SaveContext& ctx) {
    // Set first so that an empty table is written as an empty object, not as null.
    out = R::Json::object();
    for (const auto& [status, item] : static_cast<const ShopItem3D&>(o).renderers) {
        R::Json& record = out[StatusNames[int(status)]];
        record["id"] = item.id;
        R::WriteInto(item.object3DTemplate, record["object3DTemplate"], ctx);
        R::WriteInto(item.containerTemplate, record["containerTemplate"], ctx);
        WriteCamera(item.cameraSettings, record["cameraSettings"], ctx);
    }
}

auto Registration() {
    auto r = Velkor::Tools::ReflectedType<ShopItem3D, GenericShopItem>("Velkor.ZUL.Shop.ShopItem3D");
    r.Field("template", &ShopItem3D::template_)
        .Field("useLockedTemplate", &ShopItem3D::useLockedTemplate)
        .Field("lockedTemplate", &ShopItem3D::lockedTemplate)
        .Field("useSelectedTemplate", &ShopItem3D::useSelectedTemplate)
        .Field("selectedTemplate", &ShopItem3D::selectedTemplate)
        .Field("overrideGlobalCameraSettings", &ShopItem3D::overrideGlobalCameraSettings);
    // The chain of Field calls is split here so that the fields are registered in the order the
    // class declares them.
    auto& info = R::Mutable(typeid(ShopItem3D));
    R::AddField(
        info, "cameraSettings",
        [](engine::Object& o, const R::Json& j, R::LoadContext& ctx) {
            static_cast<ShopItem3D&>(o).cameraSettings = ReadCamera(j, ctx);
        },
        [](const engine::Object& o, R::Json& out, R::SaveContext& ctx) {
            WriteCamera(static_cast<const ShopItem3D&>(o).cameraSettings, out, ctx);
        });
    r.Field("overrideGlobal3DItemContainers", &ShopItem3D::overrideGlobal3DItemContainers)
        .Field("selected3DItemContainer", &ShopItem3D::selected3DItemContainer)
        .Field("unlocked3DItemContainer", &ShopItem3D::unlocked3DItemContainer)
        .Field("locked3DItemContainer", &ShopItem3D::locked3DItemContainer);
    R::AddField(info, "renderers", ReadRenderers, WriteRenderers);
    return r;
}
const auto reg = Registration();
}  // namespace

ShopItem3D::ShopItem3D(std::string id_, std::string name, engine::Ref<engine::Template> model, engine::Vector3 offset)
    : template_(std::move(model)) {
    id = std::move(id_);
    itemName = std::move(name);
    // The member initialiser has already created a settings object for this item alone, so the
    // offset affects no other item.
    cameraSettings->offset = offset;
}

}  // namespace Velkor::ZUL::Shop
