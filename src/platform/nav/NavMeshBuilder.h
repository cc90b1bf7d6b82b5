#pragma once
// Builds one single-tile Detour navigation mesh from flat walkable floors and box obstacles, all given in
// world space (+Y up, like Recast). Built meshes are cached in memory by their input, so reloading the
// same level reuses the mesh instead of rebuilding it, and on disk (SetDiskCache), so that a start loads the
// level's mesh in a millisecond instead of building it in a tenth of a second.
//
// The disk cache is one file, DIR/navmesh.bin: the whole build input (every number of it, with its hash) and
// the Detour tile data with its hash. It is used only when its input is the one asked for, byte for byte; a
// file that is missing, made for other input (the level, a template's obstacle or an agent setting changed)
// or damaged (cut short, its data not what its hash says, data Detour refuses) is replaced by a fresh build,
// with a log line saying which.
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"

class dtNavMesh;

struct NavMeshBuildSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentMaxClimb = 0.4f;
  float cellSize = 0.25f;
  float cellHeight = 0.1f;
  float maxSlope = 45.0f;  // degrees
};

// A flat walkable quad (corners in order around it).
struct NavFloorQuad {
  Vec3 corners[4];
};

// A volume cut out of the walkable area: a convex footprint in XZ between two heights.
struct NavCutVolume {
  std::vector<Vec2> footprint;  // (x, z), convex
  float minY = 0;
  float maxY = 0;
};

struct NavMeshBuildInput {
  NavMeshBuildSettings settings;
  std::vector<NavFloorQuad> floors;
  std::vector<NavCutVolume> cuts;
  // Every number of the input, as bytes: equal keys build equal meshes.
  std::string Key() const;

  // A floor rectangle (size x by z, turned by yaw degrees about its centre) given in a local space.
  // False (and nothing added) when its world corners are not all finite numbers.
  bool AddFloor(const Mat4& localToWorld, const Vec3& center, const Vec2& size, float yaw);
  // A box (size x, y, z, turned by yaw degrees about its centre) given in a local space; its world
  // footprint is the outline of its eight corners, so a tilted box cuts all it covers. False (and nothing
  // added) when its world corners are not all finite numbers.
  bool AddBox(const Mat4& localToWorld, const Vec3& center, const Vec3& size, float yaw);
};

// A built mesh; read-only once built, so scenes may share it.
class NavMeshData {
 public:
  ~NavMeshData();
  NavMeshData(const NavMeshData&) = delete;
  NavMeshData& operator=(const NavMeshData&) = delete;
  dtNavMesh* navMesh() const { return mesh_; }
  int polygonCount() const { return polygons_; }
  double buildMilliseconds() const { return buildMs_; }
  // Whether it was read from the disk cache rather than built.
  bool loaded() const { return loaded_; }

 private:
  friend class NavMeshBuilder;
  NavMeshData() = default;
  dtNavMesh* mesh_ = nullptr;
  int polygons_ = 0;
  double buildMs_ = 0;
  bool loaded_ = false;
};

class NavMeshBuilder {
 public:
  // Builds without the cache; null (and an error in the log) when the input gives no mesh.
  static std::shared_ptr<const NavMeshData> Build(const NavMeshBuildInput& input);
  // The cached mesh for this input (memory, then the disk cache), or a fresh build (logged with its time) that
  // joins both.
  static std::shared_ptr<const NavMeshData> GetOrBuild(const NavMeshBuildInput& input);
  // Clears the memory cache (the disk cache stays).
  static void ClearCache();
  // The folder of the disk cache (created when a mesh is first written); empty: memory only.
  static void SetDiskCache(const std::string& dir);
  static std::string diskCacheFile();  // empty without a disk cache
  static int cacheSize();
  // A few recent levels are kept; older entries are dropped.
  static constexpr int kCacheCapacity = 4;

 private:
  // The mesh of `key` from the disk cache, or null with the reason logged (missing, other input, damaged).
  static std::shared_ptr<const NavMeshData> LoadFromDisk(const std::string& key);
  // Writes the mesh beside its input, whole or not at all (a new file renamed over the old one).
  static void SaveToDisk(const std::string& key, const NavMeshData& mesh);
};
