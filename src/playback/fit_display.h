#pragma once

namespace ksr {

// The scale every open starts from: the picture at its own size.
constexpr int kOwnSizeScale = 100;

struct DisplayFit {
    int scale;   // percent of the picture's own size
    int width;   // the display window's size ...
    int height;
    int left;    // ... and its screen place
    int top;
};

// Shrinks a picture of pictureRight x pictureBottom from startScale percent, one
// percent at a time, until it fits the playlist panel, then centres it over the
// panel, shifted a little right and down. Sizes are Round(side * scale / 100) with the
// product taken as a 32-bit integer; a negative side counts as 0, a product that
// wrapped negative does not count as fitting, and the scale never goes below 0,
// so the loop always ends.
DisplayFit ComputeDisplayFit(int pictureRight, int pictureBottom, int startScale,
                             int panelWidth, int panelHeight, int panelLeft, int panelTop,
                             int mainLeft, int mainTop);

}  // namespace ksr
