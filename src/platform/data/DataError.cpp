#include "platform/data/DataError.h"

namespace murkwell {
namespace {
constexpr std::size_t kMaxShownValue = 48;
}  // namespace

DataError::DataError(const std::string& file, const std::string& pointer, const std::string& problem)
    : std::runtime_error(file + ": " + (pointer.empty() ? std::string() : pointer + ": ") + problem),
      file_(file),
      pointer_(pointer) {}

std::string PointerChild(const std::string& pointer, std::string_view key) {
  std::string out = pointer + "/";
  for (char c : key) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

std::string PointerChild(const std::string& pointer, std::size_t index) {
  return pointer + "/" + std::to_string(index);
}

std::string DescribeValue(const nlohmann::json& value) {
  std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (text.size() > kMaxShownValue) text = text.substr(0, kMaxShownValue - 3) + "...";
  return text;
}

}  // namespace murkwell
