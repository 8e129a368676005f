#pragma once
// Holds the layers to their table: every #include of a source file under src/ or app/ must point
// at its own folder or at a folder that lies below it, and outside libraries stay in the folders
// that wrap them. The table's format is described at the top of src/layers.txt.
#include <filesystem>
#include <string>
#include <vector>

namespace driftholm::includecheck {

struct Folder {
  std::string name;                // "game/core", "game/buildings/*", "app"
  std::vector<std::string> needs;  // folders named on its line
  int line = 0;
};

struct Library {
  std::string prefix;                // how the header's name begins: "SDL", "boost/", "sqlite3.h"
  std::vector<std::string> folders;  // the folders that may include it
  int line = 0;
};

struct Table {
  std::vector<Folder> folders;
  std::vector<Library> libraries;
  // The folder a source path belongs to ("game/buildings/camp/Camp.h" -> "game/buildings/*"):
  // the longest folder that begins it, "*" matching one folder name. Null when none does.
  const Folder* FolderOf(const std::string& layerPath) const;
  // Whether `from` may include files of `to`: the same folder, or one reached through needs.
  bool MayInclude(const std::string& from, const std::string& to) const;
};

struct Problem {
  std::string file;  // relative to the checked root
  int line = 0;
  std::string message;
  std::string Text() const { return file + ":" + std::to_string(line) + ": " + message; }
};

// Reads the table. Its own faults (a need that is no folder, folders that need each other) come
// back as problems of the table file; the table is only usable when there are none.
std::vector<Problem> ReadTable(const std::filesystem::path& file, const std::string& shownName, Table& out);

// Checks every source file under root/src and root/app against the table.
std::vector<Problem> CheckTree(const Table& table, const std::filesystem::path& root);

}  // namespace driftholm::includecheck
