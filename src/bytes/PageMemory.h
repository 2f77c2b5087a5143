#pragma once

#include <cstddef>

// Memory straight from the system in whole pages, so that a buffer's unused
// tail can be given back while the rest stays.
std::size_t pageSize();
// nullptr when the system has no room.
char* mapPages(std::size_t bytes);
// Gives back every page of a mapping of `mapped` bytes.
void unmapPages(char* start, std::size_t mapped);
// Gives back the pages past the first `kept` bytes; the mapping stays usable up to `kept`.
void releaseTail(char* start, std::size_t kept, std::size_t mapped);
