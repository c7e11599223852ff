#pragma once
// Screen lives with Application; this header is the short way to reach it.
#include "engine/core/Application.h"
