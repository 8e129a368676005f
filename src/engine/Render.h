#pragma once
// What the game touches of rendering: materials with named properties and particle systems that
// play, stop and emit. Headless runs keep their state; the window draws from it.
#include <map>
#include <memory>
#include <string>

#include "engine/AssetsTypes.h"
#include "engine/GameObject.h"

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

class ParticleSystem : public Component {
 public:
  void Play(bool withChildren = true);
  // Stops emitting; `clear` also removes live particles.
  void Stop(bool withChildren = true, bool clear = false);
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  void Emit(int count) { emitted += count; }
  int emitted = 0;

 private:
  bool playing_ = false;
  bool emitting_ = false;
};

}  // namespace driftholm::engine
