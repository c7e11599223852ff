#include "framework/promises/PromiseExtensions.h"

// Header-only templates; this unit keeps the header compiling on its own.
