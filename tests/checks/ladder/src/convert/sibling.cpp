// Bad examples for the ladder check: a folder above, and a private header.
#include "files/private/file_internal.h"
#include "run/renderer.h"
