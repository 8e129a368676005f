/*
 * Builds a level document into live scene objects, then either samples its curves or runs its
 * cleaners, with a JSON report on one stream and problems on the other. Both commands read the
 * file first, make sure a runtime exists and build the scene in it. Cleaning acts on the live
 * objects, while the level that can be written back is the parsed document, so index paths
 * recorded before the cleaners run link the two. Exit code 2 means unusable arguments, 1 a file or
 * level that cannot serve, 0 success.
 */
#include "game/debug/LevelTool.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/Json.h"
#include "engine/Runtime.h"
#include "engine/scene/SceneLoader.h"
#include "game/core/Varn.h"
#include "game/debug/EditorTools.h"

namespace driftholm {

namespace {
using engine::GameObject;
using Json = nlohmann::json;
using IndexPath = std::vector<int>;

std::optional<Json> ReadLevel(const std::string& file, std::ostream& err) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    err << "leveltool: cannot read " << file << "\n";
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  auto j = engine::ParseJson(text.str(), file);
  // The order matters: `contains` runs before the lookup because operator[] on a mutable document
  // would insert a null "objects" where there is none.
  if (!j || !j->is_object() || !j->contains("objects") || !(*j)["objects"].is_array()) {
    err << "leveltool: " << file << " is not a level (a json object with \"objects\")\n";
    return std::nullopt;
  }
  return j;
}

// The runtime the level is built in: the caller's when there is one, else one of its own.
class Host {
 public:
  Host() {
    if (!engine::Runtime::TryCurrent()) own_ = std::make_unique<engine::Runtime>();
  }
  engine::Runtime& runtime() { return engine::Runtime::Current(); }

 private:
  // Stays null when the caller already has a runtime. An owned one goes with the Host, so the Host
  // must stay in scope for as long as the built objects are used.
  std::unique_ptr<engine::Runtime> own_;
};

// Where an object sits in the document: its root's index, then a child index per level.
IndexPath PathOf(const GameObject* o, const std::vector<GameObject*>& roots) {
  IndexPath path;
  const engine::Transform* t = o->transform();
  // Climbs from the object to its root, so the indices come out deepest first and are reversed at
  // the end. The third child of the second root collects 2, then 1, and yields {1, 2}. The object
  // must descend from one of `roots`.
  for (; t->parent(); t = t->parent()) path.push_back(t->GetSiblingIndex());
  const auto root = std::find(roots.begin(), roots.end(), t->gameObject());
  path.push_back(static_cast<int>(root - roots.begin()));
  std::reverse(path.begin(), path.end());
  return path;
}

// Removes the node at `path` from the document.
void Erase(Json& document, const IndexPath& path) {
  Json* list = &document["objects"];
  // Stops one index short, at the list that holds the node: {1, 2, 0} walks to objects[1], its
  // children[2] and that node's children, then erases entry 0. The path must not be empty.
  for (std::size_t i = 0; i + 1 < path.size(); ++i) list = &(*list)[static_cast<std::size_t>(path[i])]["children"];
  list->erase(static_cast<std::size_t>(path.back()));
}

int Path(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  auto document = ReadLevel(args[1], err);
  if (!document) return 1;
  std::vector<float> distances;
  for (std::size_t i = 2; i < args.size(); ++i) {
    try {
      distances.push_back(std::stof(args[i]));
    } catch (...) {
      err << "leveltool: '" << args[i] << "' is not a distance\n";
      return 2;
    }
  }
  Host host;
  engine::Runtime& rt = host.runtime();
  const auto roots = engine::SceneLoader::BuildAll(*document, nullptr, args[1]);
  Json report = Json::array();
  for (auto* curve : rt.FindObjectsOfType<DiamondPathEditor>(true)) {
    const float length = curve->Length();
    // With no distances given, a curve of length 8 is sampled at 0, 4, 8 and 9; the last one shows
    // what the curve answers past its end.
    std::vector<float> at = distances.empty() ? std::vector<float>{0, length / 2, length, length + 1} : distances;
    Json points = Json::array();
    for (float d : at) {
      const engine::Vec3 p = curve->GetPos(d);
      points.push_back({{"distance", d}, {"point", {p.x, p.y, p.z}}});
    }
    report.push_back({{"path", Varn::GetRoute(curve->transform(), "/")},
                      {"controlPoints", static_cast<int>(curve->Points().size())},
                      {"length", length},
                      {"points", std::move(points)}});
  }
  // A level without curves still prints an empty array, so `out` holds valid JSON even though the
  // exit code is 1.
  if (report.empty()) err << "leveltool: " << args[1] << " has no DiamondPathEditor\n";
  out << report.dump(1) << "\n";
  return report.empty() ? 1 : 0;
}

int Clean(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string writeTo;
  if (args.size() == 4 && args[2] == "--write") {
    writeTo = args[3];
  } else if (args.size() != 2) {
    err << "usage: leveltool clean FILE [--write OUT]\n";
    return 2;
  }
  auto document = ReadLevel(args[1], err);
  if (!document) return 1;
  Host host;
  engine::Runtime& rt = host.runtime();
  const auto roots = engine::SceneLoader::BuildAll(*document, nullptr, args[1]);
  // Every object's place in the document, to find what went once the cleaners ran.
  std::vector<std::pair<engine::Handle<GameObject>, IndexPath>> places;
  // Runs parallel to `places`: the same index means the same object. Both are filled before
  // cleaning, since a removed object can no longer be asked for its parents or its name.
  std::vector<std::string> routes;
  for (GameObject* root : roots) {
    std::vector<GameObject*> all;
    Varn::GetAllChild(all, root, true);
    for (GameObject* o : all) {
      places.emplace_back(engine::Handle<GameObject>(o), PathOf(o, roots));
      routes.push_back(Varn::GetRoute(o->transform(), "/"));
    }
  }
  const auto cleaners = rt.FindObjectsOfType<PelterraLevelEditor>(true);
  if (cleaners.empty()) {
    err << "leveltool: " << args[1] << " has no PelterraLevelEditor\n";
    return 1;
  }
  int removed = 0;
  for (auto* cleaner : cleaners) removed += cleaner->RemoveSame();
  Json gone = Json::array();
  std::vector<IndexPath> erase;
  for (std::size_t i = 0; i < places.size(); ++i) {
    // A handle that still resolves belongs to an object that survived. Children lost along with
    // their parent are listed in the report too.
    if (places[i].first) continue;
    gone.push_back(routes[i]);
    erase.push_back(places[i].second);
  }
  // An object that went with its parent leaves with the parent's node.
  std::erase_if(erase, [&](const IndexPath& p) {
    return std::any_of(erase.begin(), erase.end(), [&](const IndexPath& q) {
      return q.size() < p.size() && std::equal(q.begin(), q.end(), p.begin());
    });
  });
  std::sort(erase.begin(), erase.end(), std::greater<>());  // later siblings first
  // Erasing a node shifts its later siblings down by one. With {0, 2} and {0, 4} to go, taking {0,
  // 4} first leaves index 2 valid; the other way round, 4 would name the node that used to be 5.
  for (const IndexPath& p : erase) Erase(*document, p);
  if (!writeTo.empty()) {
    std::ofstream file(writeTo, std::ios::binary);
    file << document->dump(1) << "\n";
    // A failed open shows here as well, because writing to an unopened stream leaves it failed.
    // The report is then not printed.
    if (!file) {
      err << "leveltool: cannot write " << writeTo << "\n";
      return 1;
    }
  }
  out << Json{{"removed", removed}, {"objects", std::move(gone)}}.dump(1) << "\n";
  return 0;
}
}  // namespace

// args[0] is the command, not the program's name, and args[1] the level file. The size checks here
// let both commands read args[1] without testing for it.
int RunLevelTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() >= 2 && args[0] == "path") return Path(args, out, err);
  if (args.size() >= 2 && args[0] == "clean") return Clean(args, out, err);
  err << "usage: leveltool path FILE [DISTANCE...] | leveltool clean FILE [--write OUT]\n";
  return 2;
}

}  // namespace driftholm
