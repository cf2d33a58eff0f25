// The entry points of the overlays every screen may use: the two fade layers, the system
// message, the notice queue and the loading icon. Until their layers exist each records its call.
#include "game/app/game_app.h"

#include "engine/core/call_log.h"

void GameApp::createFadeLayers() {
    recordCall("GameApp::createFadeLayers");
}

void GameApp::createSystemMessageLayers() {
    recordCall("GameApp::createSystemMessageLayers");
}

void GameApp::updateFades() {
    recordCall("GameApp::updateFades");
}

void GameApp::updateNotices() {
    recordCall("GameApp::updateNotices");
}

void GameApp::clearFades() {
    recordCall("GameApp::clearFades");
}

void GameApp::releaseLoadingIcon() {
    recordCall("GameApp::releaseLoadingIcon");
}

void GameApp::clearNotices() {
    recordCall("GameApp::clearNotices");
}

void GameApp::releaseSystemMessage() {
    recordCall("GameApp::releaseSystemMessage");
}

void GameApp::releaseFadeSprites() {
    recordCall("GameApp::releaseFadeSprites");
}

void GameApp::fadeOut(std::int32_t, float, float, float, float, std::int32_t, std::int32_t) {}
void GameApp::fadeOutBlack(std::int32_t, std::int32_t) {}
void GameApp::fadeOutWhite(std::int32_t, std::int32_t) {}
void GameApp::fadeIn(std::int32_t, std::int32_t, std::int32_t) {}
bool GameApp::isFadedOut(std::int32_t, std::int32_t) const { return false; }
bool GameApp::isFading(std::int32_t, std::int32_t) const { return false; }
RRef<RSprite> GameApp::fadeSprite(std::int32_t) const { return nullptr; }
void GameApp::setCaptureEffect(RRef<RCaptureEffectFunc>, std::int32_t, std::int32_t) {}
void GameApp::currentCapture(RRef<RTexture>&, std::int32_t) {}
void GameApp::showSystemMessage(std::u16string_view) {}
void GameApp::hideSystemMessage() {}
NoticeRecord* GameApp::postNotice(std::u16string_view) { return nullptr; }
void GameApp::showNowLoading() {}
void GameApp::showSaveIcon() {}
void GameApp::showAutoSaveIcon() {}
void GameApp::hideLoadingIcon() {}
