// A layer that draws a line or block of text in one of the fonts. Screens hold it by strong
// reference. Its first form is the counted object alone: it lays out and draws nothing yet.
#pragma once

#include "engine/core/object.h"

class LTextLayer : public RObject {};
