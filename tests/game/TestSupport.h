#pragma once

// What the game tests share.
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
