#pragma once
// VANTOR_ASSERT(condition, message): an invariant of the code's own wiring (a component used
// before it is attached, a connection bag used after its owner went). Checked in builds with
// VANTOR_ASSERTS (the sanitizer build), where a failure prints the place and aborts; elsewhere it
// compiles to nothing and the code after it copes as it always did.
// Not for bad input: a damaged file, scene or download is reported and the app carries on.

namespace Engine::Detail {
[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file,
                               int line);
}  // namespace Engine::Detail

#if defined(VANTOR_ASSERTS) && VANTOR_ASSERTS
#define VANTOR_ASSERT(condition, message) \
    ((condition) ? static_cast<void>(0)   \
                 : ::Engine::Detail::AssertFailed(#condition, message, __FILE__, __LINE__))
#else
#define VANTOR_ASSERT(condition, message) static_cast<void>(sizeof(!(condition)))
#endif
