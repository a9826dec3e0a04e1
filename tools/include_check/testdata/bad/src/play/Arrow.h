#include "vrellib/Helper.h"
#include "engine/core/Log.h"
#include "screens/Ui.h"
