// The runtime core in one include: strings, objects and arrays, the collector, errors,
// collections, random numbers and math, asset path names.
#pragma once

#include "collections.h"
#include "datapath.h"
#include "errors.h"
#include "gc.h"
#include "object.h"
#include "random.h"
#include "vstring.h"
