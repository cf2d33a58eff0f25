#include "game/ui/node_behaviors.h"

bool LNodeBehavior_autoRemoveFromParent::update() {
    if (--m_framesLeft > 0)
        return true;
    if (RNode* target = node())
        target->setParent(nullptr);
    return false;
}
