// A bad example for the ladder check: an include that climbs with "..".
#include "../program/editor/editor.h"
