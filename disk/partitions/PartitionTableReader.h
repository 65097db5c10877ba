#pragma once

#include "CSectorSource.h"
#include "PartitionTable.h"

// Reads the table of the drive behind `source`. Sector 0 is a master boot
// record when it ends in 0x55 0xAA (at byte 510, as every partitioning tool
// writes it, or at the end of a larger sector) and does not begin with the
// jump byte 0xEB of a boot record; with 0xEE as the first entry's type it
// protects a GUID partition table. `checkBackup` also checks the backup GPT
// header when the primary passed, and says what is wrong with it.
bool ReadPartitionTable(CSectorSource& source, PartitionTable& table, bool checkBackup = true);
