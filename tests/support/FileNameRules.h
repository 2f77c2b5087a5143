#pragma once

// What a data folder can hold on this system. On Windows a backslash
// separates folders, so no file name holds one, and names that differ only in
// case name one file.
bool fileNamesHoldBackslashes();
bool fileNamesDifferInCase();
