/*
 * Checks a source tree's includes against a table of folders and the folders each one needs.
 * ReadTable fills a Table and proves it consistent; CheckTree then walks the tree and resolves
 * each include to a file. Both files become layer paths, Table::FolderOf turns those into table
 * entries, and Table::MayInclude follows the needs from one to the other. Folder names are
 * compared segment by segment through MatchLength, where "*" stands for exactly one segment.
 * CheckTree expects a table that ReadTable returned without problems.
 */
#include "IncludeCheck.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace driftholm::includecheck {
namespace fs = std::filesystem;

namespace {

// Empty parts are dropped, so "game//core/" and "game/core" both give two segments, and an empty
// path gives none.
std::vector<std::string> Segments(const std::string& path) {
  std::vector<std::string> out;
  std::stringstream in(path);
  std::string part;
  while (std::getline(in, part, '/')) {
    if (!part.empty()) out.push_back(part);
  }
  return out;
}

// The number of segments of `pattern` when it begins `dir`, else -1.
int MatchLength(const std::string& pattern, const std::vector<std::string>& dir) {
  const auto parts = Segments(pattern);
  if (parts.size() > dir.size()) return -1;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (parts[i] != "*" && parts[i] != dir[i]) return -1;
  }
  return static_cast<int>(parts.size());
}

// Whether the need `pattern` ("game/buildings/*") names the folder `name` ("game/buildings/camp").
bool NamesFolder(const std::string& pattern, const std::string& name) {
  // Names without "*" are refused here; callers compare those for equality themselves.
  if (pattern.find('*') == std::string::npos) return false;
  const auto dir = Segments(name);
  return MatchLength(pattern, dir) == static_cast<int>(dir.size());
}

std::string Trim(const std::string& s) {
  // "\r" counts as blank, so files with Windows line ends read the same.
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

std::string Joined(const std::vector<std::string>& v) {
  std::string out;
  for (const auto& s : v) out += (out.empty() ? "" : ", ") + s;
  return out;
}

bool IsSource(const fs::path& p) {
  static const std::set<std::string> kExtensions = {".h", ".hpp", ".inl", ".ipp", ".cpp", ".cc"};
  return kExtensions.contains(p.extension().string());
}

// Takes a path relative to the walked tree, so that a dot folder somewhere above the tree does not
// hide all of it. "." and ".." do not count as hidden.
bool Hidden(const fs::path& relative) {
  return std::any_of(relative.begin(), relative.end(), [](const fs::path& part) {
    const std::string s = part.string();
    return s.size() > 1 && s[0] == '.' && s != "..";
  });
}

struct Include {
  int line;
  bool angled;
  std::string name;
};

// The #include lines of a file, outside block comments.
std::vector<Include> ReadIncludes(const fs::path& file) {
  std::vector<Include> out;
  std::ifstream in(file);
  std::string text;
  // Carried from line to line: set while a block comment that began a line is still open.
  bool inComment = false;
  for (int line = 1; std::getline(in, text); ++line) {
    std::string s = text;
    if (inComment) {
      const auto end = s.find("*/");
      if (end == std::string::npos) continue;
      // Text after the closing mark is still read, so an include that follows it on the same line
      // is found.
      s = s.substr(end + 2);
      inComment = false;
    }
    const std::string t = Trim(s);
    if (t.rfind("/*", 0) == 0 && t.find("*/") == std::string::npos) {
      inComment = true;
      continue;
    }
    if (t.empty() || t[0] != '#') continue;
    // Trimmed again after the "#", since "#  include" is also valid. Conditions such as #if are
    // not evaluated, so includes in both branches are read.
    const std::string directive = Trim(t.substr(1));
    if (directive.rfind("include", 0) != 0) continue;
    const std::string rest = Trim(directive.substr(7));
    // Three characters are the least that hold two delimiters and a name. An include spelled
    // through a macro begins with neither delimiter and is passed over.
    if (rest.size() < 3 || (rest[0] != '"' && rest[0] != '<')) continue;
    const char close = rest[0] == '"' ? '"' : '>';
    const auto end = rest.find(close, 1);
    if (end == std::string::npos) continue;
    out.push_back({line, rest[0] == '<', rest.substr(1, end - 1)});
  }
  return out;
}

}  // namespace

const Folder* Table::FolderOf(const std::string& layerPath) const {
  const auto dir = Segments(layerPath);
  const Folder* best = nullptr;
  int bestLength = 0;
  for (const auto& f : folders) {
    const int n = MatchLength(f.name, dir);
    if (n > bestLength) {
      best = &f;
      bestLength = n;
    }
  }
  return best;
}

bool Table::MayInclude(const std::string& from, const std::string& to) const {
  // A depth-first walk over the needs, so permission passes on: if a needs b and b needs c, a may
  // include c. `seen` makes the walk end even on a circular table, which ReadTable relies on when
  // it looks for circles.
  std::set<std::string> seen;
  std::vector<std::string> open{from};
  while (!open.empty()) {
    const std::string at = open.back();
    open.pop_back();
    if (at == to) return true;
    if (!seen.insert(at).second) continue;
    for (const auto& f : folders) {
      if (f.name == at) open.insert(open.end(), f.needs.begin(), f.needs.end());
      // A needed "*" stands for each folder of its own line that it matches.
      if (f.name != at && NamesFolder(at, f.name)) open.push_back(f.name);
    }
  }
  return false;
}

std::vector<Problem> ReadTable(const fs::path& file, const std::string& shownName, Table& out) {
  out = {};
  std::vector<Problem> problems;
  std::ifstream in(file);
  if (!in) return {{shownName, 0, "cannot read the table"}};
  std::string text;
  // Tells which list an indented line extends. An indented line before the first entry has nothing
  // to extend and is read as an entry itself.
  bool lastWasFolder = true;
  for (int line = 1; std::getline(in, text); ++line) {
    if (const auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
    std::stringstream words(text);
    std::vector<std::string> tokens;
    for (std::string w; words >> w;) tokens.push_back(w);
    if (tokens.empty()) continue;
    // An indented line goes on with the line above it.
    const bool continued = (text[0] == ' ' || text[0] == '\t');
    if (continued && lastWasFolder && !out.folders.empty()) {
      auto& needs = out.folders.back().needs;
      needs.insert(needs.end(), tokens.begin(), tokens.end());
      continue;
    }
    if (continued && !out.libraries.empty() && !lastWasFolder) {
      auto& folders = out.libraries.back().folders;
      folders.insert(folders.end(), tokens.begin(), tokens.end());
      continue;
    }
    lastWasFolder = tokens[0] != "library";
    if (tokens[0] == "library") {
      if (tokens.size() < 3) {
        problems.push_back({shownName, line, "a library line names the header and at least one folder"});
        continue;
      }
      out.libraries.push_back({tokens[1], {tokens.begin() + 2, tokens.end()}, line});
      continue;
    }
    for (const auto& f : out.folders) {
      if (f.name == tokens[0]) problems.push_back({shownName, line, tokens[0] + " is in the table twice"});
    }
    out.folders.push_back({tokens[0], {tokens.begin() + 1, tokens.end()}, line});
  }
  // Used only after the last line is read, so a folder may need one listed further down.
  auto known = [&](const std::string& name) {
    return std::any_of(out.folders.begin(), out.folders.end(),
                       [&](const Folder& f) { return f.name == name || NamesFolder(name, f.name); });
  };
  for (const auto& f : out.folders) {
    for (const auto& need : f.needs) {
      // The line reported is where the entry starts, even when the need stands on an indented line
      // below it.
      if (!known(need)) problems.push_back({shownName, f.line, f.name + " needs " + need + ", which is no folder of the table"});
    }
  }
  for (const auto& lib : out.libraries) {
    for (const auto& folder : lib.folders) {
      if (!known(folder)) problems.push_back({shownName, lib.line, lib.prefix + " is given to " + folder + ", which is no folder of the table"});
    }
  }
  // The arrows must point one way: no folder may reach itself through what it needs.
  for (const auto& f : out.folders) {
    // Starts at the need and asks whether it leads back. With a needing b, b needing c and c
    // needing a, each of the three gets its own problem. A folder may name itself, but a "*" need
    // that covers the folder counts as a circle.
    for (const auto& need : f.needs) {
      if (need != f.name && known(need) && out.MayInclude(need, f.name)) {
        problems.push_back({shownName, f.line, f.name + " and " + need + " need each other"});
      }
    }
  }
  return problems;
}

std::vector<Problem> CheckTree(const Table& table, const fs::path& root) {
  std::vector<Problem> problems;
  const fs::path src = root / "src";
  // The path a layer sees: under src/ without it ("game/core/G.h"), under app/ with it.
  auto layerPath = [&](const fs::path& file) -> std::optional<std::string> {
    // Collapses ".." first, so "src/game/ui/../core/G.h" is judged as "game/core/G.h" and not as
    // part of game/ui.
    const fs::path normal = file.lexically_normal();
    for (const auto& [base, keep] : {std::pair{src, false}, std::pair{root / "app", true}}) {
      const fs::path rel = normal.lexically_relative(base.lexically_normal());
      // An empty result or a leading ".." means the file does not lie under this base.
      if (rel.empty() || *rel.begin() == "..") continue;
      return (keep ? fs::path("app") / rel : rel).generic_string();
    }
    return std::nullopt;
  };

  std::vector<fs::path> files;
  for (const fs::path& tree : {src, root / "app"}) {
    std::error_code ec;
    // A missing src/ or app/ is skipped; the error code keeps the test from throwing.
    if (!fs::is_directory(tree, ec)) continue;
    for (auto it = fs::recursive_directory_iterator(tree); it != fs::recursive_directory_iterator(); ++it) {
      const fs::path rel = it->path().lexically_relative(tree);
      if (Hidden(rel)) {
        // Without this, `continue` would skip only the folder's own entry and the walk would still
        // go into it.
        if (it->is_directory()) it.disable_recursion_pending();
        continue;
      }
      if (it->is_regular_file() && IsSource(it->path())) files.push_back(it->path());
    }
  }
  // Directory order is unspecified; sorting keeps the output the same from run to run.
  std::sort(files.begin(), files.end());

  for (const auto& file : files) {
    const std::string shown = file.lexically_relative(root).generic_string();
    // Holds a value for every file here, since each was found under src/ or app/.
    const std::string own = *layerPath(file);
    const Folder* from = table.FolderOf(fs::path(own).parent_path().generic_string());
    if (!from) {
      problems.push_back({shown, 1, "is in no folder of the include table"});
      continue;
    }
    for (const auto& inc : ReadIncludes(file)) {
      std::optional<fs::path> target;
      // A quoted name is tried beside the including file first, then under src/. Angled names are
      // tried under src/ too, so angle brackets do not get a project header past the layers.
      if (!inc.angled && fs::exists(file.parent_path() / inc.name)) target = file.parent_path() / inc.name;
      if (!target && fs::exists(src / inc.name)) target = src / inc.name;
      if (!target) {
        if (!inc.angled) {
          problems.push_back({shown, inc.line, "includes \"" + inc.name + "\", which is no file of the tree"});
          continue;
        }
        // Only angled names found nowhere in src/ get here. Each library line whose prefix fits is
        // applied, so a header matching two lines needs its folder on both. A header that matches
        // none is open to every folder.
        for (const auto& lib : table.libraries) {
          if (inc.name.rfind(lib.prefix, 0) != 0) continue;
          if (std::find(lib.folders.begin(), lib.folders.end(), from->name) == lib.folders.end()) {
            problems.push_back({shown, inc.line, from->name + " may not include <" + inc.name + "> (only " + Joined(lib.folders) + ")"});
          }
        }
        continue;
      }
      const auto targetPath = layerPath(*target);
      // Happens when the name climbs out with ".." to a file that exists elsewhere.
      if (!targetPath) {
        problems.push_back({shown, inc.line, "includes \"" + inc.name + "\" from outside src/ and app/"});
        continue;
      }
      const Folder* to = table.FolderOf(fs::path(*targetPath).parent_path().generic_string());
      if (!to) continue;  // that file is reported on its own
      if (!table.MayInclude(from->name, to->name)) {
        problems.push_back({shown, inc.line, from->name + " may not include " + to->name + " (\"" + inc.name + "\")"});
      }
    }
  }
  return problems;
}

}  // namespace driftholm::includecheck
