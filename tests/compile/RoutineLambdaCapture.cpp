// Compiled on its own by the routine_lambda_capture tests, never linked. A coroutine lambda that
// captures is refused: the lambda dies with the statement that calls it while its routine runs on
// and reads the captures. The same routine with its state passed as parameters compiles.
#include <string>

#include "engine/GameObject.h"
#include "engine/Routine.h"

using namespace driftholm::engine;

void Start(Component* owner, std::string text) {
#ifdef ROUTINE_STATE_AS_PARAMETERS
  owner->StartCoroutine([](std::string t) -> Routine {
    co_await NextFrame{};
    (void)t.size();
  }(text));
#else
  owner->StartCoroutine([text]() -> Routine {
    co_await NextFrame{};
    (void)text.size();
  }());
#endif
}
