/*
 * Reads a PNG's pixel size straight from its header bytes, and sends pixels to be encoded through
 * a function pointer set at run time. ReadPngSize needs no writer, while WritePng fails until
 * InstallPngWriter has been given one. ReadPngSize hands its error text to the caller; WritePng
 * logs it instead.
 */
#include "platform/render/ImageFile.h"

#include <array>
#include <fstream>

#include "platform/Log.h"

namespace murkwell {
namespace {

PngWriter g_writer = nullptr;

// Each byte is widened to 32 unsigned bits before its shift, since a byte promoted to int could
// overflow at << 24. The bytes 00 00 01 40 give 320.
std::uint32_t BigEndian(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

void InstallPngWriter(PngWriter writer) { g_writer = writer; }

bool ReadPngSize(const std::filesystem::path& file, int& width, int& height, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": cannot be opened";
    return false;
  }
  // Signature (8), IHDR length (4), "IHDR" (4), width (4), height (4).
  std::array<unsigned char, 24> head{};
  in.read(reinterpret_cast<char*>(head.data()), head.size());
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // The count is tested first because a short file leaves the rest of the array zero.
  if (in.gcount() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), head.begin()) ||
      head[12] != 'I' || head[13] != 'H' || head[14] != 'D' || head[15] != 'R') {
    error = file.string() + ": not a PNG image";
    return false;
  }
  std::uint32_t w = BigEndian(&head[16]), h = BigEndian(&head[20]);
  // The upper bound also keeps the casts to int below lossless. The outputs are untouched on
  // failure.
  if (w == 0 || h == 0 || w > 65535 || h > 65535) {
    error = file.string() + ": a PNG of " + std::to_string(w) + " x " + std::to_string(h) + " pixels can't be used";
    return false;
  }
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

bool WritePng(const std::filesystem::path& file, const std::vector<std::uint32_t>& pixels, int width,
              int height) {
  // The cast makes the product a size_t, so large sizes don't overflow int. Surplus pixels are
  // accepted.
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<std::size_t>(width) * height) {
    Log::Error("Screenshot '" + file.string() + "': no picture to write");
    return false;
  }
  if (!g_writer) {
    Log::Error("Screenshot '" + file.string() + "': no PNG writer is installed (the desktop library isn't linked)");
    return false;
  }
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) {
    Log::Error("Screenshot '" + file.string() + "': cannot create the folder (" + ec.message() + ")");
    return false;
  }
  std::string error;
  if (!g_writer(file, pixels.data(), width, height, error)) {
    Log::Error("Screenshot '" + file.string() + "': " + error);
    return false;
  }
  return true;
}

}  // namespace murkwell
