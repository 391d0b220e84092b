#pragma once
// Questions tests ask of the recorded trace (Trace::Recorded).

#include <string>
#include <vector>

#include "platform/Trace.h"

namespace murkwell::traced {

// The effects of that name that started (not their stops).
inline std::vector<TraceRecord> Sounds(const std::string& name) {
  std::vector<TraceRecord> out;
  for (auto& r : Trace::Recorded("sound"))
    if (r["name"] == name && !r.contains("stop")) out.push_back(r);
  return out;
}

// The music calls in order: a track's name, or "stop", "pause", "resume".
inline std::vector<std::string> Music() {
  std::vector<std::string> out;
  for (auto& r : Trace::Recorded("music")) {
    if (r.contains("name")) out.push_back(r["name"]);
    else if (r.contains("pause")) out.push_back("pause");
    else if (r.contains("resume")) out.push_back("resume");
    else out.push_back("stop");
  }
  return out;
}

// How often an analytics event with that parameter, or a single-value event of that name, was sent.
inline int Analytics(const std::string& nameOrParam) {
  int n = 0;
  for (auto& r : Trace::Recorded("analytics"))
    n += (r.value("param", "") == nameOrParam || (!r.contains("param") && r["name"] == nameOrParam)) ? 1 : 0;
  return n;
}

}  // namespace murkwell::traced
