#include "vrellib/Helper.h"
#include "engine/core/Log.h"
#include "screens/Ui.h"
#include "progress/Store.h"
