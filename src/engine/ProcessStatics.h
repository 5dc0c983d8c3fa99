#pragma once
// Registry of the app's static fields, so a fresh Runtime (the runner's restart) starts with
// fresh statics. Register at the static's definition:
//   static int reg = Engine::ProcessStatics::Register([] { activeNow = nullptr; });
#include <functional>

namespace Engine {

class ProcessStatics {
public:
    static int Register(std::function<void()> reset);
    static void ResetAll();  // in registration order; Runtime's destructor calls it
};

}  // namespace Engine
