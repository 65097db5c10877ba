#pragma once

#include "CSectorSource.h"
#include "PartitionTable.h"

// The GUID partition table behind a protective MBR. The primary header at
// LBA 1 is taken when it passes every check, else the backup at the last LBA
// or where the primary's AlternateLBA names it; the scheme says which, and
// the faults say why. `checkBackup` also checks the backup when the primary
// passed.
void ReadGptTable(CSectorSource& source, PartitionTable& table, bool checkBackup);
