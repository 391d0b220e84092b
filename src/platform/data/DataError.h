#pragma once
// The one error an authored file can raise: the file, the JSON path of the fault inside it, and
// what is wrong, read as
//   assets/scenes/Game_1.json: /objects/3/components/0/Speed: expected a number, got "fast"

#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace murkwell {

class DataError : public std::runtime_error {
 public:
  // `pointer` is a JSON pointer; "" (the whole file) leaves it out of the message.
  DataError(const std::string& file, const std::string& pointer, const std::string& problem);
  const std::string& file() const { return file_; }
  const std::string& pointer() const { return pointer_; }

 private:
  std::string file_;
  std::string pointer_;
};

// Appends one step to a JSON pointer, escaping '~' and '/' as the pointer rules ask.
std::string PointerChild(const std::string& pointer, std::string_view key);
std::string PointerChild(const std::string& pointer, std::size_t index);

// A short rendering of a value for messages: "fast" with its quotes, 12, [1,2], {...}.
std::string DescribeValue(const nlohmann::json& value);

}  // namespace murkwell
