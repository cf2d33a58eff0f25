/*
 * Connects the movie player to the layer or node that shows its picture. The installed hooks check
 * the target's type, create a behaviour and link it into the matching list; each update then hands
 * the current movie texture to the target until the player stops. The layer behaviour also
 * prepares its sprite when shader programs are on.
 */
#include "game/ui/movie_texture_behaviors.h"

#include <new>

#include "engine/media/full_screen_movie.h"
#include "engine/media/movie_playback.h"
#include "engine/media/movie_player.h"
#include "engine/render/graphics_system.h"
#include "game/ui/image_layer.h"
#include "game/ui/layer_behaviors.h"
#include "game/ui/node_behaviors.h"

namespace {

// Only an image layer shows a movie; anything else gets no behaviour.
void attachMovieToLayer(RObject& object) {
    if (auto* layer = dynamic_cast<LImageLayer*>(&object))
        linkLayerBehavior(new (std::nothrow) LLayerBehavior_movieTexture(layer));
}

void attachMovieToNode(RObject& object) {
    // A failed allocation passes null, which linkNodeBehavior ignores.
    if (auto* node = dynamic_cast<RNode*>(&object))
        linkNodeBehavior(new (std::nothrow) LNodeBehavior_movieTexture(RRef<RNode>(node)));
}

} // namespace

LLayerBehavior_movieTexture::LLayerBehavior_movieTexture(LImageLayer* layer)
    : LLayerBehavior(layer), m_layer(layer) {
    if (!m_layer || !shaderProgramsSwitchedOn())
        return;
    // The player then delivers packed Y, U and V bytes that the sprite's effect turns into
    // colour.
    if (const RRef<RSprite> sprite = m_layer->sprite()) {
        sprite->setEffectMode(MOVIE_EFFECT_MODE);
        sprite->setTextureAt(1, nullptr);
        sprite->setTextureAt(2, nullptr);
    }
}

LLayerBehavior_movieTexture::~LLayerBehavior_movieTexture() {
    // Runs however the behaviour ends, so the flag is also cleared when it is deleted before the
    // movie stops.
    setFullScreenMoviePlaying(false);
}

std::int32_t LLayerBehavior_movieTexture::update(const RRef<LLayer>&) {
    const RMoviePlayer* player = moviePlayer();
    if (!player || !player->playing)
        return 1;
    // A playing movie without a texture yet still answers 0, and the layer keeps the texture it
    // has.
    if (const RRef<RTexture> texture = getMovieTexture())
        m_layer->setTextureRef(texture);
    return 0;
}

void installMovieTextureBehaviors() {
    MoviePlaybackHooks hooks = moviePlaybackHooks();
    hooks.attachToLayer = &attachMovieToLayer;
    hooks.attachToNode = &attachMovieToNode;
    setMoviePlaybackHooks(&hooks);
}
