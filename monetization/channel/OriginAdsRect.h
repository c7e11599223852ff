#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

// Hosts the channel's native ad ("load_msg") inside a screen element: a square-ish inner
// rectangle sized from the element's shorter side.
class OriginAdsRect : public engine::Behaviour {
public:
    engine::Ref<engine::RectTransform> realTrans;
    engine::Ref<engine::RectTransform> rectTrans;

    void Start() override;
    void Update() override;
    void OnDisable() override { HideAds(); }

    void ShowAds();
    void HideAds();
    // Fits realTrans: each run moves it down once more (the debug key T re-runs it).
    void Init();
};
