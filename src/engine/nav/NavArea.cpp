/*
 * Builds walkable ground from convex polygons and answers nearest-point and path queries on it.
 * AddPolygon brings a rim into a fixed winding, fits a plane to it and links it to earlier
 * polygons along shared edge stretches. CalculatePath places both ends on the area, searches over
 * those links and hands the chain of polygons to Funnel, which turns it into corners. The search
 * state sits in members that are reused from call to call, so path queries on one area must not
 * overlap.
 */
#include "engine/nav/NavArea.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/Log.h"

namespace driftholm::engine {
namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();

// Positive when b points counter-clockwise from a, seen from above; Turn has the opposite sign.
float Cross2(float ax, float az, float bx, float bz) { return ax * bz - az * bx; }
// Distance across the ground (squared where only comparisons need it).
float Across2(Vec3 a, Vec3 b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return dx * dx + dz * dz;
}
float Across(Vec3 a, Vec3 b) { return std::sqrt(Across2(a, b)); }

// Twice the signed area of (a, b, c) on the ground, positive when c lies to the right of a->b
// (the left of a walk is counter-clockwise from its heading, seen from above).
float Turn(Vec3 a, Vec3 b, Vec3 c) { return (c.x - a.x) * (b.z - a.z) - (b.x - a.x) * (c.z - a.z); }
// Ignores height: points less than 1e-6 apart across the ground count as one.
bool Same(Vec3 a, Vec3 b) {
  float dx = a.x - b.x, dz = a.z - b.z;
  return dx * dx + dz * dz < 1e-12f;
}

// Distances between the middles of a polygon's links, for the path search.
template <class P>
void Measure(P& p) {
  // The row length is the number of links, so the table must be rebuilt whenever a link is added.
  const std::size_t n = p.links.size();
  p.across.assign(n * n, 0.0f);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k = 0; k < n; ++k) p.across[i * n + k] = Vec3::Distance(p.links[i].mid, p.links[k].mid);
  }
}

// Closest point of segment a-b to p across the ground (y interpolated).
Vec3 ClosestOnSegment(Vec3 a, Vec3 b, Vec3 p) {
  float ex = b.x - a.x, ez = b.z - a.z;
  float len2 = ex * ex + ez * ez;
  // A segment without ground length gives t = 0, its first point, instead of a division by zero.
  float t = len2 > 0 ? ((p.x - a.x) * ex + (p.z - a.z) * ez) / len2 : 0;
  t = std::clamp(t, 0.0f, 1.0f);
  return a + (b - a) * t;
}
}  // namespace

const char* ToString(NavMeshPathStatus status) {
  switch (status) {
    case NavMeshPathStatus::PathComplete: return "PathComplete";
    case NavMeshPathStatus::PathPartial: return "PathPartial";
    case NavMeshPathStatus::PathInvalid: return "PathInvalid";
  }
  return "PathInvalid";
}

float NavMeshPath::Length() const {
  float sum = 0;
  for (std::size_t i = 1; i < corners.size(); ++i) sum += Vec3::Distance(corners[i - 1], corners[i]);
  return sum;
}

// Polygon indices start again from 0, so those handed out earlier no longer hold.
void NavArea::Clear() {
  polys_.clear();
  nodes_.clear();
}

// Returns the new polygon's index, or -1 when it is refused. The checks all come before the
// polygon is stored, so a refusal leaves the area as it was.
int NavArea::AddPolygon(const std::vector<Vec3>& input, int area) {
  auto refuse = [&](const std::string& why) {
    Log::Error("walkable polygon " + std::to_string(polys_.size()) + " refused: " + why);
    return -1;
  };
  if (area < 0 || area > 31) return refuse("area " + std::to_string(area) + " is not 0..31");
  std::vector<Vec3> rim;
  for (const Vec3& v : input) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return refuse("a point is not a number");
    // Drops a point that repeats the one before it across the ground, even at another height; the
    // loop below does the same for the last point against the first. No edge is then left without
    // a direction.
    if (rim.empty() || Across(rim.back(), v) > 1e-6f) rim.push_back(v);
  }
  while (rim.size() > 1 && Across(rim.front(), rim.back()) <= 1e-6f) rim.pop_back();
  if (rim.size() < 3) return refuse("fewer than three distinct points");
  const std::size_t n = rim.size();
  // Shoelace sum. The unit square (0,0), (1,0), (1,1), (0,1) in x and z gives 0 + 1 + 1 + 0 = 2,
  // twice its area, and the plus sign means counter-clockwise.
  float twiceArea = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Vec3& a = rim[i];
    const Vec3& b = rim[(i + 1) % n];
    twiceArea += Cross2(a.x, a.z, b.x, b.z);
  }
  if (std::fabs(twiceArea) < 1e-6f) return refuse("it covers no ground");
  // From here on the inside lies to the left of each edge. ClosestPoint's inside test, the
  // opposite edge directions in Join and the left and right ends of links all rely on it.
  if (twiceArea < 0) std::reverse(rim.begin(), rim.end());
  for (std::size_t i = 0; i < n; ++i) {
    const Vec3& a = rim[i];
    const Vec3& b = rim[(i + 1) % n];
    const Vec3& c = rim[(i + 2) % n];
    float e1x = b.x - a.x, e1z = b.z - a.z, e2x = c.x - b.x, e2z = c.z - b.z;
    float turn = Cross2(e1x, e1z, e2x, e2z);
    // Scaling by both edge lengths makes this a test on the sine of the turn, the same for small
    // and large polygons. Points along a straight edge pass.
    if (turn < -1e-5f * std::hypot(e1x, e1z) * std::hypot(e2x, e2z)) return refuse("it is not convex");
  }

  Poly poly;
  poly.rim = std::move(rim);
  poly.area = area;
  // Newell's plane through the rim; the ground extent makes its y part non-zero.
  Vec3 normal{}, centroid{};
  for (std::size_t i = 0; i < n; ++i) {
    const Vec3& a = poly.rim[i];
    const Vec3& b = poly.rim[(i + 1) % n];
    normal.x += (a.y - b.y) * (a.z + b.z);
    normal.y += (a.z - b.z) * (a.x + b.x);
    normal.z += (a.x - b.x) * (a.y + b.y);
    centroid += a;
  }
  centroid = centroid / static_cast<float>(n);
  normal = normal.Normalized();
  if (normal.y < 0) normal = -normal;
  // Refuses slopes steeper than about 84 degrees (cosine 0.1). It also keeps HeightAt from
  // dividing by a value near zero.
  if (normal.y < 0.1f) return refuse("it is a wall, not ground");
  poly.normal = normal;
  // The plane goes through the mean of the rim points, so a rim that is not quite flat has its
  // corners slightly off it.
  poly.offset = Vec3::Dot(normal, centroid);
  poly.minX = poly.maxX = poly.rim[0].x;
  poly.minZ = poly.maxZ = poly.rim[0].z;
  for (const Vec3& v : poly.rim) {
    poly.minX = std::min(poly.minX, v.x);
    poly.maxX = std::max(poly.maxX, v.x);
    poly.minZ = std::min(poly.minZ, v.z);
    poly.maxZ = std::max(poly.maxZ, v.z);
  }
  polys_.push_back(std::move(poly));
  const int index = static_cast<int>(polys_.size()) - 1;
  for (int other = 0; other < index; ++other) {
    // A changed link count shows that Join linked this polygon, whose distance table is then out
    // of date. The new polygon is measured once, after all joins.
    const std::size_t before = polys_[static_cast<std::size_t>(other)].links.size();
    Join(index, other);
    if (polys_[static_cast<std::size_t>(other)].links.size() != before) Measure(polys_[static_cast<std::size_t>(other)]);
  }
  Measure(polys_.back());
  return index;
}

// Solves normal · (x, y, z) = offset for y. For a ramp with y = x the normal is about (-0.707,
// 0.707, 0) and the offset 0, so x = 2 gives 1.414 / 0.707 = 2.
float NavArea::HeightAt(const Poly& p, float x, float z) const {
  return (p.offset - p.normal.x * x - p.normal.z * z) / p.normal.y;
}

// Nearest across the ground, not in space: a point over the polygon moves straight up or down onto
// its plane.
Vec3 NavArea::ClosestPoint(const Poly& poly, Vec3 p) const {
  const std::size_t n = poly.rim.size();
  bool inside = true;
  for (std::size_t i = 0; i < n && inside; ++i) {
    const Vec3& a = poly.rim[i];
    const Vec3& b = poly.rim[(i + 1) % n];
    // A point exactly on an edge gives 0 and counts as inside.
    if (Cross2(b.x - a.x, b.z - a.z, p.x - a.x, p.z - a.z) < 0) inside = false;
  }
  if (inside) return {p.x, HeightAt(poly, p.x, p.z), p.z};
  Vec3 best{};
  float bestD = kInf;
  for (std::size_t i = 0; i < n; ++i) {
    Vec3 c = ClosestOnSegment(poly.rim[i], poly.rim[(i + 1) % n], p);
    float d = Across2(c, p);
    if (d < bestD) {
      bestD = d;
      best = c;
    }
  }
  // The height comes from the plane, not from the rim, so it agrees with the result for points
  // inside.
  best.y = HeightAt(poly, best.x, best.z);
  return best;
}

// Links two polygons wherever their edges run along each other, in part or in full. Links are made
// in pairs, one on each side, and each names the index of its partner.
void NavArea::Join(int ia, int ib) {
  Poly& a = polys_[static_cast<std::size_t>(ia)];
  Poly& b = polys_[static_cast<std::size_t>(ib)];
  const float tol = kEdgeTolerance;
  if (a.minX > b.maxX + tol || b.minX > a.maxX + tol || a.minZ > b.maxZ + tol || b.minZ > a.maxZ + tol) return;
  const std::size_t na = a.rim.size(), nb = b.rim.size();
  for (std::size_t i = 0; i < na; ++i) {
    const Vec3 a0 = a.rim[i], a1 = a.rim[(i + 1) % na];
    const float dx = a1.x - a0.x, dz = a1.z - a0.z;
    const float len = std::hypot(dx, dz);
    if (len <= tol) continue;
    const float ux = dx / len, uz = dz / len;
    for (std::size_t k = 0; k < nb; ++k) {
      const Vec3 b0 = b.rim[k], b1 = b.rim[(k + 1) % nb];
      // Neighbours run their shared edge in opposite directions.
      if (dx * (b1.x - b0.x) + dz * (b1.z - b0.z) >= 0) continue;
      // ux, uz has length 1, so the cross product is the distance of b's corner from the line
      // through a's edge.
      if (std::fabs(Cross2(ux, uz, b0.x - a0.x, b0.z - a0.z)) > tol) continue;
      if (std::fabs(Cross2(ux, uz, b1.x - a0.x, b1.z - a0.z)) > tol) continue;
      const float t0 = (b0.x - a0.x) * ux + (b0.z - a0.z) * uz;
      const float t1 = (b1.x - a0.x) * ux + (b1.z - a0.z) * uz;
      // Clips b's edge to a's, measured along a's edge. If a's runs from 0 to 4 and b's from 6
      // back to 1, the shared stretch is 1 to 4.
      const float lo = std::max(0.0f, std::min(t0, t1));
      const float hi = std::min(len, std::max(t0, t1));
      // Polygons that just touch at a corner are not linked.
      if (hi - lo <= tol) continue;
      const float xl = a0.x + ux * lo, zl = a0.z + uz * lo, xh = a0.x + ux * hi, zh = a0.z + uz * hi;
      const Vec3 aLo{xl, HeightAt(a, xl, zl), zl}, aHi{xh, HeightAt(a, xh, zh), zh};
      const Vec3 bLo{xl, HeightAt(b, xl, zl), zl}, bHi{xh, HeightAt(b, xh, zh), zh};
      // Along the stretch the height difference between two planes changes evenly, so it is
      // largest at one of the ends and checking both is enough.
      if (std::fabs(aLo.y - bLo.y) > kStepHeight || std::fabs(aHi.y - bHi.y) > kStepHeight) continue;
      // Seen from inside, an edge's start is on the right and its end on the left.
      const int ai = static_cast<int>(a.links.size()), bi = static_cast<int>(b.links.size());
      a.links.push_back(Link{ib, bi, aHi, aLo, (aHi + aLo) * 0.5f});
      b.links.push_back(Link{ia, ai, bLo, bHi, (bHi + bLo) * 0.5f});
    }
  }
}

// Takes a valid polygon index. A neighbour joined along two stretches is listed twice.
std::vector<int> NavArea::Neighbours(int polygon) const {
  std::vector<int> out;
  for (const Link& l : polys_[static_cast<std::size_t>(polygon)].links) out.push_back(l.to);
  return out;
}

// A join counts twice, once from each side.
std::size_t NavArea::linkCount() const {
  std::size_t n = 0;
  for (const Poly& p : polys_) n += p.links.size();
  return n;
}

// Nearest point in space among the polygons the mask lets through, within separate limits for
// total distance, distance across the ground and height.
std::optional<NavMeshHit> NavArea::Find(Vec3 p, float maxDistance, float maxAcross, float maxHeight, int mask) const {
  // Written as a negation so that a NaN distance is refused as well.
  if (!(maxDistance >= 0) || !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return std::nullopt;
  std::optional<NavMeshHit> best;
  float bestD = maxDistance;
  for (std::size_t i = 0; i < polys_.size(); ++i) {
    const Poly& poly = polys_[i];
    if (!InMask(poly.area, mask)) continue;
    // Distance to the bounding box, 0 when the point is over it. The polygon cannot be nearer than
    // its box, so this skips it before the costlier ClosestPoint.
    const float bx = std::max({poly.minX - p.x, 0.0f, p.x - poly.maxX});
    const float bz = std::max({poly.minZ - p.z, 0.0f, p.z - poly.maxZ});
    const float boxAcross2 = bx * bx + bz * bz;
    if (boxAcross2 > maxAcross * maxAcross || boxAcross2 > bestD * bestD) continue;
    const Vec3 c = ClosestPoint(poly, p);
    if (Across2(c, p) > maxAcross * maxAcross || std::fabs(c.y - p.y) > maxHeight) continue;
    const float d = Vec3::Distance(c, p);
    // The first hit may lie exactly at maxDistance; later ones must be strictly nearer, so a tie
    // goes to the lower index.
    if (best ? d < bestD : d <= bestD) {
      bestD = d;
      best = NavMeshHit{c, d, static_cast<int>(i), poly.area};
      if (d == 0) break;  // nothing is nearer than the point itself
    }
  }
  return best;
}

std::optional<NavMeshHit> NavArea::SamplePosition(Vec3 p, float maxDistance, int areaMask) const {
  return Find(p, maxDistance, kInf, kInf, areaMask);
}

// The height limit keeps a point from being placed on a floor far above or below; among
// overlapping floors within it the nearest wins.
std::optional<NavMeshHit> NavArea::Locate(Vec3 p, int areaMask) const {
  return Find(p, kInf, kOnAreaDistance, kHeightTolerance, areaMask);
}

// False means that one of the ends is not on the area. An end that cannot be reached still returns
// true, with a partial path.
bool NavArea::CalculatePath(Vec3 from, Vec3 to, int areaMask, NavMeshPath& path) const {
  path.ClearCorners();
  auto s = Locate(from, areaMask);
  auto e = Locate(to, areaMask);
  if (!s || !e) return false;
  const Vec3 start = s->position;
  const Vec3 end = e->position;
  const int first = s->polygon, goal = e->polygon;
  // Polygons are convex, so the straight line between two points of one stays inside it.
  if (first == goal) {
    path.corners = {start, end};
    path.status = NavMeshPathStatus::PathComplete;
    return true;
  }

  // A* over polygons; a polygon is entered at the middle of the edge stretch crossed.
  if (++stamp_ == 0) {
    for (Node& nd : nodes_) nd.stamp = 0;
    stamp_ = 1;
  }
  // Must happen before the search: the loop holds references into nodes_, which a resize would
  // break.
  nodes_.resize(polys_.size());
  auto node = [&](int i) -> Node& {
    Node& nd = nodes_[static_cast<std::size_t>(i)];
    if (nd.stamp != stamp_) nd = Node{kInf, -1, -1, -1, {}, stamp_, false};
    return nd;
  };
  // The standard heap functions put the largest first; this reversed order puts the smallest
  // estimate there instead.
  auto later = [](const std::pair<float, int>& a, const std::pair<float, int>& b) { return a.first > b.first; };
  open_.clear();
  Node& root = node(first);
  root.g = 0;
  root.pos = start;
  open_.push_back({Vec3::Distance(start, end), first});

  bool reached = false;
  while (!open_.empty()) {
    std::pop_heap(open_.begin(), open_.end(), later);
    const int u = open_.back().second;
    open_.pop_back();
    Node& nu = node(u);
    // A polygon is pushed again when a shorter way to it turns up, so outdated entries come out
    // later and are skipped.
    if (nu.closed) continue;
    nu.closed = true;
    if (u == goal) {
      reached = true;
      break;
    }
    const Poly& pu = polys_[static_cast<std::size_t>(u)];
    const std::size_t nl = pu.links.size();
    for (std::size_t li = 0; li < nl; ++li) {
      const Link& link = pu.links[li];
      if (!InMask(polys_[static_cast<std::size_t>(link.to)].area, areaMask)) continue;
      Node& nv = node(link.to);
      if (nv.closed) continue;
      // The start polygon has no entry link, so its distance is measured from the start point.
      // Elsewhere it is read from the table, by entry link and exit link.
      const float step = nu.entry < 0 ? Vec3::Distance(nu.pos, link.mid)
                                      : pu.across[static_cast<std::size_t>(nu.entry) * nl + li];
      const float g = nu.g + step;
      if (g >= nv.g) continue;
      nv.g = g;
      nv.parent = u;
      nv.parentLink = static_cast<int>(li);
      // The same stretch as numbered among the neighbour's own links, which picks its row in that
      // table.
      nv.entry = link.back;
      nv.pos = link.mid;
      open_.push_back({g + Vec3::Distance(link.mid, end), link.to});
      std::push_heap(open_.begin(), open_.end(), later);
    }
  }

  if (reached) {
    Funnel(start, end, goal, path);
    path.status = NavMeshPathStatus::PathComplete;
    return true;
  }
  // Partial: the end is on the area but out of reach; walk to the nearest reachable point (every
  // polygon the search closed is reachable, and it closed all it could reach).
  int nearest = first;
  // The start polygon is reachable in any case, so it gives the first distance to beat.
  Vec3 nearestPoint = ClosestPoint(polys_[static_cast<std::size_t>(first)], end);
  float nearestD = Vec3::Distance(nearestPoint, end);
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    const Node& nd = nodes_[i];
    // A stale stamp marks a node left from an earlier search, whose closed flag means nothing now.
    if (nd.stamp != stamp_ || !nd.closed) continue;
    const Poly& poly = polys_[i];
    const float bx = std::max({poly.minX - end.x, 0.0f, end.x - poly.maxX});
    const float bz = std::max({poly.minZ - end.z, 0.0f, end.z - poly.maxZ});
    if (bx * bx + bz * bz > nearestD * nearestD) continue;
    const Vec3 c = ClosestPoint(poly, end);
    const float d = Vec3::Distance(c, end);
    if (d < nearestD) {
      nearestD = d;
      nearest = static_cast<int>(i);
      nearestPoint = c;
    }
  }
  Funnel(start, nearestPoint, nearest, path);
  path.status = NavMeshPathStatus::PathPartial;
  return true;
}

// Reads the parents that the search just left in nodes_, so it must run before another search
// starts.
void NavArea::Funnel(Vec3 start, Vec3 end, int last, NavMeshPath& path) const {
  chain_.clear();
  // Follows the parents back to the start polygon, whose parent is -1, then reverses the list into
  // walking order.
  for (int p = last; p >= 0; p = nodes_[static_cast<std::size_t>(p)].parent) chain_.push_back(p);
  std::reverse(chain_.begin(), chain_.end());
  portals_.clear();
  portals_.push_back({start, start});
  for (std::size_t i = 1; i < chain_.size(); ++i) {
    const Node& nd = nodes_[static_cast<std::size_t>(chain_[i])];
    // parentLink counts within the previous polygon's links, so left and right are as seen when
    // walking out of it.
    const Link& link = polys_[static_cast<std::size_t>(chain_[i - 1])].links[static_cast<std::size_t>(nd.parentLink)];
    portals_.push_back({link.left, link.right});
  }
  // The end is a stretch of no width, like the start above, which makes the funnel close on it.
  portals_.push_back({end, end});

  // Pull the string tight through the stretches: a corner is made where one side of the
  // funnel would cross the other.
  auto& out = path.corners;
  out.clear();
  out.push_back(start);
  Vec3 apex = start, left = start, right = start;
  std::size_t apexAt = 0, leftAt = 0, rightAt = 0;
  const std::size_t count = portals_.size();
  // A corner sends the loop back to an earlier stretch, so the number of steps is capped: 3
  // stretches allow 4 x 9 + 16 = 52.
  std::size_t guard = 4 * count * count + 16;
  for (std::size_t i = 1; i < count && guard > 0; ++i, --guard) {
    const Vec3 l = portals_[i].first;
    const Vec3 r = portals_[i].second;
    // The new right end narrows the funnel or lies on its side. It is taken unless it has passed
    // the left side, and then the left end becomes a corner. With the apex at (0,0), left (-1,2),
    // right (1,2) and a new right end (-3,3), the two turns are -9 and -3, so (-1,2) is the
    // corner.
    if (Turn(apex, right, r) <= 0) {
      if (Same(apex, right) || Turn(apex, left, r) > 0) {
        right = r;
        rightAt = i;
      } else {
        apex = left;
        apexAt = leftAt;
        if (!Same(out.back(), apex)) out.push_back(apex);
        left = right = apex;
        leftAt = rightAt = apexAt;
        // The loop's own increment then goes on with the stretch after the new corner, so later
        // stretches are tested again from there.
        i = apexAt;
        continue;
      }
    }
    // The same for the left side with the signs swapped; here crossing over makes the right end a
    // corner.
    if (Turn(apex, left, l) >= 0) {
      if (Same(apex, left) || Turn(apex, right, l) < 0) {
        left = l;
        leftAt = i;
      } else {
        apex = right;
        apexAt = rightAt;
        if (!Same(out.back(), apex)) out.push_back(apex);
        left = right = apex;
        leftAt = rightAt = apexAt;
        i = apexAt;
        continue;
      }
    }
  }
  // Skips an end that the last corner already stands on, but a path gets at least two corners even
  // when start and end coincide.
  if (!Same(out.back(), end) || out.size() == 1) out.push_back(end);
}

}  // namespace driftholm::engine
