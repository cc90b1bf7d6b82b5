#pragma once
// Reading a DrawList back in tests: an instance's matrix and the opaque instances of one mesh.
#include <vector>

#include "platform/render/ScenePresentation.h"

inline Mat4 ModelOf(const DrawInstance& d) {
  Mat4 m;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) m.m[r][c] = d.model[c * 4 + r];
  return m;
}

inline const std::vector<DrawInstance>& Opaque(const DrawList& l, DrawMesh m) { return l.opaque[static_cast<size_t>(m)]; }
