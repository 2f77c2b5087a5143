#pragma once

#include <string_view>

#include "GameFolder.h"
#include "check/Finding.h"

// Which of the game's loaders reads the file, by its name as nameKey makes it.
enum class MediaKind { Tga, Jpeg, Wav, Other };
MediaKind mediaKindOf(std::string_view key);

// Whether the game's picture or sound loaders read the file: .tga and .jpg
// pictures, .wav sounds.
bool isLoadedMedia(std::string_view key);

// The file as the game's loaders read it: a picture they refuse
// (image-unreadable) or resample (image-size), a sound they refuse
// (sound-unreadable). Reads a TGA's or a WAV's first bytes, and the whole of
// a JPEG or a run-length TGA, which are decoded.
void checkLoadable(const HeldFile& file, Findings& findings);

// Every picture and sound of the package, as checkLoadable checks them.
void checkEveryLoadable(const FileSource& package, Findings& findings);
