#pragma once
// What the game touches of rendering: materials with named properties, and the particle systems
// of Particles.h. Headless runs keep their state; the window draws from it.
#include <map>
#include <memory>
#include <string>

#include "engine/AssetsTypes.h"
#include "engine/GameObject.h"
#include "engine/Particles.h"

namespace driftholm::engine {


// A renderer with its own material instance (copy on first write, as a per-object material is).
class Renderer : public Component {
 public:
  std::shared_ptr<Material> sharedMaterial = std::make_shared<Material>();
  Material& material() {
    if (!own_) {
      sharedMaterial = std::make_shared<Material>(*sharedMaterial);
      own_ = true;
    }
    return *sharedMaterial;
  }
  bool visible = true;

 private:
  bool own_ = false;
};



}  // namespace driftholm::engine
