#pragma once
// Triangles covering a ring of the screen, for passes that change only that ring. Radii are
// in screen heights with x scaled by the aspect (width / height), as round rings on any
// screen are measured; the centre and the triangles' corners are in 0..1 texture space.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

constexpr int kRingSegments = 64;

// The ring between two polygons of `segments` corners at these radii (inner 0: a disc).
// Rings that share a radius share its corners exactly, so together they leave no gap.
// Appends to `out`, so a pass that runs every frame can keep one buffer.
void AppendRingTriangles(std::vector<Vector2>& out, Vector2 centre, float inner, float outer, float aspect,
                         int segments = kRingSegments);

// Distance from the centre to the farthest corner of a box (both in 0..1 texture space),
// in screen heights as the radii above.
float FarthestCorner(Vector2 centre, Vector2 low, Vector2 high, float aspect);

// The corner radius of a polygon that holds the whole circle of this radius: its edges cut
// inside the circle otherwise.
float CoveringRadius(float radius, int segments = kRingSegments);

}  // namespace engine
