// A layer that plays a part animation over a sprite sheet. Screens hold it by strong reference.
// Its first form is the counted object alone: it plays and draws nothing yet.
#pragma once

#include "engine/core/object.h"

class LSsLayer : public RObject {};
