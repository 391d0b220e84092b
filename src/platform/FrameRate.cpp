/*
 * Holds one process-wide frame rate target, 60 until it is set.
 */
#include "platform/FrameRate.h"

namespace murkwell {
namespace {
int g_target = 60;
}

int FrameRate::Target() { return g_target; }
void FrameRate::SetTarget(int framesPerSecond) { g_target = framesPerSecond; }

}  // namespace murkwell
