#pragma once

#include "platform/dialog/ResourceModule.h"

// What the executable carries for the system and the framework: dialog
// templates 100, 102 and 104, strings 101 and 61712, accelerator table 130,
// icon 128 and the version record.
const CResourceModule& MorvaneResources();
