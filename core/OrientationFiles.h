#pragma once
// Everything that stores an orientation or frame coordinates in files: the
// models ini section, the TIFF private block, ".dat" and MET ".asc" text.
#include "core/CoordinateFiles.h"
#include "core/OrientationIni.h"
#include "core/TiffOrientationBlock.h"
