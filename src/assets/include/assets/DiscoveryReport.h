#pragma once

#include <string>
#include <vector>

#include "assets/AssetDiscovery.h"

// The texts both front ends show for a discovery.

// A text from the map or a script as a reason line shows it: whole when short,
// else its start and "…", so that lines never grow with what they quote.
std::string brief(std::string_view text);

// e.g. `scripts/mymap.shader line 12: map textures/mymap/wall.tga`
std::string describeReason(const ReasonLink& link);

// e.g. `Missing: sound/mymap/hum.wav (mymap.bsp: entity 3 …)`, or without any
// base `Not found (may be stock): …`.
std::string unresolvedLine(const UnresolvedName& name);

// e.g. `the game's own shader "textures/skies/dusk" names env/dusk_rt and
// env/dusk_up, which the game lacks too; the map shows what the game's own
// maps show`.
std::string gameGapText(const GameGap& gap);
// The same as the note both front ends show: "Note: …."
std::string gameGapNote(const GameGap& gap);

// e.g. `Left out: .ssh/id_rsa: it is hidden (…)`; bytes that are not
// printable ASCII are shown as \xNN.
std::string skippedLine(const SkippedFile& file);

// The entry's name, then each step of its reason chain indented.
std::vector<std::string> whyLines(const AssetEntry& entry);
// Each step of the chain, indented.
std::vector<std::string> chainLines(const ReasonChain& why);
