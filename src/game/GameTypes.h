#pragma once
// Until the archive code sits in this layer.
#include "platform/desktop/PackArchive.h"

namespace Game {
using Platform::Desktop::PackKind;
using Platform::Desktop::PackKindFolder;
using Platform::Desktop::PackVersion;
using Platform::Desktop::VersionText;
}  // namespace Game
