// Which input drives each side of a battle: the network inputs while lockstep runs, the local
// devices outside online play.
#include "engine/media/input_manager.h"
#include "engine/media/net_input.h"
#include "game/netplay/net_play_session.h"

namespace {

// Null when no input manager exists, so callers of getInputForSide can get null too.
RInput* netPlayEmptyInput() {
    const RInputManager* manager = inputManager();
    return manager ? manager->querySlot(NetPlaySession::EMPTY_INPUT_SLOT) : nullptr;
}

bool netPlayIsSide(std::int32_t side) {
    return side == 0 || side == 1;
}

} // namespace

// A side other than 0 or 1 is ignored, which keeps the array index in range.
void NetPlaySession::setSideNetworkInput(std::int32_t side, RNetInput* input) {
    if (netPlayIsSide(side))
        m_sideInputs[side] = input;
}

void NetPlaySession::setOwnSide(std::int32_t side) {
    if (netPlayIsSide(side))
        m_ownSide = side;
}

// An open sub-mode silences local devices only outside an active session.
RInput* NetPlaySession::getInputForSide(std::int32_t side) {
    if (!netPlayIsSide(side))
        return netPlayEmptyInput();
    if (m_active) {
        if (m_lockstepSync && !m_failed)
            return m_sideInputs[side] ? m_sideInputs[side] : netPlayEmptyInput();
        // After a failure only the own side keeps an input, from its own slot; the other side gets
        // the empty one.
        if (m_failed && side == m_ownSide) {
            const RInputManager* manager = inputManager();
            return manager ? manager->querySlot(FAILED_OWN_INPUT_SLOT) : nullptr;
        }
        return netPlayEmptyInput();
    }
    if (m_localInput.subModeOpen && m_localInput.subModeOpen())
        return netPlayEmptyInput();
    // Both hooks are optional: without sideDevice the side falls back to the empty input.
    RInput* device = m_localInput.sideDevice ? m_localInput.sideDevice(side) : nullptr;
    return device ? device : netPlayEmptyInput();
}
