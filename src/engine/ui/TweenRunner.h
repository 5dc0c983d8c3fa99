#pragma once
// Advances every tween of the current runtime once per frame. One per runtime, made on first use
// and dropped with the runtime (a restart starts with none running).
#include <memory>
#include <vector>

#include "engine/ui/TweenHandle.h"

namespace Engine::UI {

class TweenRunner {
public:
    static TweenRunner& Current();

    void Add(std::shared_ptr<TweenState> state);
    void Advance(float deltaTime);
    size_t ActiveCount() const;

private:
    std::vector<std::shared_ptr<TweenState>> tweens;
    int hookId = -1;
};

}  // namespace Engine::UI
