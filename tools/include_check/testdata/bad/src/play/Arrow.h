#include "vrellib/Helper.h"
#include "engine/core/Log.h"
