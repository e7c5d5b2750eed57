#include "QentEngCommonLib.h"
