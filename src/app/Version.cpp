/*
 * Supplies the version as a string literal, which callers must not free.
 */
#include "app/Version.h"

namespace larder {
const char* versionString() { return "0.1"; }
}
