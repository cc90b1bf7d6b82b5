/*
 * Turns floor quads and obstacle volumes into a Detour navigation mesh of one tile, and keeps
 * results in memory and in one disk file. The input collects world-space geometry and serialises
 * it into a byte key; GetOrBuild looks that key up in memory, then on disk, and only then runs the
 * Recast pipeline. A fresh build is saved to disk, and either result goes to the front of the
 * memory list. Finished meshes are shared and const, so a mesh dropped from the list lives on
 * while someone holds it.
 */
#include "platform/nav/NavMeshBuilder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "platform/log/Log.h"

namespace {

// Recast reports its own failures through the context; pass them on to our log.
class BuildContext : public rcContext {
 public:
  BuildContext() : rcContext(true) {}

 protected:
  // Progress messages are dropped; whatever is neither progress nor an error is logged as a
  // warning. The text is built from the given length, with a negative one taken as empty.
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_PROGRESS) return;
    std::string text(msg, static_cast<size_t>(std::max(0, len)));
    if (category == RC_LOG_ERROR)
      Log::Error("Navigation mesh build: {0}", text);
    else
      Log::Warning("Navigation mesh build: {0}", text);
  }
};

// Recast objects must go back through Recast's own free functions. With these deleters every early
// return in Build releases what was allocated so far.
struct HeightfieldDel { void operator()(rcHeightfield* p) const { rcFreeHeightField(p); } };
struct CompactDel { void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); } };
struct ContourDel { void operator()(rcContourSet* p) const { rcFreeContourSet(p); } };
struct PolyMeshDel { void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); } };
struct DetailDel { void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); } };

constexpr unsigned short kWalkableFlag = 1;
// Keeps a single tile within Detour's 16-bit vertex coordinates and the memory within reason.
constexpr int kMaxCellsPerAxis = 8000;
// Tighter than the limit per axis: 4000 x 4000 cells just fit, while 8000 x 8000 would be 64
// million.
constexpr long kMaxCells = 16'000'000;

std::shared_ptr<const NavMeshData> Fail(const char* step) {
  Log::Error("Navigation mesh build failed: {0}", step);
  return nullptr;
}

// Adds the raw bytes, so keys match only on bit-identical floats (0 and -0 differ). Keys can
// contain zero bytes and must be handled by size, not as C strings.
void Append(std::string& key, float v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); }

struct CacheEntry {
  std::string key;
  std::shared_ptr<const NavMeshData> mesh;
};
std::vector<CacheEntry>& Cache() {
  static std::vector<CacheEntry> cache;  // most recently used first
  return cache;
}

// An empty directory turns the disk cache off: DiskFile then returns an empty path, on which both
// loading and saving return at once.
std::string& DiskCacheDir() {
  static std::string dir;
  return dir;
}

// --- the disk cache ------------------------------------------------------------------------------------

constexpr char kMagic[8] = {'C', 'W', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr uint32_t kFormat = 1;  // raised when the layout below or the build's own settings change
// Far beyond the level's mesh (a few hundred kilobytes): a larger file is not read.
constexpr uint64_t kMaxFileBytes = 64ull << 20;

// Written and read as raw memory, so the field order and sizes are the file format, in the
// machine's byte order. The key (keyBytes) and then the tile data (dataBytes) follow it directly;
// a change here needs a new kFormat.
struct DiskHeader {
  char magic[8];
  uint32_t format;
  uint32_t keyBytes;
  uint64_t keyHash;
  uint32_t dataBytes;
  int32_t polygons;
  uint64_t dataHash;
};

uint64_t Fnv1a(const void* bytes, size_t n) {
  uint64_t h = 1469598103934665603ull;
  const auto* p = static_cast<const unsigned char*>(bytes);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

std::string DiskFile() { return DiskCacheDir().empty() ? "" : DiskCacheDir() + "/navmesh.bin"; }

}  // namespace

// Also frees the tile data, which the mesh took over through DT_TILE_FREE_DATA.
NavMeshData::~NavMeshData() { dtFreeNavMesh(mesh_); }

// Holds everything Build reads from the input, so a new setting that affects the mesh must be
// added here or stale meshes will be reused. Counts go before their lists so that different splits
// cannot give the same bytes. One floor and no cuts make 6 + 1 + 12 + 1 = 20 floats, 80 bytes. The
// order of floors and cuts matters too.
std::string NavMeshBuildInput::Key() const {
  std::string key;
  const NavMeshBuildSettings& s = settings;
  for (float v : {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.cellSize, s.cellHeight, s.maxSlope}) Append(key, v);
  Append(key, static_cast<float>(floors.size()));
  for (const NavFloorQuad& f : floors)
    for (const Vec3& c : f.corners) {
      Append(key, c.x);
      Append(key, c.y);
      Append(key, c.z);
    }
  Append(key, static_cast<float>(cuts.size()));
  for (const NavCutVolume& v : cuts) {
    Append(key, static_cast<float>(v.footprint.size()));
    for (const Vec2& p : v.footprint) {
      Append(key, p.x);
      Append(key, p.y);
    }
    Append(key, v.minY);
    Append(key, v.maxY);
  }
  return key;
}

namespace {
bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

// The yaw turns the rectangle about its own centre in local space, before the matrix applies.
// Corners run around the outline, which Build relies on when it splits the quad along corners 0
// and 2: size (4, 2) gives (-2,-1), (-2,1), (2,1), (2,-1). A corner that is not finite returns
// false and adds nothing.
bool NavMeshBuildInput::AddFloor(const Mat4& localToWorld, const Vec3& center, const Vec2& size, float yaw) {
  Quat turn = Quat::Euler(0, yaw, 0);
  float hx = size.x * 0.5f, hz = size.y * 0.5f;
  const Vec2 offsets[4] = {{-hx, -hz}, {-hx, hz}, {hx, hz}, {hx, -hz}};
  NavFloorQuad q;
  for (int i = 0; i < 4; ++i) {
    q.corners[i] = localToWorld.MultiplyPoint(center + turn * Vec3(offsets[i].x, 0, offsets[i].y));
    if (!Finite(q.corners[i])) return false;
  }
  floors.push_back(q);
  return true;
}

namespace {
// Twice the signed area of the triangle o, a, b: positive for a left turn, 0 when the points are
// in line or coincide.
float Cross(const Vec2& o, const Vec2& a, const Vec2& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Convex outline of a few points (monotone chain).
std::vector<Vec2> ConvexHull(std::vector<Vec2> pts) {
  std::sort(pts.begin(), pts.end(), [](const Vec2& a, const Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  if (pts.size() < 3) return pts;
  std::vector<Vec2> hull(2 * pts.size());
  size_t k = 0;
  // Lower chain, left to right. Popping on 0 as well as on right turns removes duplicates and
  // points along an edge, so the eight corners of an upright box, which project in pairs, leave
  // four.
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && Cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  // Upper chain, back from right to left. The bound t keeps the pops from eating into the finished
  // lower chain.
  for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && Cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
    hull[k++] = pts[i - 1];
  }
  // The walk ends on the point it began with, so the last entry is dropped. Points all on one line
  // leave two.
  hull.resize(k - 1);
  return hull;
}
}  // namespace

// Reduces the box to an upright prism: the outline of its shadow on XZ, from its lowest to its
// highest corner. A tilted box therefore blocks more than its own volume. False means a corner was
// not finite; a box whose shadow has no area returns true but adds no cut.
bool NavMeshBuildInput::AddBox(const Mat4& localToWorld, const Vec3& center, const Vec3& size, float yaw) {
  Quat turn = Quat::Euler(0, yaw, 0);
  Vec3 h = size * 0.5f;
  std::vector<Vec2> pts;
  NavCutVolume v;
  v.minY = std::numeric_limits<float>::max();
  v.maxY = std::numeric_limits<float>::lowest();
  for (int i = 0; i < 8; ++i) {
    Vec3 local(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
    Vec3 w = localToWorld.MultiplyPoint(center + turn * local);
    if (!Finite(w)) return false;
    pts.push_back({w.x, w.z});
    v.minY = std::min(v.minY, w.y);
    v.maxY = std::max(v.maxY, w.y);
  }
  v.footprint = ConvexHull(std::move(pts));
  if (v.footprint.size() >= 3) cuts.push_back(std::move(v));
  return true;
}

// Runs the Recast stages in order, each consuming the previous one's result, and hands the
// polygons to Detour. Any failing stage logs its name and returns null.
std::shared_ptr<const NavMeshData> NavMeshBuilder::Build(const NavMeshBuildInput& input) {
  auto started = std::chrono::steady_clock::now();
  const NavMeshBuildSettings& s = input.settings;
  if (input.floors.empty()) return Fail("no walkable floor");
  // Written as negated comparisons so that NaN, which fails every comparison, is refused too.
  if (!(s.cellSize > 0.0f) || !(s.cellHeight > 0.0f) || !(s.agentHeight > 0.0f) || !(s.agentRadius >= 0.0f) ||
      !(s.agentMaxClimb >= 0.0f) || !std::isfinite(s.maxSlope))
    return Fail("cell size, cell height and agent height must be positive");
  // Every count of cells below is checked as a float before it becomes an int (a cast out of range is
  // undefined, and Recast would loop over it).
  if (!(12.0f / s.cellSize < kMaxCellsPerAxis) || !(s.agentHeight / s.cellHeight < RC_SPAN_MAX_HEIGHT) ||
      !(s.agentMaxClimb / s.cellHeight < RC_SPAN_MAX_HEIGHT) || !(s.agentRadius / s.cellSize < kMaxCellsPerAxis))
    return Fail("the cell size is too small, or the agent too large for it");

  // Floor geometry: two triangles per quad.
  std::vector<float> verts;
  std::vector<int> tris;
  for (const NavFloorQuad& f : input.floors) {
    // Quads share no vertices: the second one starts at base 4 and gives triangles 4, 5, 6 and 4,
    // 6, 7.
    int base = static_cast<int>(verts.size() / 3);
    for (const Vec3& c : f.corners) verts.insert(verts.end(), {c.x, c.y, c.z});
    tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  int nverts = static_cast<int>(verts.size() / 3);
  int ntris = static_cast<int>(tris.size() / 3);
  for (float v : verts)
    if (!std::isfinite(v)) return Fail("floor corners are not finite numbers");

  rcConfig cfg;
  std::memset(&cfg, 0, sizeof cfg);
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.maxSlope;
  // Rounded against the agent: height and radius up, climb down. With cells 0.25 high, a height of
  // 2 is 8 cells and a climb of 0.4 is 1; with cells 0.2 wide, a radius of 0.5 is 3. Recast needs
  // a walkable height of at least 3 cells.
  cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(s.agentHeight / cfg.ch)));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Region sizes count cells, so they shrink with the cell size: at 0.25 units per cell, 64 cells
  // are 4 square units. Isolated patches smaller than that vanish from the mesh, and regions under
  // mergeRegionArea are joined to neighbours where possible.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.detailSampleDist = cfg.cs * 6.0f;
  cfg.detailSampleMaxError = cfg.ch;
  rcCalcBounds(verts.data(), nverts, cfg.bmin, cfg.bmax);
  // Room below the floors and above them for the agent. Recast rounds a floor's height up to the next
  // cell, and a whole cell up when it lies exactly on a cell boundary; placing the lowest floor just
  // under a boundary keeps it (and floors a whole number of cells above it) within 0.01 cell of its
  // true height, so agents stand on it rather than a cell above it.
  cfg.bmin[1] -= 9.99f * cfg.ch;
  cfg.bmax[1] += s.agentHeight + 1.0f;
  if (!((cfg.bmax[0] - cfg.bmin[0]) / cfg.cs < kMaxCellsPerAxis) ||
      !((cfg.bmax[2] - cfg.bmin[2]) / cfg.cs < kMaxCellsPerAxis))
    return Fail("the floors are too large for the cell size");
  // Rounds to the nearest cell, so a floor narrower than half a cell gets a width of 0, which the
  // next check refuses.
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  if (cfg.width < 1 || cfg.height < 1 || cfg.width > kMaxCellsPerAxis || cfg.height > kMaxCellsPerAxis ||
      static_cast<long>(cfg.width) * cfg.height > kMaxCells)
    return Fail("the floors are too large for the cell size");
  if ((cfg.bmax[1] - cfg.bmin[1]) / cfg.ch >= RC_SPAN_MAX_HEIGHT) return Fail("the floors span too many heights");

  BuildContext ctx;
  std::unique_ptr<rcHeightfield, HeightfieldDel> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return Fail("heightfield");
  // Floors are flat by construction, so every floor triangle is walkable whatever its winding.
  std::vector<unsigned char> areas(static_cast<size_t>(ntris), RC_WALKABLE_AREA);
  if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), areas.data(), ntris, *solid, cfg.walkableClimb))
    return Fail("rasterising the floors");
  // This filter can make spans walkable again, so it has to run before the ledge filter, whose
  // result it would otherwise undo.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, CompactDel> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return Fail("compact heightfield");
  solid.reset();

  // Obstacles are cut before the erosion, so agents keep their radius from them as from floor edges.
  // A volume blocks a floor cell when it overlaps the agent standing there: from agentHeight below its
  // bottom up to its top.
  for (const NavCutVolume& v : input.cuts) {
    // Recast takes x, y, z triples but ignores their y here; the height range is passed
    // separately. With an agent height of 2 and cells 0.25 high, a box from 1 to 3 blocks floor
    // cells from -1 to 3.25.
    if (v.footprint.size() < 3) continue;
    std::vector<float> poly;
    for (const Vec2& p : v.footprint) poly.insert(poly.end(), {p.x, 0.0f, p.y});
    rcMarkConvexPolyArea(&ctx, poly.data(), static_cast<int>(v.footprint.size()), v.minY - s.agentHeight,
                         v.maxY + cfg.ch, RC_NULL_AREA, *chf);
  }
  // A radius of 0 cells skips erosion, so the mesh then reaches right up to edges and obstacles.
  if (cfg.walkableRadius > 0 && !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return Fail("erosion");

  // The region step floods outwards along these distances and needs them computed first.
  if (!rcBuildDistanceField(&ctx, *chf)) return Fail("distance field");
  if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return Fail("regions");

  std::unique_ptr<rcContourSet, ContourDel> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return Fail("contours");
  std::unique_ptr<rcPolyMesh, PolyMeshDel> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return Fail("polygon mesh");
  std::unique_ptr<rcPolyMeshDetail, DetailDel> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return Fail("detail mesh");
  // The detail mesh took its heights from the compact heightfield, so neither can be freed
  // earlier. The polygon and detail meshes must stay until the tile data is made, as the
  // parameters below only point into their arrays.
  chf.reset();
  cset.reset();
  if (pmesh->npolys == 0) return Fail("nothing walkable is left after cutting the obstacles");
  if (pmesh->nverts >= 0xffff) return Fail("too many vertices for one tile");

  // Detour's query filter passes over polygons without any flag set, so without this step no path
  // could be found.
  for (int i = 0; i < pmesh->npolys; ++i)
    pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

  dtNavMeshCreateParams params;
  std::memset(&params, 0, sizeof params);
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // These three are in world units, unlike the cell counts of the same names in cfg.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) return Fail("Detour tile data");
  dtNavMesh* nav = dtAllocNavMesh();
  if (!nav) {
    dtFree(data);
    return Fail("Detour mesh allocation");
  }
  // Once init succeeds the mesh owns the buffer; when it fails the buffer is still ours and is
  // freed here.
  if (dtStatusFailed(nav->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);
    dtFreeNavMesh(nav);
    return Fail("Detour mesh");
  }

  auto out = std::shared_ptr<NavMeshData>(new NavMeshData());
  out->mesh_ = nav;
  out->polygons_ = pmesh->npolys;
  out->buildMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  return out;
}

// Returns a mesh only if the file was made for exactly this key. Checks run from cheap to costly:
// size, header, key hash, the key itself, then the data hash. Every null sends GetOrBuild on to a
// full build; a missing file or other content is logged as information, damage as a warning.
std::shared_ptr<const NavMeshData> NavMeshBuilder::LoadFromDisk(const std::string& key) {
  namespace fs = std::filesystem;
  const std::string path = DiskFile();
  if (path.empty()) return nullptr;
  auto started = std::chrono::steady_clock::now();
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  if (ec) {
    Log::Info("Navigation mesh cache {0} not found; building the mesh", path);
    return nullptr;
  }
  auto damaged = [&](const char* why) {
    Log::Warning("Navigation mesh cache {0} is damaged ({1}); rebuilding it", path, why);
    return nullptr;
  };
  if (size > kMaxFileBytes) return damaged("larger than any mesh");
  DiskHeader h;
  if (size < sizeof h) return damaged("cut short");
  std::ifstream in(path, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return damaged("unreadable");
  if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) return damaged("not a navigation mesh cache");
  if (h.format != kFormat) {
    Log::Info("Navigation mesh cache {0} is of another format; rebuilding it", path);
    return nullptr;
  }
  // Widened to 64 bits so that two large 32-bit counts cannot wrap around to a matching sum.
  // Together with the limit on the file size, this bounds the allocations and the casts to int
  // below.
  if (sizeof h + uint64_t{h.keyBytes} + h.dataBytes != size) return damaged("its size is not what its header says");
  if (h.keyBytes != key.size() || h.keyHash != Fnv1a(key.data(), key.size())) {
    Log::Info("Navigation mesh cache {0} was made for other level content; rebuilding it", path);
    return nullptr;
  }
  std::string storedKey(h.keyBytes, '\0');
  if (!in.read(storedKey.data(), static_cast<std::streamsize>(storedKey.size()))) return damaged("unreadable");
  if (storedKey != key) {
    // The hashes agree and the input does not: the file was altered (or two inputs share a hash).
    Log::Info("Navigation mesh cache {0} was made for other level content; rebuilding it", path);
    return nullptr;
  }
  if (h.dataBytes == 0 || h.polygons <= 0) return damaged("no mesh in it");
  // Has to come from Detour's allocator, because the mesh later releases it with dtFree.
  auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(h.dataBytes), DT_ALLOC_PERM));
  if (!data) return damaged("no memory for its data");
  // Checked before init, as Detour follows the counts and indices stored in the data.
  if (!in.read(reinterpret_cast<char*>(data), h.dataBytes) || Fnv1a(data, h.dataBytes) != h.dataHash) {
    dtFree(data);
    return damaged("its data is not what its hash says");
  }
  dtNavMesh* nav = dtAllocNavMesh();
  // Covers both a failed allocation and a refused tile; dtFreeNavMesh accepts null.
  if (!nav || dtStatusFailed(nav->init(data, static_cast<int>(h.dataBytes), DT_TILE_FREE_DATA))) {
    dtFree(data);
    dtFreeNavMesh(nav);
    return damaged("Detour refuses its data");
  }
  auto out = std::shared_ptr<NavMeshData>(new NavMeshData());
  out->mesh_ = nav;
  out->polygons_ = h.polygons;
  // For a loaded mesh buildMs_ holds the time of the load, not of the original build.
  out->loaded_ = true;
  out->buildMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  Log::Info("Navigation mesh loaded from {0} in {1:.1f} ms ({2} polygons)", path, out->buildMs_, out->polygons_);
  return out;
}

// The mesh has a single tile, so the data of tile 0 is all there is to store. Failure costs only a
// rebuild at the next start, so it is logged and not reported to the caller.
void NavMeshBuilder::SaveToDisk(const std::string& key, const NavMeshData& mesh) {
  namespace fs = std::filesystem;
  const std::string path = DiskFile();
  const dtNavMesh* nav = mesh.navMesh();
  const dtMeshTile* tile = nav && nav->getMaxTiles() > 0 ? nav->getTile(0) : nullptr;
  if (path.empty() || !tile || !tile->data || tile->dataSize <= 0) return;
  DiskHeader h;
  std::memset(&h, 0, sizeof h);
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.format = kFormat;
  h.keyBytes = static_cast<uint32_t>(key.size());
  h.keyHash = Fnv1a(key.data(), key.size());
  h.dataBytes = static_cast<uint32_t>(tile->dataSize);
  h.polygons = mesh.polygonCount();
  h.dataHash = Fnv1a(tile->data, h.dataBytes);
  std::error_code ec;
  // The error is not checked here: without the directory the file below cannot be opened, and that
  // is reported.
  fs::create_directories(DiskCacheDir(), ec);
  // Written beside the target and renamed over it when complete, so a write cut short leaves the
  // previous cache file as it was.
  const std::string part = path + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    out.write(key.data(), static_cast<std::streamsize>(key.size()));
    out.write(reinterpret_cast<const char*>(tile->data), h.dataBytes);
    // Closed before the check, because a full disk may show only when the buffered bytes are
    // flushed.
    out.close();
    if (!out) {
      Log::Warning("Navigation mesh cache {0} could not be written; the next start builds the mesh again", path);
      fs::remove(part, ec);
      return;
    }
  }
  fs::rename(part, path, ec);
  if (ec) {
    Log::Warning("Navigation mesh cache {0} could not be written ({1}); the next start builds the mesh again", path,
                 ec.message());
    fs::remove(part, ec);
  }
}

// Null means the build failed; otherwise the mesh is now the most recently used entry.
std::shared_ptr<const NavMeshData> NavMeshBuilder::GetOrBuild(const NavMeshBuildInput& input) {
  std::string key = input.Key();
  auto& cache = Cache();
  for (size_t i = 0; i < cache.size(); ++i) {
    if (cache[i].key != key) continue;
    // A copy, since erasing the entry would leave a reference to it dangling.
    CacheEntry hit = cache[i];
    cache.erase(cache.begin() + static_cast<long>(i));
    cache.insert(cache.begin(), hit);
    Log::Debug("Navigation mesh reused from the cache ({0} polygons)", hit.mesh->polygonCount());
    return hit.mesh;
  }
  auto mesh = LoadFromDisk(key);
  if (!mesh) {
    mesh = Build(input);
    if (!mesh) return nullptr;  // failures are not cached: the log shows them on every load
    Log::Info("Navigation mesh built in {0} ms ({1} polygons)",
              static_cast<long>(std::lround(mesh->buildMilliseconds())), mesh->polygonCount());
    SaveToDisk(key, *mesh);
  }
  // Saving needed the key, so it is moved only now.
  cache.insert(cache.begin(), CacheEntry{std::move(key), mesh});
  // The least recently used entry is at the end and falls off.
  if (static_cast<int>(cache.size()) > kCacheCapacity) cache.resize(kCacheCapacity);
  return mesh;
}

// Leaves the disk file alone, so the next GetOrBuild may load from it instead of building.
void NavMeshBuilder::ClearCache() { Cache().clear(); }
// Applies to later loads and saves; meshes already in memory are still found first.
void NavMeshBuilder::SetDiskCache(const std::string& dir) { DiskCacheDir() = dir; }
std::string NavMeshBuilder::diskCacheFile() { return DiskFile(); }
int NavMeshBuilder::cacheSize() { return static_cast<int>(Cache().size()); }
