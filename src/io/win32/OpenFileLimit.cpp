#include "io/OpenFileLimit.h"

// Windows sets no per-process limit on open file handles short of memory:
// there is nothing to raise.
void raiseOpenFileLimit() {}
