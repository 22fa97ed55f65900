// Sound effects (16-bit PCM WAV) and looping tunes (Ogg Vorbis) of the game.
#pragma once

#include <filesystem>

namespace assetgen {

// Writes the effects 001.wav ... 010.wav, 095, 096, 098 and 099.wav into `dir`.
bool writeSounds(const std::filesystem::path& dir);
// Writes the tunes fish.ogg and Breaded.ogg into `dir`.
bool writeTunes(const std::filesystem::path& dir);

}  // namespace assetgen
