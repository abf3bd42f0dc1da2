/*
 * Removes the users-unlocked marker; an absent marker is no error.
 */
#include "records/marker_files.h"

#include "platform/file_layer.h"

namespace kav {

void EraseUnlockedMarker(FileLayer& files) { files.EraseIfExists(kUnlockedMarkerName); }

}  // namespace kav
