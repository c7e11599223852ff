/*
 * Keeps a list of named debug controls and the ImGui context that shows them, both in one shared
 * State. Controls are stored through Put and can be driven by name, which runs the same callbacks
 * as the window's widgets. BuildFrame lays the list out as one window and returns its draw data,
 * but only while the panel is open.
 */
#include "engine/ui/DebugPanel.h"

#include <imgui.h>

#include <algorithm>

#include "engine/core/Statics.h"

namespace engine {

namespace {
struct State {
    std::vector<DebugPanel::Entry> entries;
    bool open = false;
    ImGuiContext* context = nullptr;
};
// Built on the first call, so static initialisers elsewhere can register controls whatever order
// they run in.
State& S() {
    static State s;
    return s;
}
void DropContext() {
    if (S().context) ImGui::DestroyContext(S().context);
    S().context = nullptr;
}
StaticReset reset([] {
    // The context goes first: assigning a fresh State only overwrites the raw pointer and would
    // leak what it points to.
    DropContext();
    S() = State{};
});

void Put(DebugPanel::Entry e) {
    auto& list = S().entries;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& x) { return x.name == e.name; });
    // Replacing in place keeps the control's row in the window; only a new name goes to the end.
    if (it != list.end()) *it = std::move(e);
    else list.push_back(std::move(e));
}

void DrawEntry(const DebugPanel::Entry& e) {
    switch (e.kind) {
        case DebugPanel::Kind::Int: {
            int v = e.getInt ? e.getInt() : 0;
            // The value is read from the getter on every frame, and the setter runs only on a
            // frame where the widget reports an edit. Without a getter the row shows 0.
            if (ImGui::InputInt(e.name.c_str(), &v) && e.setInt) e.setInt(v);
            break;
        }
        case DebugPanel::Kind::Bool: {
            bool v = e.getBool ? e.getBool() : false;
            if (ImGui::Checkbox(e.name.c_str(), &v) && e.setBool) e.setBool(v);
            break;
        }
        case DebugPanel::Kind::Action:
            if (ImGui::Button(e.name.c_str()) && e.action) e.action();
            break;
    }
}
}  // namespace

void DebugPanel::AddInt(const std::string& name, std::function<int()> getter, std::function<void(int)> setter) {
    Put({name, Kind::Int, std::move(getter), std::move(setter), {}, {}, {}});
}
void DebugPanel::AddBool(const std::string& name, std::function<bool()> getter, std::function<void(bool)> setter) {
    Put({name, Kind::Bool, {}, {}, std::move(getter), std::move(setter), {}});
}
void DebugPanel::AddAction(const std::string& name, std::function<void()> action) {
    Put({name, Kind::Action, {}, {}, {}, {}, std::move(action)});
}
void DebugPanel::Remove(const std::string& name) {
    std::erase_if(S().entries, [&](auto& e) { return e.name == name; });
}
void DebugPanel::Clear() { S().entries.clear(); }
const std::vector<DebugPanel::Entry>& DebugPanel::Entries() { return S().entries; }

const DebugPanel::Entry* DebugPanel::Find(const std::string& name) {
    for (auto& e : S().entries)
        if (e.name == name) return &e;
    return nullptr;
}

bool DebugPanel::Invoke(const std::string& action) {
    const Entry* e = Find(action);
    // An entry with an empty callback gives false as well, just like an unknown name or another
    // kind.
    if (!e || e->kind != Kind::Action || !e->action) return false;
    auto fn = e->action;  // the action may replace its own entry
    fn();
    return true;
}
bool DebugPanel::SetInt(const std::string& name, int value) {
    const Entry* e = Find(name);
    if (!e || e->kind != Kind::Int || !e->setInt) return false;
    auto fn = e->setInt;
    fn(value);
    return true;
}
bool DebugPanel::SetBool(const std::string& name, bool value) {
    const Entry* e = Find(name);
    if (!e || e->kind != Kind::Bool || !e->setBool) return false;
    auto fn = e->setBool;
    fn(value);
    return true;
}

void DebugPanel::Open() { S().open = true; }
void DebugPanel::Close() { S().open = false; }
bool DebugPanel::IsOpen() { return S().open; }

ImGuiContext* DebugPanel::Context() {
    if (!S().context) {
        S().context = ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;  // nothing written next to the game
    }
    // ImGui works on one global current context, so it is set on each call in case other code
    // switched it.
    ImGui::SetCurrentContext(S().context);
    return S().context;
}

ImDrawData* DebugPanel::BuildFrame(int width, int height, float deltaSeconds, float pointerX, float pointerY, bool pointerDown) {
    if (!S().open) return nullptr;
    Context();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    // ImGui expects a positive time step, so zero or less becomes a 60th of a second.
    io.DeltaTime = deltaSeconds > 0 ? deltaSeconds : 1.f / 60.f;
    // ImGui counts y from the top: at height 720 a pointer y of 700 becomes 20.
    io.MousePos = ImVec2(pointerX, static_cast<float>(height) - pointerY);
    io.MouseDown[0] = pointerDown;
    // NewFrame needs a built font atlas. Asking for the pixels builds it; the pixels themselves
    // are not used here.
    if (!io.Fonts->IsBuilt()) {
        unsigned char* pixels;
        int w, h;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
    ImGui::NewFrame();
    ImGui::Begin("Debug");
    // Entries are copied: a control may add or remove entries while the window is built.
    auto entries = S().entries;
    for (const Entry& e : entries) DrawEntry(e);
    ImGui::End();
    ImGui::Render();
    // The draw data is owned by the ImGui context and holds until its next NewFrame.
    return ImGui::GetDrawData();
}

}  // namespace engine
