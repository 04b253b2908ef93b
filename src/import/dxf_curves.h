#pragma once
// Curves of modern DXF files that the store has no record for (splines, ellipses), turned into
// points joined by straight moves. Everything is in drawing units.

#include <vector>

#include "geometry/bearing.h"

namespace zarn {

struct CurvePoint {
    double x = 0.0, y = 0.0, z = 0.0;
};

struct SplineData {
    int degree = 3;
    std::vector<double> knots;
    std::vector<double> weights;  // used when there is one per control point
    std::vector<CurvePoint> control;
    std::vector<CurvePoint> fit;  // used when there are no control points
    int flags = 0;                // 1 closed, 2 periodic
    CurvePoint startTangent, endTangent;  // of a curve through fit points, where the file gives them
    bool hasStartTangent = false, hasEndTangent = false;
};

// Points along the spline, first and last included, no further apart from the curve than
// `tolerance`. False when the data describe no curve.
bool FlattenSpline(const SplineData& spline, double tolerance, std::vector<CurvePoint>& out);

struct EllipseData {
    CurvePoint centre;
    CurvePoint majorAxis;  // end of the major axis, relative to the centre
    double ratio = 1.0;    // minor / major
    double startParam = 0.0, endParam = TwoPi;
    bool clockwise = false;  // drawn seen from below (extrusion direction -Z)
};

bool FlattenEllipse(const EllipseData& ellipse, double tolerance, std::vector<CurvePoint>& out);

}  // namespace zarn
