// Helpers shared by the audio tests: sound files built byte by byte (WAV) or encoded with
// libvorbisenc (Ogg Vorbis), anonymous files, and a reader for the float32 recordings that
// OpenAL Soft's wave backend writes.
#pragma once

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "scratch_dir.h"

typedef std::vector<uint8_t> Bytes;

// [SECTION] WAV files, chunk by chunk

inline void PutTag(Bytes& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}
inline void PutU16(Bytes& b, uint32_t v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
inline void PutU32(Bytes& b, uint32_t v) {
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}

// A chunk whose size field says `declared` and whose body is `body` (plus the pad byte RIFF
// adds after an odd body when `pad` is set).
inline Bytes Chunk(const char* tag, const Bytes& body, uint32_t declared, bool pad = true) {
    Bytes b;
    PutTag(b, tag);
    PutU32(b, declared);
    b.insert(b.end(), body.begin(), body.end());
    if (pad && body.size() % 2 == 1) b.push_back(0);
    return b;
}
inline Bytes Chunk(const char* tag, const Bytes& body) {
    return Chunk(tag, body, static_cast<uint32_t>(body.size()));
}

// "fmt " chunk of `size` bytes (16 plus zero-filled extra bytes).
inline Bytes Fmt(int channels, int bits, uint32_t rate = 8000, uint32_t size = 16, int code = 1) {
    Bytes body;
    PutU16(body, code);
    PutU16(body, channels);
    PutU32(body, rate);
    PutU32(body, rate * channels * (bits / 8));
    PutU16(body, channels * (bits / 8));
    PutU16(body, bits);
    body.resize(size, 0);
    return Chunk("fmt ", body);
}

inline Bytes Pcm(int n) {
    Bytes b;
    for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(i * 37 + 1));
    return b;
}

// "RIFF" <size> "WAVE" and the chunks in order.
inline Bytes Wave(const std::vector<Bytes>& chunks) {
    Bytes body;
    PutTag(body, "WAVE");
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    Bytes b;
    PutTag(b, "RIFF");
    PutU32(b, static_cast<uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// 16-bit PCM WAV of a sine: `seconds` long, amplitude 0..1.
inline Bytes SineWav(int channels, int rate, double seconds, double amplitude) {
    int frames = static_cast<int>(rate * seconds);
    Bytes pcm;
    for (int i = 0; i < frames; ++i) {
        auto v = static_cast<int16_t>(amplitude * 32767 * std::sin(2 * M_PI * 440.0 * i / rate));
        for (int c = 0; c < channels; ++c) PutU16(pcm, static_cast<uint16_t>(v));
    }
    return Wave({Fmt(channels, 16, rate), Chunk("data", pcm)});
}

// [SECTION] Ogg Vorbis, encoded here

inline void AppendPage(Bytes& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// A sine of `frames` frames on every channel, amplitude 0..1, as an Ogg Vorbis stream.
inline Bytes SineOgg(int channels, int rate, int frames, float amplitude) {
    vorbis_info vi;
    vorbis_comment vc;
    vorbis_dsp_state vd;
    vorbis_block vb;
    ogg_stream_state os;
    ogg_page page;
    ogg_packet header, comments, codebooks, packet;
    Bytes out;
    vorbis_info_init(&vi);
    vorbis_encode_init_vbr(&vi, channels, rate, 0.4f);
    vorbis_comment_init(&vc);
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_init(&os, 1);
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    while (ogg_stream_flush(&os, &page)) AppendPage(out, page);
    float** buffer = vorbis_analysis_buffer(&vd, frames);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            buffer[c][i] = amplitude * std::sin(2 * M_PI * 440.0 * i / rate);
    vorbis_analysis_wrote(&vd, frames);
    vorbis_analysis_wrote(&vd, 0);
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
        vorbis_analysis(&vb, nullptr);
        vorbis_bitrate_addblock(&vb);
        while (vorbis_bitrate_flushpacket(&vd, &packet)) {
            ogg_stream_packetin(&os, &packet);
            while (ogg_stream_pageout(&os, &page)) AppendPage(out, page);
        }
    }
    while (ogg_stream_flush(&os, &page)) AppendPage(out, page);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// [SECTION] Files

// An anonymous file holding `bytes`, positioned at its start; closed by the caller.
inline FILE* MemoryFile(const Bytes& bytes) {
    FILE* f = std::tmpfile();
    if (!f) return nullptr;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    return f;
}

// [SECTION] Wave-backend recordings

// Largest absolute sample of a float32 recording; the "data" chunk runs to the end of the file
// (the header's sizes are only final once the device closes). -1 if the file is unreadable.
inline float RecordingPeak(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return -1;
    Bytes all;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) all.insert(all.end(), buf, buf + n);
    std::fclose(f);
    size_t pos = 12;  // after "RIFF" <size> "WAVE"
    while (pos + 8 <= all.size() && std::memcmp(&all[pos], "data", 4) != 0) {
        uint32_t size;
        std::memcpy(&size, &all[pos + 4], 4);
        pos += 8 + size + (size & 1);
    }
    if (pos + 8 > all.size()) return -1;
    float peak = 0;
    for (size_t i = pos + 8; i + 4 <= all.size(); i += 4) {
        float v;
        std::memcpy(&v, &all[i], 4);
        peak = std::max(peak, std::fabs(v));
    }
    return peak;
}

// A config file that makes OpenAL Soft record into `recording` instead of playing.
inline std::string WriteWaveConfig(const ScratchDir& dir, const std::string& recording) {
    std::string text = "[general]\ndrivers=wave\n[wave]\nfile=" + recording + "\n";
    return dir.Write("alsoft.conf", Bytes(text.begin(), text.end()));
}
