#pragma once

#include "CRowBuilder.h"
#include "CVolumeContext.h"

// A sector of an exFAT directory: the fields of each entry (file, stream
// extension, file name, allocation bitmap, up-case table, volume label,
// volume GUID, and the generic forms of the others), deleted ones decoded
// as they were, with the checks of their sets and the file name put
// together. Entries of a set in the sectors around are read as far as the
// directory's chain is known.
void DecodeExFatDirectory(CVolumeContext& context, CRowBuilder& rows);
