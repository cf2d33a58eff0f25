// Fog objects and their copies.
#include "engine/render/fog.h"

RMemPool& RFog::pool() {
    static RMemPool instance;
    return instance;
}

RFog::~RFog() = default;

RRef<RFog> RFog::clone() const {
    return RRef<RFog>(new RFog(*this));
}
