/*
 * Finds the file behind a sound's resource path and reads its length, rate and channel count
 * without decoding samples. ProbeAudioFile picks a parser by the first four bytes; each parser
 * seeks back to the start and reads on from there. A WAV's length comes from its chunk headers, an
 * Ogg Vorbis file's from the sample position in its last usable page. Failures return no value and
 * leave in `problem` a phrase that follows the file's name.
 */
#include "platform/audio/AudioFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/data/AssetPaths.h"

namespace murkwell {
namespace {

// The tail of an Ogg file searched for its last page (a page is at most about 64 KiB).
constexpr std::size_t kOggTailBytes = 70000;

// Puts the bytes together least significant first, whatever the machine's own order: 44 AC 00 00
// gives 44100. The top byte is widened before its shift because a value of 128 or more would not
// fit a signed int.
std::uint32_t U32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint64_t U64(const unsigned char* p) {
  return static_cast<std::uint64_t>(U32(p)) | (static_cast<std::uint64_t>(U32(p + 4)) << 32);
}

std::optional<AudioFileInfo> ProbeWav(std::ifstream& in, std::string& problem) {
  unsigned char riff[12];
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff + 8, "WAVE", 4) != 0) {
    problem = "is a RIFF file but not WAVE";
    return std::nullopt;
  }
  AudioFileInfo info;
  info.format = AudioFileInfo::Format::Wav;
  std::uint32_t byteRate = 0;
  bool haveFormat = false;
  unsigned char chunk[8];
  // Walks the chunks in file order up to the data chunk, skipping unknown ones. The format chunk
  // has to come first, since the length needs its byte rate.
  while (in.read(reinterpret_cast<char*>(chunk), 8)) {
    std::uint32_t size = U32(chunk + 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      unsigned char fmt[16];
      if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) break;
      std::uint16_t tag = U16(fmt);
      if (tag != 1 && tag != 3 && tag != 0xFFFE) {
        problem = "has WAV sample format " + std::to_string(tag) + ", which is neither PCM nor float";
        return std::nullopt;
      }
      info.channels = U16(fmt + 2);
      info.frequency = static_cast<int>(U32(fmt + 4));
      byteRate = U32(fmt + 8);
      haveFormat = info.channels > 0 && info.frequency > 0 && byteRate > 0;
      // Skips the rest of the format chunk and the pad byte that follows an odd size; a size of 18
      // skips 2 bytes.
      in.seekg(static_cast<std::streamoff>(size - 16 + (size & 1)), std::ios::cur);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) {
        problem = "has its WAV data before a valid format chunk";
        return std::nullopt;
      }
      // At 44100 Hz, stereo, 16 bits, the byte rate is 176400, so 88200 bytes of data last 0.5
      // seconds.
      info.length = static_cast<double>(size) / byteRate;
      return info;
    } else {
      in.seekg(static_cast<std::streamoff>(size + (size & 1)), std::ios::cur);
    }
  }
  problem = haveFormat ? "has no WAV data chunk" : "has no usable WAV format chunk";
  return std::nullopt;
}

std::optional<AudioFileInfo> ProbeOgg(std::ifstream& in, std::string& problem) {
  // The first page holds the Vorbis identification header: channels and rate.
  unsigned char page[27 + 255];
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(page), 27)) {
    problem = "has an Ogg page header cut short";
    return std::nullopt;
  }
  int segments = page[26];
  std::uint32_t serial = U32(page + 14);
  // The segment table has one byte per segment, at most 255, hence the buffer's size. Reading it
  // leaves the stream at the first packet.
  if (!in.read(reinterpret_cast<char*>(page + 27), segments)) {
    problem = "has an Ogg page header cut short";
    return std::nullopt;
  }
  unsigned char id[16];
  if (!in.read(reinterpret_cast<char*>(id), 16) || id[0] != 1 || std::memcmp(id + 1, "vorbis", 6) != 0) {
    problem = "is an Ogg stream but not Vorbis";
    return std::nullopt;
  }
  AudioFileInfo info;
  info.format = AudioFileInfo::Format::OggVorbis;
  info.channels = id[11];
  info.frequency = static_cast<int>(U32(id + 12));
  if (info.channels <= 0 || info.frequency <= 0) {
    problem = "has a Vorbis header with no channels or rate";
    return std::nullopt;
  }

  // The last page of the stream carries the position of its last sample.
  in.clear();
  in.seekg(0, std::ios::end);
  std::streamoff end = in.tellg();
  std::streamoff start = end > static_cast<std::streamoff>(kOggTailBytes) ? end - kOggTailBytes : 0;
  std::vector<unsigned char> tail(static_cast<std::size_t>(end - start));
  in.seekg(start);
  if (!in.read(reinterpret_cast<char*>(tail.data()), static_cast<std::streamsize>(tail.size()))) {
    problem = "cannot be read to its end";
    return std::nullopt;
  }
  // Searches backwards from the last place a 27-byte page header could fit, so the match nearest
  // the end wins. The serial number rules out pages of other streams in the file. The exit test
  // sits before the decrement because an unsigned index would wrap below 0.
  for (std::size_t i = tail.size() >= 27 ? tail.size() - 27 : 0;; --i) {
    const unsigned char* p = tail.data() + i;
    if (tail.size() >= 27 && std::memcmp(p, "OggS", 4) == 0 && p[4] == 0 && U32(p + 14) == serial) {
      std::uint64_t granule = U64(p + 6);
      // All ones means that no packet ends on this page, so an earlier page is tried.
      if (granule != ~std::uint64_t{0}) {
        // A last position of 96000 at 48000 Hz gives 2 seconds.
        info.length = static_cast<double>(granule) / info.frequency;
        return info;
      }
    }
    if (i == 0) break;
  }
  problem = "has no final Ogg page";
  return std::nullopt;
}

}  // namespace

std::optional<AudioFileInfo> ProbeAudioFile(const std::filesystem::path& file, std::string& problem) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    problem = "cannot be opened";
    return std::nullopt;
  }
  char magic[4] = {};
  if (!in.read(magic, 4)) {
    problem = "is too short to be a sound file";
    return std::nullopt;
  }
  std::optional<AudioFileInfo> info;
  if (std::memcmp(magic, "RIFF", 4) == 0)
    info = ProbeWav(in, problem);
  else if (std::memcmp(magic, "OggS", 4) == 0)
    info = ProbeOgg(in, problem);
  else
    problem = "is not a WAV or Ogg Vorbis file";
  return info;
}

AudioFileLookup FindAudioFile(std::string_view resourcePath) {
  ResourceLookup found = LookUpResource(resourcePath, {".wav", ".ogg"});
  switch (found.status) {
    case ResourceLookup::Status::Found:
      return {found.file, {}};
    case ResourceLookup::Status::Refused:
      return {std::nullopt, "is not a usable resource path (" + found.reason + ")"};
    case ResourceLookup::Status::Missing:
      break;
  }
  return {std::nullopt, "has no .wav or .ogg file in " + AssetsDir().string() + " or " + GeneratedDir().string()};
}

}  // namespace murkwell
