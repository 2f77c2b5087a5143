#pragma once

#include <string>
#include <string_view>
#include <vector>

// The name with every "\" turned into "/".
std::string withSlashes(std::string_view name);

// A path a map or script names as the game looks it up: with "/" for "\" and
// without leading separators, which real maps write ("/sound/world/wind1.wav").
std::string gamePath(std::string_view name);

// The extension of the name's last component with its dot (".tga"), or empty.
std::string_view extensionOf(std::string_view name);
std::string_view withoutExtension(std::string_view name);

// The files the game tries for an image name, in its order: the name's own
// image extension first, then .tga and .jpg in place of any extension.
std::vector<std::string> imageCandidates(std::string_view name);

// The files the game tries for a sound or music name, in its order: the
// name's own sound extension first, then .wav, .mp3 and .ogg in place of any
// extension.
std::vector<std::string> soundCandidates(std::string_view name);

// The longest name the game stores; longer names cannot be loaded.
inline constexpr std::size_t kMaxNameLength = 63;
