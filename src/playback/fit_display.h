#pragma once

namespace ksr {

struct DisplayFit {
    int scale;   // percent of the picture's own size
    int width;   // the display window's size ...
    int height;
    int left;    // ... and its screen place
    int top;
};

// Shrinks a picture of pictureRight x pictureBottom from startScale percent, one
// percent at a time, until it fits the playlist panel, then centres it over the
// panel (+4 across, +42 down). Sizes are Round(side * scale / 100) with the
// product taken as a 32-bit integer; a negative side counts as 0, a product that
// wrapped negative does not count as fitting, and the scale never goes below 0,
// so the loop always ends.
DisplayFit ComputeDisplayFit(int pictureRight, int pictureBottom, int startScale,
                             int panelWidth, int panelHeight, int panelLeft, int panelTop,
                             int mainLeft, int mainTop);

}  // namespace ksr
