// Writing finished sounds: 16-bit PCM WAV and Ogg Vorbis.
#pragma once

#include <string>

#include "Dsp.h"

namespace murkwell::synth {

// Both write to a temporary file first and rename it into place, so a failed
// run never leaves a half-written sound behind. Failures throw runtime_error.
void WriteWav(const std::string& path, const Stereo& audio, int channels);
void WriteOgg(const std::string& path, const Stereo& audio, int channels, double quality);

}  // namespace murkwell::synth
