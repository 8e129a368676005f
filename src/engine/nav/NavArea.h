#pragma once
// A walkable area: convex polygons on the ground plane (x/z, each flat or evenly sloped), joined
// where their edges run along each other. Queries find the nearest walkable point and the
// corners of the shortest way between two points.
//
// Ends of a path must lie on the area: within kOnAreaDistance of a polygon across the ground
// and kHeightTolerance above or below it. A target that lies on the area but cannot be reached
// (another island, or a part shut off by the area mask) gives a partial path: it walks to the
// reachable point nearest the target, and counts as a path. A target off the area gives none;
// callers sample the nearest walkable point first when they want to get close anyway.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Math.h"

namespace driftholm::engine {

struct NavMeshHit {
  Vec3 position;
  float distance = 0;
  int polygon = -1;
  int area = 0;
};

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };
const char* ToString(NavMeshPathStatus status);

class NavMeshPath {
 public:
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
  // From the start to the end (or, for a partial path, the nearest reachable point).
  std::vector<Vec3> corners;

  void ClearCorners() {
    corners.clear();
    status = NavMeshPathStatus::PathInvalid;
  }
  float Length() const;
};

class NavArea {
 public:
  static constexpr int kAllAreas = -1;
  static constexpr float kOnAreaDistance = 0.25f;
  static constexpr float kHeightTolerance = 1.0f;
  // Edges closer than this count as one line; heights closer than kStepHeight as one floor.
  static constexpr float kEdgeTolerance = 0.01f;
  static constexpr float kStepHeight = 0.5f;

  NavArea() = default;

  // Adds a convex polygon given around its rim in either direction; collinear rim points are
  // kept (they let a neighbour join along part of an edge). `area` is a bit index (0..31) for
  // area masks. Returns its index, or -1 with an error line for fewer than three points, a rim
  // without area, a dent, a wall (no ground extent) or an area index out of range.
  int AddPolygon(const std::vector<Vec3>& rim, int area = 0);
  void Clear();

  std::size_t polygonCount() const { return polys_.size(); }
  // The rim as stored (counter-clockwise seen from above).
  const std::vector<Vec3>& Rim(int polygon) const { return polys_[static_cast<std::size_t>(polygon)].rim; }
  int Area(int polygon) const { return polys_[static_cast<std::size_t>(polygon)].area; }
  // Polygons joined to `polygon` across an edge stretch (one entry per stretch).
  std::vector<int> Neighbours(int polygon) const;
  std::size_t linkCount() const;

  // The nearest walkable point within `maxDistance` of `p`, over the areas of `areaMask`.
  std::optional<NavMeshHit> SamplePosition(Vec3 p, float maxDistance, int areaMask = kAllAreas) const;
  // Fills `path` and returns true for a complete or partial path; false (status invalid, no
  // corners) when either end is off the area.
  bool CalculatePath(Vec3 from, Vec3 to, int areaMask, NavMeshPath& path) const;
  // The point of the area on which `p` stands, with the tolerances above.
  std::optional<NavMeshHit> Locate(Vec3 p, int areaMask = kAllAreas) const;

 private:
  struct Link {
    int to;
    int back;          // index of the reverse link in the neighbour's list
    Vec3 left, right;  // seen from inside this polygon looking out
    Vec3 mid;
  };
  struct Poly {
    std::vector<Vec3> rim;
    float minX, minZ, maxX, maxZ;
    Vec3 normal;  // plane: dot(normal, p) = offset, normal.y > 0
    float offset;
    int area;
    std::vector<Link> links;
    // Distances between the middles of the polygon's links, links.size() squared.
    std::vector<float> across;
  };
  struct Node {
    float g;
    int parent;
    int parentLink;  // in the parent's list
    int entry;       // the link back to the parent, in this polygon's list; -1 for the start
    Vec3 pos;
    std::uint32_t stamp;
    bool closed;
  };

  static bool InMask(int area, int mask) { return mask == kAllAreas || (mask & (1 << area)) != 0; }
  float HeightAt(const Poly& p, float x, float z) const;
  // Nearest point of the polygon to `p` across the ground, at the polygon's height.
  Vec3 ClosestPoint(const Poly& poly, Vec3 p) const;
  void Join(int a, int b);
  std::optional<NavMeshHit> Find(Vec3 p, float maxDistance, float maxAcross, float maxHeight, int mask) const;
  void Funnel(Vec3 start, Vec3 end, int last, NavMeshPath& path) const;

  std::vector<Poly> polys_;

  // Scratch of the path search, kept between queries so a query allocates nothing.
  mutable std::vector<Node> nodes_;
  mutable std::vector<std::pair<float, int>> open_;
  mutable std::vector<int> chain_;
  mutable std::vector<std::pair<Vec3, Vec3>> portals_;
  mutable std::uint32_t stamp_ = 0;
};

}  // namespace driftholm::engine
