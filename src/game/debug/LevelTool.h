#pragma once
// What tools/leveltool does, callable from tests: it builds level files (scene documents) with
// the editor tools' readers and runs the designers' aids over them.
//
//   leveltool path FILE [DISTANCE...]    each curve's length and its points at the distances
//                                        (default: 0, half its length, its length and beyond)
//   leveltool clean FILE [--write OUT]   each cleaner's repeated meshes, logged and listed; with
//                                        --write, the level without them is written to OUT
//
// The report is one JSON document on `out`; problems go to `err`. Returns the exit code.
#include <iosfwd>
#include <string>
#include <vector>

namespace driftholm {

int RunLevelTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace driftholm
