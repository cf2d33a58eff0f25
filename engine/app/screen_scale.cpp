#include "engine/app/screen_scale.h"

#include <algorithm>

#include "engine/app/app_base.h"

ScreenScale computeScreenScale(bool fixed, std::int32_t windowWidth, std::int32_t windowHeight,
                               std::int32_t baseWidth, std::int32_t baseHeight, bool keepAspect,
                               bool centre, bool fit) {
    ScreenScale map;
    RAppBase* app = RAppBase::instance();
    if (!app || !app->isInitialised() || baseWidth <= 0 || baseHeight <= 0)
        return map;
    const float bw = static_cast<float>(baseWidth);
    const float bh = static_cast<float>(baseHeight);
    const float rx = static_cast<float>(windowWidth) / bw;
    const float ry = static_cast<float>(windowHeight) / bh;
    if (fixed) {
        map.xScale = map.yScale = 1.0f;
    } else if (keepAspect) {
        map.xScale = map.yScale = fit ? std::min(rx, ry) : std::max(rx, ry);
    } else {
        map.xScale = rx;
        map.yScale = ry;
    }
    // (r - s) x base x 0.5, taken as (window - s x base) x 0.5: the same value without the
    // rounding of the ratio, so 1920 x 1200 over 1280 x 720 centres at exactly 60.
    if (centre) {
        map.xOffset = (static_cast<float>(windowWidth) - map.xScale * bw) * 0.5f;
        map.yOffset = (static_cast<float>(windowHeight) - map.yScale * bh) * 0.5f;
    }
    return map;
}
