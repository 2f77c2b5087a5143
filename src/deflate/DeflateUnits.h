#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "deflate/Deflate.h"

// deflateWhole on a given number of threads: the bytes are the same on any.
std::optional<DeflatedStream> deflateInUnits(ByteBuffer& data, DeflateEffort effort, std::size_t threads,
                                             const WorkWatch& watch = {});
