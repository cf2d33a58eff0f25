// Training's share of the battle mode: the standby question's answer, the network and standby
// icons, the damage display and the recording controls. Filled by training play.
#include "game/screens/battle_mode.h"

void LGameMode_stage::onStandbyAnswer(int /*index*/) {}

void LGameMode_stage::updateTrainingIcons() {}

void LGameMode_stage::hideRecordingIndicator() {
    if (m_recording)
        m_recording->setVisible(false);
}
