#pragma once

#include <cstddef>
#include <string>

// The longest file name the file system takes in folder, asked of the folder
// or, when it is not there yet, of its nearest existing parent; SIZE_MAX when
// it sets none.
std::size_t fileNameLimit(const std::string& folder);
