#pragma once

// The sandboxed limner runs moved to the test support, which every area links.
#include "tests/support/LimnerRun.h"
