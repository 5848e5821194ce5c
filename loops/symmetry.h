// The symmetry map kept between calls by the symmetry tools, read-only, for their tests.
#pragma once

#include "host/core/tab.h"

namespace loops_detail {

// The mirror partner of each vertex at the last gather (-1: none); empty before any gather.
const Tab<int>& SymmetryMirrorMapView();

}  // namespace loops_detail
