// The headers in src/platform/web/compat that stand in for what the browser toolchain's C++ library
// lacks: floating-point to_chars / from_chars and the strings' three-way comparison. They build for
// the browser only (the desktop's library has its own), so this runs under node: ./web.sh --test.
// A .cc file: the desktop suite takes in every tests/**/*.cpp, and this one has a main of its own.
#include <charconv>
#include <cmath>
#include <compare>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace {

int g_failed = 0;

void Check(bool ok, const std::string& what) {
  if (!ok) {
    ++g_failed;
    std::printf("FAIL %s\n", what.c_str());
  }
}

template <class F>
std::string Write(F value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : "error";
}

// Written and read back, a value is the same bits again, in the shortest text that does it.
template <class F>
void RoundTrip(F value, const char* expected) {
  const std::string text = Write(value);
  F back = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), back);
  const std::string what = "to_chars/from_chars of " + text;
  Check(ec == std::errc() && end == text.data() + text.size(), what + " reads back whole");
  Check(std::memcmp(&back, &value, sizeof value) == 0, what + " gives the same value");
  if (expected) Check(text == expected, what + " is written \"" + expected + "\"");
}

struct Read {
  const char* text;
  std::errc error;
  size_t used;   // characters taken
  double value;  // when read
};

struct Named {
  std::string name;
  int rank = 0;
  auto operator<=>(const Named&) const = default;
};

}  // namespace

int main() {
  RoundTrip(0.1f, "0.1");
  RoundTrip(100.0f, "100");
  RoundTrip(-0.0f, "-0");
  RoundTrip(1.0f / 3.0f, "0.33333334");
  RoundTrip(std::numeric_limits<float>::max(), "3.4028235e+38");
  RoundTrip(std::numeric_limits<float>::denorm_min(), "1e-45");
  RoundTrip(16777217.0f, nullptr);
  RoundTrip(0.3, "0.3");
  RoundTrip(1.0 / 3.0, "0.3333333333333333");
  RoundTrip(2.5e-300, "2.5e-300");
  RoundTrip(std::numeric_limits<double>::max(), "1.7976931348623157e+308");
  RoundTrip(123456789.125, "123456789.125");

  char small[3];
  auto tooSmall = std::to_chars(small, small + sizeof small, 0.125);
  Check(tooSmall.ec == std::errc::value_too_large && tooSmall.ptr == small + sizeof small,
        "to_chars into too small a buffer says so");

  const Read reads[] = {
      {"-2.25", std::errc(), 5, -2.25},
      {"1.5xyz", std::errc(), 3, 1.5},
      {"7e2", std::errc(), 3, 700},
      {"0x1A", std::errc(), 1, 0},  // the general format has no hexadecimal: the zero only
      {"", std::errc::invalid_argument, 0, 0},
      {"+1", std::errc::invalid_argument, 0, 0},
      {" 1", std::errc::invalid_argument, 0, 0},
      {"abc", std::errc::invalid_argument, 0, 0},
      {"-", std::errc::invalid_argument, 0, 0},
      {"1e999", std::errc::result_out_of_range, 5, 0},
      {"1e-400", std::errc::result_out_of_range, 6, 0},
      {"4e-320", std::errc(), 6, 4e-320},  // subnormal, but in range
  };
  for (const Read& r : reads) {
    const std::string text = r.text;
    double value = -99.0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    const std::string what = "from_chars of \"" + text + "\"";
    Check(ec == r.error, what + " gives the expected error");
    Check(static_cast<size_t>(end - text.data()) == r.used, what + " takes " + std::to_string(r.used) + " characters");
    Check(value == (r.error == std::errc() ? r.value : -99.0), what + " sets the value only when read");
  }
  // A float out of its own range, though fine as a double.
  float f = 0;
  Check(std::from_chars("1e39", "1e39" + 4, f).ec == std::errc::result_out_of_range, "from_chars of 1e39 as a float");

  Check((std::string("apple") <=> std::string("banana")) == std::strong_ordering::less, "apple <=> banana");
  Check((std::string("b") <=> std::string("abc")) == std::strong_ordering::greater, "b <=> abc");
  Check((std::string() <=> std::string()) == std::strong_ordering::equal, "empty <=> empty");
  Check((std::string("ab") <=> std::string("abc")) == std::strong_ordering::less, "a prefix comes first");
  Check(Named{"eel", 2} < Named{"pike", 1}, "a defaulted <=> orders by the string first");
  Check(Named{"eel", 1} < Named{"eel", 2} && Named{"eel", 1} == Named{"eel", 1}, "then by the next member");

  std::printf("compat: %s\n", g_failed ? "FAILED" : "all checks passed");
  return g_failed ? 1 : 0;
}
