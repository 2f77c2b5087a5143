#pragma once

#include <optional>
#include <string>

// What the game's loader makes of a picture: why it refuses it, or its size.
struct PictureVerdict {
  std::optional<std::string> refusal;
  int width = 0;
  int height = 0;
};
