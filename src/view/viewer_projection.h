#pragma once
// The perspective of the toolpath viewer: an eye on a sphere around the origin, set by two angles,
// and the projection of a point onto the window. Pure arithmetic, so the window and the tests share it.

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace zarn {

// The viewer converts degrees with this factor (not with an exact pi), so its pictures stay the same.
constexpr double ViewerDegreesPerRadian = 57.2958;

struct ViewerEye {
    int32_t ex = 0, ey = 0, ez = 0;
    double R2 = 0.0;    // ex² + ey² + ez²
    double R = 0.0;     // √R2
    double Rxy2 = 0.0;  // ex² + ey²
    double Rxy = 0.0;   // √Rxy2
};

// The eye for an XY view angle (azimuth, 0..360) and a Z view angle (elevation, 0..90), degrees.
ViewerEye ComputeViewerEye(double xyAngle, double zAngle);

// Everything a projection needs: eye, zoom, data scale and the pixel offsets.
struct ViewerCamera {
    double xyAngle = 200.0;
    double zAngle = 20.0;
    ViewerEye eye = ComputeViewerEye(200.0, 20.0);
    double K = 0.25;         // zoom
    double S = 1.0;          // stored units -> view units
    int OX = 300, OY = -50;  // origin offset, set by zoom all
    int PX = 0, PY = 0;      // accumulated pan
    int DX = 0, DY = 0;      // pan drag in progress
    int H = 0;               // client height of the picture

    void SetAngles(double xy, double z) {
        xyAngle = xy;
        zAngle = z;
        eye = ComputeViewerEye(xy, z);
    }
};

// A point on the screen; `valid` is false when the point lies at or behind the eye's plane, where
// the perspective has no picture.
struct ViewerScreenPoint {
    double x = 0.0, y = 0.0;
    bool valid = false;
};

// The projection with its per-camera factors worked out once, for projecting many points.
class ViewerProjector {
  public:
    // `scale` multiplies every point first: the camera's S for the data, 1 for the axes.
    ViewerProjector(const ViewerCamera& camera, double scale);

    // P in stored units. Screen x = round(u / 45) + OX + PX - DX, y = round(H - v / 45) + OY + PY - DY.
    ViewerScreenPoint Project(double px, double py, double pz) const {
        px *= scale_;
        py *= scale_;
        pz *= scale_;
        const double planar = px * ex_ + py * ey_;
        const double d = R2_ - (planar + pz * ez_);
        if (!(d > MinDepth))
            return {};
        // u / 45 and v / 45 with the constant factors folded together: one division per point.
        const double inv = 1.0 / d;
        const double u45 = (py * ex_ - px * ey_) * uFactor_ * inv + u0_;
        const double v45 = vFactor_ * (pz * Rxy2_ - planar * ez_) * inv + v0_;
        return {RoundHalfAway(u45) + offsetX_, RoundHalfAway(H_ - v45) + offsetY_, true};
    }

    // Marks a point that Project() must be asked about (behind the eye, or a million pixels away).
    static constexpr int32_t FarPoint = INT32_MIN;
    // Screen points of n points at once, as whole pixels; FarPoint where Project() is needed. A plain
    // loop without calls or branches, so the compiler can keep it in vector registers.
    void ProjectMany(const int32_t* xs, const int32_t* ys, const int32_t* zs, std::size_t n, int32_t* sx,
                     int32_t* sy) const;

  private:
    // Halves away from zero; stays a double so that far-off points cannot overflow an integer. (An
    // integer conversion where it is safe: std::round is a library call on plain x86-64.)
    static double RoundHalfAway(double v) {
        if (v < 1e15 && v > -1e15)
            return static_cast<double>(static_cast<int64_t>(v + (v >= 0 ? 0.5 : -0.5)));
        return std::round(v);
    }
    static constexpr double MinDepth = 1e-6;

    double scale_, ex_, ey_, ez_, R2_, Rxy2_, H_;
    double uFactor_, u0_;  // R² × 4 × K / (Rxy × 45), 300 / 45
    double vFactor_, v0_;  // 3 × R × K / (Rxy × 45), 200 × K / 45
    double offsetX_, offsetY_;
};

// A box in view coordinates (z up: stored depths already negated).
struct ViewerBox {
    double minX = 0, minY = 0, minZ = 0, maxX = 0, maxY = 0, maxZ = 0;
};

// Zoom all: clears the pan, then sets K, OX and OY so that the box fills a picture of width W and
// height H (camera.H is set to H): 70 % of the height or 85 % of the width, centred.
void ViewerZoomAll(ViewerCamera& camera, const ViewerBox& box, int W, int H);

// One step of a right-button drag: dx < 0 (left) raises the XY angle by 1 degree, dx > 0 lowers it,
// wrapping past 360 to 0 and past 0 to 360; dy < 0 (up) raises the Z angle, dy > 0 lowers it, held
// within 0..90. The eye follows.
void ViewerRotateStep(ViewerCamera& camera, int dx, int dy);

}  // namespace zarn
