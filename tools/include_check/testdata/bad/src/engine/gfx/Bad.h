#pragma once
// A deliberate bad include: a low-level group reaching up into the UI.
#include "engine/ui/Canvas.h"
