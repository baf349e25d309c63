// The GL test window and offscreen target live with the widgets' GL code.
#pragma once

#include "widgets/gl/testing/gl_test_window.h"
