/*
 * Writes stereo audio to disk as 16-bit PCM WAV or as Ogg Vorbis at a chosen quality. With a
 * channel count of 1, only the left side is stored. Both writers fill a neighbouring file named
 * path + ".part" and hand it to Commit, which renames it to the target, so the target itself is
 * never opened for writing. Failures are thrown as std::runtime_error with the path in front.
 */
#include "AudioFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vorbis/vorbisenc.h>

namespace murkwell::synth {

namespace {

// Scaling by 32767 keeps +1 and -1 symmetric and inside int16_t; samples beyond them are clamped
// and do not wrap. 0.5 becomes 16384, as 16383.5 rounds away from zero.
int16_t ToPcm(float x) {
    const double v = std::clamp(double(x), -1.0, 1.0) * 32767.0;
    return static_cast<int16_t>(std::lround(v));
}

// Puts the lowest byte first whatever the machine's own order: 0x1234 in 2 bytes goes out as 34
// 12.
void PutLe(std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void Commit(const std::string& temp, const std::string& path) {
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        throw std::runtime_error(path + ": cannot be written: " + ec.message());
    }
}

}  // namespace

void WriteWav(const std::string& path, const Stereo& audio, int channels) {
    const std::string temp = path + ".part";
    {
        std::ofstream out(temp, std::ios::binary);
        if (!out) throw std::runtime_error(path + ": cannot be opened for writing");
        const uint32_t frames = static_cast<uint32_t>(audio.frames());
        const uint32_t dataBytes = frames * uint32_t(channels) * 2;
        out.write("RIFF", 4);
        // The RIFF size counts what follows its own field: 4 bytes of WAVE, 24 of format chunk and
        // 8 of data header, then the samples.
        PutLe(out, 36 + dataBytes, 4);
        out.write("WAVEfmt ", 8);
        PutLe(out, 16, 4);
        PutLe(out, 1, 2);  // PCM
        PutLe(out, uint32_t(channels), 2);
        PutLe(out, kSampleRate, 4);
        PutLe(out, uint32_t(kSampleRate * channels * 2), 4);
        PutLe(out, uint32_t(channels * 2), 2);
        PutLe(out, 16, 2);
        out.write("data", 4);
        PutLe(out, dataBytes, 4);
        std::vector<char> bytes;
        bytes.reserve(dataBytes);
        for (size_t i = 0; i < frames; ++i) {
            for (int c = 0; c < channels; ++c) {
                const auto s = static_cast<uint16_t>(ToPcm(c == 0 ? audio.left[i] : audio.right[i]));
                bytes.push_back(static_cast<char>(s & 0xFF));
                bytes.push_back(static_cast<char>(s >> 8));
            }
        }
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out) throw std::runtime_error(path + ": writing failed");
    }
    Commit(temp, path);
}

void WriteOgg(const std::string& path, const Stereo& audio, int channels, double quality) {
    const std::string temp = path + ".part";
    FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) throw std::runtime_error(path + ": cannot be opened for writing");

    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, kSampleRate, float(quality)) != 0) {
        vorbis_info_clear(&info);
        std::fclose(file);
        std::remove(temp.c_str());
        throw std::runtime_error(path + ": the Vorbis encoder refused its settings");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "murkwell_synth");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // The stream serial comes from the path; the mask clears the top bit so that it fits a
    // non-negative int.
    ogg_stream_init(&stream, static_cast<int>(HashName(path) & 0x7FFFFFFF));

    bool ok = true;
    auto writePage = [&](const ogg_page& page) {
        ok = ok && std::fwrite(page.header, 1, size_t(page.header_len), file) == size_t(page.header_len);
        ok = ok && std::fwrite(page.body, 1, size_t(page.body_len), file) == size_t(page.body_len);
    };
    {
        ogg_packet header, headerComment, headerCode;
        // The three headers go in this order, and the flush below ends their page so that audio
        // starts on a new one, as Vorbis in Ogg requires.
        vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
        ogg_stream_packetin(&stream, &header);
        ogg_stream_packetin(&stream, &headerComment);
        ogg_stream_packetin(&stream, &headerCode);
        ogg_page page;
        while (ogg_stream_flush(&stream, &page) != 0) writePage(page);
    }
    // Moves each block the encoder has ready through to finished pages; it has to run after every
    // vorbis_analysis_wrote.
    auto drain = [&]() {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                ogg_page page;
                while (ogg_stream_pageout(&stream, &page) != 0) writePage(page);
            }
        }
    };
    constexpr size_t kChunk = 4096;
    for (size_t done = 0; done < audio.frames(); done += kChunk) {
        const size_t n = std::min(kChunk, audio.frames() - done);
        float** buffer = vorbis_analysis_buffer(&dsp, int(n));
        for (size_t i = 0; i < n; ++i) {
            buffer[0][i] = audio.left[done + i];
            if (channels > 1) buffer[1][i] = audio.right[done + i];
        }
        vorbis_analysis_wrote(&dsp, int(n));
        drain();
    }
    // A count of 0 tells the encoder that the input has ended, so this last drain also yields the
    // held-back blocks and marks the final packet.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) writePage(page);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    // fclose stands first so that the file is closed even after an earlier failure; buffered bytes
    // may also fail only here.
    ok = (std::fclose(file) == 0) && ok;
    if (!ok) {
        std::remove(temp.c_str());
        throw std::runtime_error(path + ": writing failed");
    }
    Commit(temp, path);
}

}  // namespace murkwell::synth
