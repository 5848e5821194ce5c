// Internal controls of the spline shapes, for hostctl.
#pragma once

void SplineSetFailSamples(int okSamples);
void SplineSetFailCreation(bool on);
int SplineLiveShapes();
