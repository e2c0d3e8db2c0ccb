#pragma once
// Pellicor's version information, compiled in. The program has no About box,
// so nothing reads it; it is there for the file's properties.
#include "ui/versioninfo.h"

const VersionBlock& PellicorVersionBlock();
