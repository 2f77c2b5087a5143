#pragma once

// Many systems start programs with a soft limit of 1024 open files, for the
// sake of old programs that use select(); a folder of more packages than that,
// each kept open while it is read, would run out. Raises the soft limit to the
// hard one the administrator set. Call at the start of main.
void raiseOpenFileLimit();
