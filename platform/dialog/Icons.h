#pragma once

#include <QIcon>

#include "ResourceModule.h"

// Icons are loaded once per resource and live until the program ends, as
// icons from a module's resources do.
HICON LoadIconResource(const CResourceModule* module, UINT id);
QIcon IconFromHandle(HICON icon);
