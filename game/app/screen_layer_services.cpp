/*
 * Connects the UI layers and the movie player to the running application by registering plain
 * function pointers with them. The error-box and data callbacks look the application up each time
 * they are called and hold no pointer to it, so a call made while there is no application takes a
 * fallback.
 */
#include "game/app/screen_layer_services.h"

#include <string>

#include "engine/app/app_base.h"
#include "engine/core/platform_state.h"
#include "engine/media/movie_playback.h"
#include "game/app/game_app.h"
#include "game/battle/scene_anime_behavior.h"
#include "game/ui/anime_data.h"
#include "game/ui/image_layer.h"
#include "game/ui/movie_texture_behaviors.h"
#include "game/ui/scene_node_anime.h"
#include "game/ui/ss_layer.h"

namespace {

constexpr std::uint16_t MOVIE_RENDER_GROUP = 2;
constexpr std::int32_t MOVIE_PRIORITY = 1;

// Without an application (a tool, a test without one) the platform's box shows it.
void applicationErrorBox(const std::u16string& caption, const std::u16string& text) {
    if (RAppBase* app = RAppBase::instance())
        app->showErrorBox(caption, text);
    else
        showMessageBox(caption, text);
}

// The part-animation layers' table entries come from the running application's cache.
RRef<RMemBlock> applicationSsData(std::int32_t tableIndex) {
    // Null without an application, so a caller must be ready to get no data.
    GameApp* app = GameApp::instance();
    return app ? app->ssDataFile(tableIndex) : nullptr;
}

} // namespace

RRef<RObject> createFullScreenMovieLayer(float scaleX, float scaleY) {
    RRef<LImageLayer> layer(new LImageLayer(MOVIE_RENDER_GROUP, MOVIE_PRIORITY));
    if (!layer)
        return nullptr;
    layer->setScale(scaleX, scaleY);
    layer->setVisible(true);
    // The returned reference keeps the layer alive once the local one ends here.
    return RRef<RObject>(layer.get());
}

void installScreenLayerServices() {
    setAnimeDataErrorBox(&applicationErrorBox);
    setSsDataSource(&applicationSsData);
    // The current hooks are copied, one field is replaced and the whole set is written back, so
    // hooks set earlier by other code keep their values.
    MoviePlaybackHooks hooks = moviePlaybackHooks();
    hooks.createFullScreenLayer = &createFullScreenMovieLayer;
    setMoviePlaybackHooks(&hooks);
    installMovieTextureBehaviors();
    setSceneNodeAnimeMaker(&makeSceneNodeAnime);
}
