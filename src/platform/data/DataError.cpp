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

namespace {

// Writes `value` as compact JSON into `out`, giving up once `out` is longer than kMaxShownValue:
// a message shows only the start of a value, and a huge or deep one is never written out whole.
void WriteShort(const nlohmann::json& value, std::string& out) {
  auto scalar = [](const nlohmann::json& v) { return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); };
  if (value.is_object()) {
    out += '{';
    for (auto it = value.begin(); it != value.end() && out.size() <= kMaxShownValue; ++it) {
      if (it != value.begin()) out += ',';
      out += scalar(nlohmann::json(it.key())) + ':';
      WriteShort(it.value(), out);
    }
    out += '}';
  } else if (value.is_array()) {
    out += '[';
    for (auto it = value.begin(); it != value.end() && out.size() <= kMaxShownValue; ++it) {
      if (it != value.begin()) out += ',';
      WriteShort(*it, out);
    }
    out += ']';
  } else if (value.is_string() && value.get_ref<const std::string&>().size() > kMaxShownValue) {
    out += scalar(nlohmann::json(value.get_ref<const std::string&>().substr(0, kMaxShownValue)));
  } else {
    out += scalar(value);
  }
}

}  // namespace

std::string DescribeValue(const nlohmann::json& value) {
  std::string text;
  WriteShort(value, text);
  if (text.size() > kMaxShownValue) text = text.substr(0, kMaxShownValue - 3) + "...";
  return text;
}

}  // namespace murkwell
