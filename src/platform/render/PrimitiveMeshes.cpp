#include "platform/render/PrimitiveMeshes.h"

#include <cmath>
#include <utility>

namespace {
class Builder {
 public:
  uint16_t Vertex(Vec3 p, Vec3 n) {
    n = n.normalized();
    data.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z});
    // Indices are 16-bit, so a mesh can address at most 65536 vertices; the largest here, the
    // capsule, has 12 rows of 17, or 204.
    return static_cast<uint16_t>(data.vertices.size() - 1);
  }
  // Adds a triangle, flipped if needed so that it faces along `outward`.
  void Triangle(uint16_t a, uint16_t b, uint16_t c, Vec3 outward) {
    Vec3 pa = P(a), pb = P(b), pc = P(c);
    // For the plane's corners (-5,0,-5), (5,0,-5), (5,0,5) the cross product is (0,-100,0);
    // against up that is negative, so the last two swap.
    if (Vec3::Dot(Vec3::Cross(pb - pa, pc - pa), outward) < 0) std::swap(b, c);
    data.indices.insert(data.indices.end(), {a, b, c});
  }
  // The corners must follow the outline, in either direction: the split runs along a-c, and a
  // crossed order would make the two halves overlap.
  void Quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d, Vec3 outward) {
    Triangle(a, b, c, outward);
    Triangle(a, c, d, outward);
  }
  Vec3 P(uint16_t i) const {
    const MeshVertex& v = data.vertices[i];
    return {v.px, v.py, v.pz};
  }
  MeshData data;
};

void Box(Builder& b) {
  // One face per axis direction, flat normals.
  for (int axis = 0; axis < 3; ++axis)
    for (int sign = -1; sign <= 1; sign += 2) {
      Vec3 n{};
      n[axis] = static_cast<float>(sign);
      int u = (axis + 1) % 3, v = (axis + 2) % 3;
      uint16_t idx[4];
      // k steps through (-,-), (+,-), (+,+), (-,+) in u and v, the outline order Quad needs. Faces
      // share no corners (24 vertices in all), which keeps the edges sharp.
      for (int k = 0; k < 4; ++k) {
        Vec3 p{};
        p[axis] = 0.5f * static_cast<float>(sign);
        p[u] = (k == 1 || k == 2) ? 0.5f : -0.5f;
        p[v] = (k >= 2) ? 0.5f : -0.5f;
        idx[k] = b.Vertex(p, n);
      }
      b.Quad(idx[0], idx[1], idx[2], idx[3], n);
    }
}

void Disc(Builder& b, float y, float radius, Vec3 normal) {
  uint16_t centre = b.Vertex({0, y, 0}, normal);
  // The last step repeats the first rim position, so v - 1 is the previous rim point and no index
  // has to wrap.
  for (int i = 0; i <= kRoundSegments; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / kRoundSegments;
    uint16_t v = b.Vertex({std::sin(a) * radius, y, std::cos(a) * radius}, normal);
    if (i > 0) b.Triangle(centre, static_cast<uint16_t>(v - 1), v, normal);
  }
}

void Cylinder(Builder& b) {
  for (int i = 0; i <= kRoundSegments; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / kRoundSegments;
    Vec3 n{std::sin(a), 0, std::cos(a)};
    uint16_t lo = b.Vertex({n.x * 0.5f, -0.5f, n.z * 0.5f}, n);
    uint16_t hi = b.Vertex({n.x * 0.5f, 0.5f, n.z * 0.5f}, n);
    // Each step adds two vertices, so subtracting 2 gives the same end of the previous column. The
    // first column has no predecessor and only starts the wall.
    if (i > 0) b.Quad(static_cast<uint16_t>(lo - 2), lo, hi, static_cast<uint16_t>(hi - 2), n);
  }
  Disc(b, 0.5f, 0.5f, Vec3::up());
  Disc(b, -0.5f, 0.5f, Vec3::down());
}

void Cone(Builder& b) {
  // Side normals lean up by the slope (radius 0.5 over height 1).
  for (int i = 0; i < kRoundSegments; ++i) {
    float a0 = 2 * kPi * static_cast<float>(i) / kRoundSegments;
    float a1 = 2 * kPi * static_cast<float>(i + 1) / kRoundSegments;
    float am = (a0 + a1) * 0.5f;
    // The side runs towards the tip along (-0.5 sin, 1, -0.5 cos); its dot product with (sin, 0.5,
    // cos) is -0.5 + 0.5 = 0, so these normals stand square on the slope.
    Vec3 n0{std::sin(a0), 0.5f, std::cos(a0)}, n1{std::sin(a1), 0.5f, std::cos(a1)}, nm{std::sin(am), 0.5f, std::cos(am)};
    uint16_t p0 = b.Vertex({std::sin(a0) * 0.5f, -0.5f, std::cos(a0) * 0.5f}, n0);
    uint16_t p1 = b.Vertex({std::sin(a1) * 0.5f, -0.5f, std::cos(a1) * 0.5f}, n1);
    // The tip is added once per segment with the segment's middle normal, as a single shared
    // vertex could hold only one direction.
    uint16_t apex = b.Vertex({0, 0.5f, 0}, nm);
    b.Triangle(p0, p1, apex, nm);
  }
  Disc(b, -0.5f, 0.5f, Vec3::down());
}

// A ball of radius 0.5 in XZ with caps `capHeight` high; a capsule pulls the two halves `stretch` apart from
// the middle (the band between the two waist rings is the straight part).
void Ball(Builder& b, int segments, int rings, float stretch, float capHeight) {
  struct Row {
    float y, radius, ny;
  };
  std::vector<Row> rows;
  for (int r = 0; r <= rings; ++r) {
    float phi = kPi * static_cast<float>(r) / static_cast<float>(rings);  // 0 at the top
    float c = std::cos(phi), s = std::sin(phi);
    // The waist needs an even `rings` (10 and 4 here). A capsule gets two rows, at 0.25 and -0.25;
    // a ball gets one, since a second would make a band of no height.
    if (r * 2 == rings) {
      if (stretch > 0) rows.push_back({stretch, 0.5f, 0});
      rows.push_back({-stretch, 0.5f, 0});
      continue;
    }
    float offset = r * 2 < rings ? stretch : -stretch;
    // Normal of an ellipsoid, scaled so that its sideways part is s: ny is c for capHeight 0.5 (a
    // sphere) and 2c for 0.25. The capsule's top lands at 0.25 + 0.25 = 0.5.
    rows.push_back({c * capHeight + offset, s * 0.5f, c * 0.5f / capHeight});
  }
  int cols = segments + 1;
  int first = static_cast<int>(b.data.vertices.size());
  for (const Row& row : rows)
    for (int i = 0; i <= segments; ++i) {
      float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
      float s = row.radius * 2;  // 0..1
      b.Vertex({std::sin(a) * row.radius, row.y, std::cos(a) * row.radius}, {s * std::sin(a), row.ny, s * std::cos(a)});
    }
  auto at = [&](size_t r, int i) { return static_cast<uint16_t>(first + static_cast<int>(r) * cols + i); };
  auto normal = [&](uint16_t v) {
    const MeshVertex& m = b.data.vertices[v];
    return Vec3{m.nx, m.ny, m.nz};
  };
  for (size_t r = 0; r + 1 < rows.size(); ++r)
    for (int i = 0; i < segments; ++i) {
      uint16_t a = at(r, i), c = at(r, i + 1), d = at(r + 1, i + 1), e = at(r + 1, i);
      // Left unnormalized, because Triangle only looks at the sign of the dot product.
      Vec3 out = normal(a) + normal(c) + normal(d) + normal(e);
      // In a pole row a and c share one position, so half of a quad would have no area; at the
      // bottom the same holds for d and e.
      if (rows[r].radius <= 0)
        b.Triangle(a, d, e, out);  // the pole
      else if (rows[r + 1].radius <= 0)
        b.Triangle(a, c, d, out);
      else
        b.Quad(a, c, d, e, out);
    }
}

void Plane(Builder& b, float half) {
  uint16_t a = b.Vertex({-half, 0, -half}, Vec3::up());
  uint16_t c = b.Vertex({half, 0, -half}, Vec3::up());
  uint16_t d = b.Vertex({half, 0, half}, Vec3::up());
  uint16_t e = b.Vertex({-half, 0, half}, Vec3::up());
  b.Quad(a, c, d, e, Vec3::up());
}

// A unit box whose twelve edges are cut at 45 degrees, `bevel` deep: faces, edge strips and corner triangles,
// each with its own flat normal, so the edges catch the light.
void BevelBox(Builder& b, float bevel) {
  float in = 0.5f - bevel;
  // The corner of face (axis, sign) towards the signs (su, sv) of its two other axes.
  auto corner = [&](int axis, float sign, int u, float su, int v, float sv) {
    Vec3 p{};
    p[axis] = 0.5f * sign;
    p[u] = in * su;
    p[v] = in * sv;
    return p;
  };
  for (int axis = 0; axis < 3; ++axis)
    for (float sign : {-1.0f, 1.0f}) {
      Vec3 n{};
      n[axis] = sign;
      int u = (axis + 1) % 3, v = (axis + 2) % 3;
      uint16_t q[4] = {b.Vertex(corner(axis, sign, u, -1, v, -1), n), b.Vertex(corner(axis, sign, u, 1, v, -1), n),
                       b.Vertex(corner(axis, sign, u, 1, v, 1), n), b.Vertex(corner(axis, sign, u, -1, v, 1), n)};
      b.Quad(q[0], q[1], q[2], q[3], n);
    }
  // Edge strips: between the faces of axes a1 and a2, running along the third axis.
  for (int a1 = 0; a1 < 3; ++a1)
    for (int a2 = a1 + 1; a2 < 3; ++a2) {
      int run = 3 - a1 - a2;
      for (float s1 : {-1.0f, 1.0f})
        for (float s2 : {-1.0f, 1.0f}) {
          Vec3 n{};
          n[a1] = s1;
          n[a2] = s2;
          auto at = [&](int face, float end) {
            Vec3 p{};
            p[run] = in * end;
            p[a1] = face == a1 ? 0.5f * s1 : in * s1;
            p[a2] = face == a2 ? 0.5f * s2 : in * s2;
            return p;
          };
          uint16_t q[4] = {b.Vertex(at(a1, -1), n), b.Vertex(at(a1, 1), n), b.Vertex(at(a2, 1), n), b.Vertex(at(a2, -1), n)};
          b.Quad(q[0], q[1], q[2], q[3], n);
        }
    }
  // Corner triangles.
  for (float sx : {-1.0f, 1.0f})
    for (float sy : {-1.0f, 1.0f})
      for (float sz : {-1.0f, 1.0f}) {
        Vec3 n{sx, sy, sz};
        uint16_t a = b.Vertex({0.5f * sx, in * sy, in * sz}, n);
        uint16_t c = b.Vertex({in * sx, 0.5f * sy, in * sz}, n);
        uint16_t d = b.Vertex({in * sx, in * sy, 0.5f * sz}, n);
        b.Triangle(a, c, d, n);
      }
}

// A solid of revolution about y through the rings (radius, y) from the bottom up, with flat caps where the
// first and last rings have a radius; normals from the profile's slope (smooth round the axis).
void Lathe(Builder& b, const std::vector<Vec2>& rings, int segments) {
  for (size_t r = 0; r + 1 < rings.size(); ++r) {
    Vec2 lo = rings[r], hi = rings[r + 1];
    // The outward normal of the profile segment: (dy, -dr) turned outwards.
    float dr = hi.x - lo.x, dy = hi.y - lo.y;
    Vec2 pn{dy, -dr};
    int first = static_cast<int>(b.data.vertices.size());
    for (int i = 0; i <= segments; ++i) {
      float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
      float s = std::sin(a), c = std::cos(a);
      Vec3 n{s * pn.x, pn.y, c * pn.x};
      b.Vertex({s * lo.x, lo.y, c * lo.x}, n);
      b.Vertex({s * hi.x, hi.y, c * hi.x}, n);
    }
    for (int i = 0; i < segments; ++i) {
      auto v = [&](int k) { return static_cast<uint16_t>(first + k); };
      const MeshVertex& m = b.data.vertices[static_cast<size_t>(first + i * 2)];
      Vec3 out{m.nx, m.ny, m.nz};
      if (lo.x <= 1e-5f)
        b.Triangle(v(i * 2), v(i * 2 + 3), v(i * 2 + 1), out);
      else if (hi.x <= 1e-5f)
        b.Triangle(v(i * 2), v(i * 2 + 2), v(i * 2 + 1), out);
      else
        b.Quad(v(i * 2), v(i * 2 + 2), v(i * 2 + 3), v(i * 2 + 1), out);
    }
  }
  if (rings.front().x > 1e-5f) Disc(b, rings.front().y, rings.front().x, Vec3::down());
  if (rings.back().x > 1e-5f) Disc(b, rings.back().y, rings.back().x, Vec3::up());
}

// A ring lying in XZ: outer diameter 1, tube 0.3 thick (y -0.15..0.15).
void Torus(Builder& b, int segments, int sides) {
  const float major = 0.35f, minor = 0.15f;
  int first = static_cast<int>(b.data.vertices.size());
  for (int i = 0; i <= segments; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
    Vec3 radial{std::sin(a), 0, std::cos(a)};
    for (int j = 0; j <= sides; ++j) {
      float t = 2 * kPi * static_cast<float>(j) / static_cast<float>(sides);
      Vec3 n = radial * std::cos(t) + Vec3::up() * std::sin(t);
      b.Vertex(radial * major + n * minor, n);
    }
  }
  int cols = sides + 1;
  for (int i = 0; i < segments; ++i)
    for (int j = 0; j < sides; ++j) {
      auto v = [&](int ii, int jj) { return static_cast<uint16_t>(first + ii * cols + jj); };
      const MeshVertex& m = b.data.vertices[static_cast<size_t>(first + i * cols + j)];
      b.Quad(v(i, j), v(i + 1, j), v(i + 1, j + 1), v(i, j + 1), Vec3{m.nx, m.ny, m.nz});
    }
}

// A box whose top face is `top` of the bottom's size, centred: hats, cabins, hoppers.
void TaperBox(Builder& b, float top) {
  float h = 0.5f, t = 0.5f * top;
  Vec3 lo[4] = {{-h, -0.5f, -h}, {h, -0.5f, -h}, {h, -0.5f, h}, {-h, -0.5f, h}};
  Vec3 hi[4] = {{-t, 0.5f, -t}, {t, 0.5f, -t}, {t, 0.5f, t}, {-t, 0.5f, t}};
  for (int i = 0; i < 4; ++i) {
    int j = (i + 1) % 4;
    Vec3 n = Vec3::Cross(lo[j] - lo[i], hi[i] - lo[i]);
    Vec3 mid = (lo[i] + lo[j]) * 0.5f;
    if (Vec3::Dot(n, Vec3{mid.x, 0, mid.z}) < 0) n = n * -1.0f;
    b.Quad(b.Vertex(lo[i], n), b.Vertex(lo[j], n), b.Vertex(hi[j], n), b.Vertex(hi[i], n), n);
  }
  b.Quad(b.Vertex(lo[0], Vec3::down()), b.Vertex(lo[1], Vec3::down()), b.Vertex(lo[2], Vec3::down()), b.Vertex(lo[3], Vec3::down()),
         Vec3::down());
  b.Quad(b.Vertex(hi[0], Vec3::up()), b.Vertex(hi[1], Vec3::up()), b.Vertex(hi[2], Vec3::up()), b.Vertex(hi[3], Vec3::up()),
         Vec3::up());
}

// A triangle extruded along x: full depth at the bottom, rising to the back edge (z = -0.5) at the top: a ramp,
// a windscreen, a roof slope.
void Wedge(Builder& b) {
  Vec3 p[6] = {{-0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, -0.5f},
               {0.5f, -0.5f, -0.5f},  {0.5f, -0.5f, 0.5f},  {0.5f, 0.5f, -0.5f}};
  auto face = [&](std::initializer_list<int> ids, Vec3 n) {
    std::vector<uint16_t> v;
    for (int i : ids) v.push_back(b.Vertex(p[i], n));
    if (v.size() == 3)
      b.Triangle(v[0], v[1], v[2], n);
    else
      b.Quad(v[0], v[1], v[2], v[3], n);
  };
  face({0, 1, 2}, Vec3::left());
  face({3, 4, 5}, Vec3::right());
  face({0, 1, 4, 3}, Vec3::down());
  face({0, 2, 5, 3}, Vec3::back());
  face({1, 4, 5, 2}, Vec3(0, 1, 1).normalized());
}

void QuadMesh(Builder& b) {
  Vec3 n = Vec3::back();  // seen by a camera looking along +Z
  uint16_t a = b.Vertex({-0.5f, -0.5f, 0}, n);
  uint16_t c = b.Vertex({0.5f, -0.5f, 0}, n);
  uint16_t d = b.Vertex({0.5f, 0.5f, 0}, n);
  uint16_t e = b.Vertex({-0.5f, 0.5f, 0}, n);
  b.Quad(a, c, d, e, n);
}
}  // namespace

MeshData BuildPrimitiveMesh(PrimitiveMesh mesh) {
  Builder b;
  switch (mesh) {
    case PrimitiveMesh::Box: Box(b); break;
    case PrimitiveMesh::Cylinder: Cylinder(b); break;
    case PrimitiveMesh::Sphere: Ball(b, kRoundSegments, 10, 0, 0.5f); break;
    // Fits the unit box: round in XZ, a straight middle of 0.5 and caps of 0.25 each.
    case PrimitiveMesh::Capsule: Ball(b, kRoundSegments, 10, 0.25f, 0.25f); break;
    case PrimitiveMesh::Cone: Cone(b); break;
    case PrimitiveMesh::Plane: Plane(b, 5); break;
    case PrimitiveMesh::Quad: QuadMesh(b); break;
  }
  // A member is not moved implicitly on return; without std::move both vectors would be copied.
  return std::move(b.data);
}

MeshData BuildShapedMesh(DrawShape shape) {
  Builder b;
  switch (shape) {
    case DrawShape::BevelBox: BevelBox(b, 0.08f); break;
    // A drum: straight sides, its rims rounded off in two steps.
    case DrawShape::RoundCylinder:
      Lathe(b, {{0.40f, -0.5f}, {0.47f, -0.47f}, {0.5f, -0.40f}, {0.5f, 0.40f}, {0.47f, 0.47f}, {0.40f, 0.5f}}, kRoundSegments);
      break;
    case DrawShape::Taper: Lathe(b, {{0.5f, -0.5f}, {0.3f, 0.5f}}, kRoundSegments); break;
    case DrawShape::TaperBox: TaperBox(b, 0.6f); break;
    case DrawShape::Torus: Torus(b, kRoundSegments, 8); break;
    case DrawShape::Wedge: Wedge(b); break;
  }
  return std::move(b.data);
}

MeshData BuildPuffMesh() {
  Builder b;
  Ball(b, 6, 4, 0, 0.5f);
  return std::move(b.data);
}
