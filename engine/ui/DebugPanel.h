#pragma once
#include <functional>
#include <string>
#include <vector>

struct ImDrawData;
struct ImGuiContext;

namespace engine {

// Debug controls that code registers: int and bool properties, and actions. The entries
// live without any display, so headless runs (and tests) reach them by name; when the GL
// backend draws a frame it asks the panel to lay out its window with Dear ImGui.
class DebugPanel {
public:
    enum class Kind { Int, Bool, Action };
    struct Entry {
        std::string name;
        Kind kind;
        std::function<int()> getInt;
        std::function<void(int)> setInt;
        std::function<bool()> getBool;
        std::function<void(bool)> setBool;
        std::function<void()> action;
    };

    // A name added again replaces the earlier entry.
    static void AddInt(const std::string& name, std::function<int()> getter, std::function<void(int)> setter);
    static void AddBool(const std::string& name, std::function<bool()> getter, std::function<void(bool)> setter);
    static void AddAction(const std::string& name, std::function<void()> action);
    static void Remove(const std::string& name);
    static void Clear();
    static const std::vector<Entry>& Entries();
    static const Entry* Find(const std::string& name);

    // False when there is no such entry of that kind.
    static bool Invoke(const std::string& action);
    static bool SetInt(const std::string& name, int value);
    static bool SetBool(const std::string& name, bool value);

    static void Open();
    static void Close();
    static bool IsOpen();

    // Builds one ImGui frame of the panel (when open) for a screen of this size, with the
    // pointer at `pointer` (pixels, origin bottom-left); null when closed. The caller
    // draws the result with the GL backend's ImGui renderer.
    // The panel's ImGui context, made on first use and current after the call; a renderer
    // sets itself up on it before the first BuildFrame. A static reset destroys it.
    static ImGuiContext* Context();
    static ImDrawData* BuildFrame(int width, int height, float deltaSeconds, float pointerX, float pointerY, bool pointerDown);
};

}  // namespace engine
