#include "engine/core/math/vec.h"
