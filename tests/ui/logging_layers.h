// Layers for the layer tests. A LoggingLayer is a picture layer (one sprite, through the shared
// mapping) that records its passes, apply operations and pointer notifications into one log as
// "name.update", "name.position(1,2,3)", "name.press(1,50,60)", ..., and runs what a test hooks
// onto its update or advance.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "game/ui/picture_layer.h"

// Gives the layer tests one shared, ordered record of what happens to their layers. A LoggingLayer
// adds an event for each pass, pointer call, apply operation and its own destruction, and a test
// reads the record with take(), which also empties it, so two calls in a row split the events into
// before and after. The apply overrides run the LPictureLayer version first and log afterwards, so
// the sprite mapping still works under test. Since the record is static, events of several layers
// appear in call order and are told apart only by the name in front.
struct LayerLog {
    static inline std::vector<std::string> events;
    static void add(const std::string& event) { events.push_back(event); }
    static std::vector<std::string> take() { return std::exchange(events, {}); }
};

inline std::string formatNumber(float value) {
    if (std::isnan(value))
        return "nan";
    std::ostringstream out;
    out << value;
    return out.str();
}

class LoggingLayer : public LPictureLayer {
public:
    // texture non-null: the layer shows it on a sprite with the tag.
    LoggingLayer(std::string name, std::uint16_t renderGroup = 0, std::int32_t priority = 0,
                 RRef<RTexture> texture = nullptr, std::uint16_t tag = 0)
        : LPictureLayer(renderGroup, priority), m_name(std::move(name)) {
        // Without a texture the constructor sets no sprite.
        if (texture) {
            RRef<RSprite> sprite(new RSprite(tag));
            // The texture goes onto the sprite before the layer receives it.
            if (sprite)
                sprite->setTexture(std::move(texture));
            setPictureSprite(std::move(sprite));
        }
    }
    // Tests use this event to see the moment when the last reference to a layer goes.
    ~LoggingLayer() override { LayerLog::add(m_name + ".destroyed"); }

    const std::string& name() const { return m_name; }
    // Opens the inherited sprite to the tests for reading; the layer keeps the ownership.
    const RSprite* sprite() const { return pictureSprite().get(); }

    // Empty unless a test sets it, hence the check before the call: calling an empty std::function
    // throws. The hook runs after the layer's own event is logged, so what it causes comes later
    // in the log.
    std::function<void()> onUpdate;
    std::function<void()> onAdvance;
    // The answers that onPointerPress and onPointerRelease return; a test sets them to false for a
    // layer that lets the pointer event through.
    bool consumesPress = true;
    bool consumesRelease = true;

    void update() override {
        LayerLog::add(m_name + ".update");
        if (onUpdate)
            onUpdate();
    }
    void advance(float elapsed) override {
        LayerLog::add(m_name + ".advance(" + formatNumber(elapsed) + ")");
        if (onAdvance)
            onAdvance();
    }
    void onPointerEnter(std::int32_t x, std::int32_t y) override { log("enter", x, y); }
    void onPointerLeave(std::int32_t x, std::int32_t y) override { log("leave", x, y); }
    bool onPointerPress(bool hover, std::int32_t x, std::int32_t y) override {
        // The flag is already part of the text and ends in a comma, which tells log() that the
        // bracket is open: press with hover at (50, 60) becomes "name.press(1,50,60)".
        log("press(" + std::to_string(hover ? 1 : 0) + ",", x, y);
        return consumesPress;
    }
    bool onPointerRelease(bool inside, std::int32_t x, std::int32_t y) override {
        log("release(" + std::to_string(inside ? 1 : 0) + ",", x, y);
        return consumesRelease;
    }

protected:
    // Flags are logged as 1 or 0, so hiding gives "name.visible(0)".
    void applyVisible(bool visible) override {
        LPictureLayer::applyVisible(visible);
        LayerLog::add(m_name + ".visible(" + std::to_string(visible ? 1 : 0) + ")");
    }
    void applyDepthMode(std::int32_t mode) override {
        LPictureLayer::applyDepthMode(mode);
        LayerLog::add(m_name + ".depthMode(" + std::to_string(mode) + ")");
    }
    void applyDrawLayer(std::int32_t layer) override {
        LPictureLayer::applyDrawLayer(layer);
        LayerLog::add(m_name + ".drawLayer(" + std::to_string(layer) + ")");
    }
    void applyPriority(std::int32_t priority) override {
        LPictureLayer::applyPriority(priority);
        LayerLog::add(m_name + ".priority(" + std::to_string(priority) + ")");
    }
    void applyPosition(float x, float y, float z) override {
        LPictureLayer::applyPosition(x, y, z);
        LayerLog::add(m_name + ".position(" + list({x, y, z}) + ")");
    }
    void applyOffset(float x, float y, float z) override {
        LPictureLayer::applyOffset(x, y, z);
        LayerLog::add(m_name + ".offset(" + list({x, y, z}) + ")");
    }
    void applyScale(float x, float y) override {
        LPictureLayer::applyScale(x, y);
        LayerLog::add(m_name + ".scale(" + list({x, y}) + ")");
    }
    void applyRotation(float radians) override {
        LPictureLayer::applyRotation(radians);
        LayerLog::add(m_name + ".rotation(" + formatNumber(radians) + ")");
    }
    void applyColor(float r, float g, float b, float a) override {
        LPictureLayer::applyColor(r, g, b, a);
        LayerLog::add(m_name + ".color(" + list({r, g, b, a}) + ")");
    }
    void applyColor2(float r, float g, float b, float a) override {
        LPictureLayer::applyColor2(r, g, b, a);
        LayerLog::add(m_name + ".color2(" + list({r, g, b, a}) + ")");
    }
    void applyDrawMode(std::int32_t mode) override {
        LPictureLayer::applyDrawMode(mode);
        LayerLog::add(m_name + ".drawMode(" + std::to_string(mode) + ")");
    }

private:
    // Joins the numbers with commas and no spaces; the comma is left out while the text is still
    // empty, so {1, 2, 3} gives "1,2,3".
    static std::string list(std::initializer_list<float> values) {
        std::string out;
        for (const float v : values)
            out += (out.empty() ? "" : ",") + formatNumber(v);
        return out;
    }
    // Opens the bracket itself unless the text ends in a comma. The text must not be empty, since
    // its last character is read.
    void log(const std::string& what, std::int32_t x, std::int32_t y) {
        const bool open = what.back() == ',';
        LayerLog::add(m_name + "." + what + (open ? "" : "(") + std::to_string(x) + "," +
                      std::to_string(y) + ")");
    }

    std::string m_name;
};

// Hands the new layer straight to a counting reference; the default arguments match those of the
// constructor.
inline RRef<LoggingLayer> makeLayer(const std::string& name, std::uint16_t renderGroup = 0,
                                    std::int32_t priority = 0, RRef<RTexture> texture = nullptr,
                                    std::uint16_t tag = 0) {
    return RRef<LoggingLayer>(
        new LoggingLayer(name, renderGroup, priority, std::move(texture), tag));
}
