// The application's screens drawn for real into an offscreen target and read back: one logic
// step of the layers, one frame, the draw of viewport 0, then the target's pixels top row first
// as a PNG with the alpha made opaque (the render tests judge a picture by its colours).
#pragma once

#include <cstdint>
#include <vector>

class GameApp;
class RFrameBuffer;

std::vector<std::uint8_t> drawAppAndReadPng(GameApp& app, RFrameBuffer& target, int width,
                                            int height);
