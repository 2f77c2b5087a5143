#pragma once

// The program's resources by number; plain definitions, which the resource
// compiler reads too.
#define CW_PROGRAM_ICON 1
#define CW_PLACEHOLDER_PICTURE 101  // a bitmap
#define CW_ARENA_TEMPLATE 101       // of the type "CUSTOM"
