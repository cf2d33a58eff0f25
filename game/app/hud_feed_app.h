// The battle HUD's feed over the running game: the battle-mode link, the game state's HUD
// records and player entries, the object table, the sub-mode stack and the UI resources.
#pragma once

#include "game/ui/hud_feed.h"

class GameApp;

class GameAppHudFeed final : public HudFeed {
public:
    explicit GameAppHudFeed(GameApp& app) : m_app(app) {}

    bool battleRunning() const override;
    std::int32_t battleStep() const override;
    std::int32_t roundTimer() const override;
    bool sideRecord(std::int32_t side, HudSideRecord& record) const override;
    std::uint32_t activeHandle(std::int32_t side) const override;
    std::uint32_t otherHandle(std::int32_t side) const override;
    std::int32_t fighterAction(std::uint32_t handle) const override;
    std::int32_t playType() const override;
    bool subModeStacked() const override;
    std::int32_t roundsToWin() const override;
    RRef<LAnimeData> uiSheet(std::int32_t id) const override;
    RRef<RNode> loadScene(std::u16string_view path, float x, float y) const override;
    void log(const std::string& line) const override;
    bool sideMembers(std::int32_t side, HudMembers& members) const override;
    bool netPlayActive() const override;
    const UserData* sideProfile(std::int32_t side) const override;
    std::u16string rankTextureKey(std::int32_t rank) const override;

private:
    GameApp& m_app;
};
