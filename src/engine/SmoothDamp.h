#pragma once
// Critically damped smoothing towards a moving target: the value closes in without overshooting,
// its speed kept in `velocity` between calls. The decay uses the usual cubic fit of the
// exponential, so a step costs a few multiplications.
#include <limits>

namespace driftholm::engine {

inline float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                        float maxSpeed = std::numeric_limits<float>::infinity()) {
  if (smoothTime < 0.0001f) smoothTime = 0.0001f;
  if (deltaTime <= 0) return current;
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  const float maxChange = maxSpeed * smoothTime;
  if (change > maxChange) change = maxChange;
  if (change < -maxChange) change = -maxChange;
  const float goal = current - change;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float out = goal + (change + temp) * decay;
  // Never past the target.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = 0;
  }
  return out;
}

}  // namespace driftholm::engine
