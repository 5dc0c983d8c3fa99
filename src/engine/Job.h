#pragma once
// Job: a handle around a routine run by the runtime's job runner, independent of any component.
// Make wraps a routine (nothing runs); Start marks it running, its first step runs on the next
// frame; Kill is immediate and silent. The handle is copyable: copies share one job.
#include <memory>

#include "engine/Routine.h"

namespace Engine {

namespace Detail {
struct JobState;
}

class Job {
public:
    Job() = default;
    static Job Make(Routine routine);  // nothing runs
    void Start();                      // is-running from now; first step on the next frame
    void Kill();                       // immediate and silent; harmless twice / empty / finished
    bool IsRunning() const;            // from Start until the last step ran or Kill
    explicit operator bool() const { return static_cast<bool>(state); }

private:
    std::shared_ptr<Detail::JobState> state;
};

}  // namespace Engine
