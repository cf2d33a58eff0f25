// The collision world: the hit and push boxes that battle objects register each step.
#pragma once

// Empties the collision world; part of the per-match reset when a battle scene is set up. Its
// first form only records the call.
void resetCollisionWorld();
