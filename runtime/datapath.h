// Asset names as every loader sees them: a bare name lives under "vantor://data/", which the host
// maps to the data folder beside the executable when the file is opened.
#pragma once

#include "vstring.h"

// Turns a bare asset name into a "vantor://data/" path; leaves scheme paths ("x:/..." with no
// slash before the colon), "./" paths and absolute paths alone.
String vx_data_FixDataPath(const String& path);
