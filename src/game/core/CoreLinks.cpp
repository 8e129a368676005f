/*
 * Holds the one set of links, built on first use, and reads texts through it.
 */
#include "game/core/CoreLinks.h"

namespace driftholm {

CoreLinks& Links() {
  static CoreLinks links;
  return links;
}

void ResetLinks() { Links() = CoreLinks{}; }

std::string LinkText(const std::string& key) { return Links().text ? Links().text(key) : key; }

}  // namespace driftholm
