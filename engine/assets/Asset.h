#pragma once
#include <string>

#include "engine/core/Object.h"

namespace engine {

// Base of everything loaded by path: settings assets (reflected fields read from JSON),
// templates, text, and the media types other modules add (textures, clips, materials...).
class Asset : public Object {
public:
    // The path it was loaded from, relative to the assets root, without extension.
    const std::string& Path() const { return path_; }
    void SetPath(std::string path) { path_ = std::move(path); }
    // Settings assets can be edited at run time; saving them is a no-op on this platform.
    virtual void Save() {}

private:
    std::string path_;
};

// A plain text file (.txt, .xml, .csv, .json read as text).
class TextAsset : public Asset {
public:
    std::string text;
};

}  // namespace engine
