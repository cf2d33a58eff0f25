#include "game/battle/display_after_image.h"

// Placeholder bodies: the trail is being written.
LDisplayAfterImage::~LDisplayAfterImage() = default;
void LDisplayAfterImage::update() {}
void LDisplayAfterImage::tick() {}
void LDisplayAfterImage::bind(LDisplay&, bool) {}
void LDisplayAfterImage::empty() {}
void LDisplayAfterImage::sample(float) {}
void LDisplayAfterImage::dropImage() {}
