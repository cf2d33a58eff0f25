// The camera presets with which the world cameras are set up: at creation, and later by the
// mode scenes, the story and preview modes and the battle camera, which also reads the mode a
// preset selects for it.
#pragma once

#include <cstdint>
#include <span>

#include "engine/core/object.h"

class RCameraNode;
class RWorldNode;

struct CameraPreset {
    std::int32_t battleCameraMode; // copied by the battle camera when it selects the preset
    float fieldOfView;             // degrees
    float nearDistance;
    float farDistance;
    float distance; // the camera's position on the world's z axis
    float depthOffset;
    float depthScale; // applied clamped to 0..1
};

constexpr int CAMERA_PRESET_COUNT = 5;
// Field-of-view limits of a preset, radians.
constexpr float PRESET_MIN_FIELD_OF_VIEW = 0.0001f;
constexpr float PRESET_MAX_FIELD_OF_VIEW = 3.1415927f;

// Preset 0..4; null outside.
const CameraPreset* cameraPreset(int index);

// Sets the camera to the preset for the viewport: behaviours and target node dropped, looking
// from (0, 0, distance) at the world's origin with up (0, 1, 0), unscaled and unrotated, the
// viewport's layout size and aspect (taken only when the size changed), the preset's clip
// distances, field of view (clamped to the limits) and depth table, zoom 1; then the camera is
// the world's child and its camera. False, with nothing changed, for a null camera or a
// preset outside 0..4.
bool applyCameraPreset(int viewportIndex, RWorldNode& world, const RRef<RCameraNode>& camera,
                       int presetIndex);
// The same with a preset record of the caller's.
bool applyCameraPreset(int viewportIndex, RWorldNode& world, const RRef<RCameraNode>& camera,
                       const CameraPreset& preset);

// The 2D screens the application makes, in the order it makes them: the screen's index in
// FrameDrawPasses, its id (the render group it shows), capacity (objects drawn) and name.
struct SceneScreenRow {
    int index;
    std::uint16_t screenId;
    std::uint16_t capacity;
    const char16_t* name;
};
std::span<const SceneScreenRow> sceneScreenRows();

// The picture glyphs of a font: cell k of row 0 of the UI anime sheet stands for code k of the
// codes. Font 0 takes UI anime 1 (the input log's button and direction pictures), font 4 UI
// anime 2 (the button and direction icons of the command texts); other fonts have none (an
// empty span and sheet -1).
std::span<const char16_t> fontPictureCodes(std::int32_t fontId);
std::int32_t fontPictureSheet(std::int32_t fontId);
