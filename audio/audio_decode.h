// Sound file decoders: whole WAV (integer PCM) and Ogg Vorbis files into interleaved PCM blocks.
// Every decoder returns a block owned by the caller (free it with free()) or null on any failure;
// the FILE stays owned by the caller. Counts: `length` in sample frames, `format` in bytes per
// sample (1 or 2 for playable files), `hertz` the sample rate.
#pragma once

#include <cstdio>

#include "runtime/vstring.h"

// Picks the decoder by the path's extension, ignoring case: ".wav" or ".ogg"; null otherwise.
unsigned char* vx_decode_audio(FILE* f, const String& path, int* length, int* channels, int* format,
                               int* hertz);

// RIFF WAVE with a leading "fmt " chunk (format code 1) and a "data" chunk.
unsigned char* LoadWAV(FILE* f, int* length, int* channels, int* format, int* hertz);

// Ogg Vorbis decoded completely to 16-bit samples (format 2).
unsigned char* LoadOGG(FILE* f, int* length, int* channels, int* format, int* hertz);
