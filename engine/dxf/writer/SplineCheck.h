#pragma once

#include "engine/dxf/DxfModel.h"

namespace dxf::writer {

// Throws WriteError unless the spline is one that readers can evaluate (the counts are
// those AutoCAD checks; ezdxf drops a spline that fails them): degree at least 1; with
// control points at least degree + 1 of them, exactly control points + degree + 1
// knots, and no weights or one per control point; without control points (allowed
// only when `controlPointsRequired` is false) at least max(2, degree - 1) fit points.
void CheckSpline(const Spline& spline, bool controlPointsRequired);

}  // namespace dxf::writer
