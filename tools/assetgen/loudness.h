// Levels of the written sound files: each file's peak and RMS, and the worst-case mix of what
// one play update can start over a tune at full volume, written as a text report for review.
#pragma once

#include <filesystem>

namespace assetgen {

// Gain of a mono source straight ahead on each side of a stereo output: OpenAL Soft 1.19 as
// set up here gives 0.5956 (a full-scale mono source records at that peak through its wave
// backend; every effect and tune of the game plays centred); a constant-power pan law gives
// the square root of one half, the most a usual setup gives, and the mix is kept below full
// scale at that gain too.
constexpr double kMeasuredCentreGain = 0.5956;
constexpr double kConstantPowerCentreGain = 0.7071;

// Reads every effect and tune back from `sfxDir` and writes the report to `reportFile`.
bool writeLoudnessReport(const std::filesystem::path& sfxDir,
                         const std::filesystem::path& reportFile);

}  // namespace assetgen
