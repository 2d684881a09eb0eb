#pragma once

// Moved to the shared test support; include "support/Pictures.h".
#include "support/Pictures.h"
