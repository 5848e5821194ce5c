// The core interface under its short name; see interface.h.
#pragma once

#include "host/scene/interface.h"
