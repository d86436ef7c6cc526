#include <cmath>

#include "shell/navigation/navigation.h"

namespace lum::shell {

// The inverse of the projection's screen axes at the target: x along (cos B, -sin B, 0), y
// along (-sin B sin A, -cos B sin A, -cos A), in drawing units per pixel 1 / scale.
void panByPixels(DrawingView& view, int16_t dx, int16_t dy) {
    const float a = float(dx) / view.scale;
    const float b = float(dy) / view.scale;
    const double sA = std::sin(double(view.elevationAngle)), cA = std::cos(double(view.elevationAngle));
    const double sB = std::sin(double(view.azimuthAngle)), cB = std::cos(double(view.azimuthAngle));
    view.target[0] = float(view.target[0] + cB * a - sB * sA * b);
    view.target[1] = float(view.target[1] - cB * sA * b - sB * a);
    view.target[2] = float(view.target[2] - cA * b);
}

}  // namespace lum::shell
