// vx_data_FixDataPath: the one rule that places bare asset names in the data folder.
#include "datapath.h"

String vx_data_FixDataPath(const String& path) {
    int schemeSlash = path.Find(":/");
    if (schemeSlash != -1 && path.Find("/") == schemeSlash + 1) return path;
    if (path.StartsWith("./") || path.StartsWith("/")) return path;
    return String("vantor://data/") + path;
}
