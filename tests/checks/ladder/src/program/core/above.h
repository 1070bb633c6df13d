// A bad example for the ladder check: core includes a folder above it.
#pragma once

#include "editor/editor.h"
