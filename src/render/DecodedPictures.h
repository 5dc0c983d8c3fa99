#pragma once
// Pictures decoded on another thread before their first draw. A renderer asked for one of these
// takes a copy of the pixels (a copy costs far less than decoding) instead of decoding it on the
// main thread. The newest are kept up to a byte budget, so a long list scrolled back and forth
// does not decode its pictures again. Any thread.
#include <cstddef>
#include <string>

#include "render/SdlHandles.h"

namespace Engine::Render::DecodedPictures {

// Up to this many bytes of pixels are kept.
inline constexpr size_t Budget = 48u << 20;

// Decodes the picture of the sprite file `file` ("memory:N" or a path) now, on the calling
// thread, and keeps it; false when it is missing, damaged, too large or not a picture.
bool Decode(const std::string& file);
// A copy of the kept pixels (ARGB8888), or null when `file` is not kept.
SurfaceHandle Copy(const std::string& file);
// Forgets every kept picture (tests).
void Clear();

}  // namespace Engine::Render::DecodedPictures
