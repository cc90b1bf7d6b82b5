#pragma once
// The shot a camera zone or a focus flight adds: a copy of the live virtual camera (so it frames like what
// the player sees now), renamed, turned to the wanted angle and, with a framing body, at the wanted distance.
#include <string>

#include "platform/camera/VirtualCamera.h"

namespace ShotCopy {
// The live shot with the highest priority below `below` (a flight's own camera is never the model of a
// zone's), or null.
VirtualCamera* Live(int below);
// A copy of `model` named `name` with local rotation Euler(rotateX, rotateY, 0) and framing distance
// `distance`; null without a model.
VirtualCamera* Copy(VirtualCamera* model, const std::string& name, float rotateX, float rotateY, float distance);
}  // namespace ShotCopy
