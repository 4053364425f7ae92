#pragma once
#include <QColor>
#include <cstdint>

namespace ksr {

// 0x00BBGGRR for a plain colour; the high byte 0xFF marks a system colour, resolved at drawing time.
using TColor = int32_t;

constexpr TColor RGBColor(int r, int g, int b) { return TColor(r | (g << 8) | (b << 16)); }

constexpr TColor clBlack = RGBColor(0, 0, 0);
constexpr TColor clMaroon = RGBColor(128, 0, 0);
constexpr TColor clWhite = RGBColor(255, 255, 255);
constexpr TColor clLime = RGBColor(0, 255, 0);
constexpr TColor clYellow = RGBColor(255, 255, 0);
constexpr TColor clGray = RGBColor(128, 128, 128);
constexpr TColor clSilver = RGBColor(192, 192, 192);
constexpr TColor clNavy = RGBColor(0, 0, 128);

constexpr TColor clBackground = TColor(0xFF000001u);
constexpr TColor clMenuText = TColor(0xFF000007u);
constexpr TColor clWindowText = TColor(0xFF000008u);
constexpr TColor clBtnFace = TColor(0xFF00000Fu);
constexpr TColor clBtnText = TColor(0xFF000012u);

QColor ToQColor(TColor color);

}  // namespace ksr
