/*
 * Keeps a list of the live events, joined on construction and left on destruction, so one static
 * reset can clear them all.
 */
#include "game/basics/GameEvent.h"

#include <algorithm>

#include "engine/core/Statics.h"

namespace {
std::vector<GameEventBase*>& Registry() {
    // Created on first use, because static events in other files may register before this file's
    // statics exist.
    static std::vector<GameEventBase*> events;
    return events;
}
const engine::StaticReset reset([] { GameEventBase::ClearAll(); });
}  // namespace

GameEventBase::GameEventBase() { Registry().push_back(this); }

GameEventBase::~GameEventBase() { std::erase(Registry(), this); }

void GameEventBase::ClearAll() {
    for (GameEventBase* event : Registry()) event->Clear();
}

void GameEventSubscriptions::Clear() {
    for (auto& [event, handle] : entries_) event->Unsubscribe(handle);
    entries_.clear();
}
