#include "playback/fit_display.h"

#include "platform/rounding.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace ksr {

namespace {

// The display window sits off the panel's centre by these, right and down.
constexpr int kCentreShiftX = 4;
constexpr int kCentreShiftY = 42;

int ScaledSide(int side, int scale) {
    // The product wraps as a 32-bit integer would; only then is it divided.
    const auto product = static_cast<int32_t>(static_cast<uint32_t>(
        static_cast<int64_t>(side) * static_cast<int64_t>(scale)));
    return RoundHalfEvenDivInt(product, kOwnSizeScale);
}

int ClampToInt(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

}  // namespace

DisplayFit ComputeDisplayFit(int pictureRight, int pictureBottom, int startScale,
                             int panelWidth, int panelHeight, int panelLeft, int panelTop,
                             int mainLeft, int mainTop) {
    const int right = std::max(pictureRight, 0);
    const int bottom = std::max(pictureBottom, 0);

    DisplayFit fit{};
    fit.scale = startScale;
    fit.width = ScaledSide(right, fit.scale);
    fit.height = ScaledSide(bottom, fit.scale);
    // A huge picture wraps the product to a negative size, which must not pass for
    // a fit; and a negative panel is never met. Scale 0 is the floor either way.
    const auto fits = [&] {
        return fit.width >= 0 && fit.height >= 0 && fit.width <= panelWidth &&
               fit.height <= panelHeight;
    };
    while (!fits() && fit.scale > 0) {
        --fit.scale;
        fit.width = ScaledSide(right, fit.scale);
        fit.height = ScaledSide(bottom, fit.scale);
    }

    fit.left = ClampToInt(int64_t{RoundHalfEvenDivInt(panelWidth, 2)} + mainLeft + panelLeft -
                          RoundHalfEvenDivInt(fit.width, 2) + kCentreShiftX);
    fit.top = ClampToInt(int64_t{RoundHalfEvenDivInt(panelHeight, 2)} + mainTop + panelTop -
                         RoundHalfEvenDivInt(fit.height, 2) + kCentreShiftY);
    return fit;
}

}  // namespace ksr
