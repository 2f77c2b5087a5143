#pragma once

#include <string_view>

// What a finding's code means for a player, in words for a reader who does
// not know the code: "an entry neither stored nor deflated, …". Empty for a
// code the check does not make.
std::string_view codeMeaning(std::string_view code);
