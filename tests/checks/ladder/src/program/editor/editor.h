// A bad example for the ladder check: the program sees the whole machine.
#pragma once

#include "machine/machine.h"
