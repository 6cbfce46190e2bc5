// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "win/artwork.h"

namespace tamsor {

namespace {

// The banner is laid out on this many pixels, then scaled.
constexpr int kWidth = 677;
constexpr int kHeight = 147;

struct Rgb {
  int r, g, b;
};
constexpr Rgb kSkyFrom{0x1d, 0x3f, 0x6e};
constexpr Rgb kSkyTo{0x3f, 0x8f, 0xb5};

// Blends linearly: t = 0 gives a, t = 1 gives b, and fractions are cut off. Halfway between the
// two sky colours, red is 29 + 34 * 0.5 = 46.
Rgb Mix(Rgb a, Rgb b, double t) {
  return {static_cast<int>(a.r + (b.r - a.r) * t), static_cast<int>(a.g + (b.g - a.g) * t),
          static_cast<int>(a.b + (b.b - a.b) * t)};
}

// The negative height asks for character height, without internal leading. The caller must delete
// the font.
HFONT Font(int pixels, bool bold) {
  return CreateFontW(-pixels, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                     DEFAULT_PITCH, L"MS Shell Dlg 2");
}

}  // namespace

void PaintBanner(HDC dc, const RECT& r, HICON mark, const std::wstring& subtitle) {
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  // x and y turn layout positions into device positions, r's corner included. At w = 1354, x(34)
  // is r.left + 68.
  const auto x = [&](double v) { return r.left + static_cast<int>(v * w / kWidth); };
  const auto y = [&](double v) { return r.top + static_cast<int>(v * h / kHeight); };
  // The sky, darker at the top left: strips along the diagonal.
  for (int i = 0; i < w; i += 2) {
    const Rgb c = Mix(kSkyFrom, kSkyTo, static_cast<double>(i) / w);
    HBRUSH brush = CreateSolidBrush(RGB(c.r, c.g, c.b));
    // Each strip spans the full height, so the colour changes only from left to right.
    const RECT strip{r.left + i, r.top, r.left + i + 2, r.bottom};
    FillRect(dc, &strip, brush);
    DeleteObject(brush);
  }
  // Light circles, each a little brighter than the sky beneath it.
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  for (int i = 0; i < 9; ++i) {
    const double cx = 520 + 18 * i;
    const double cy = 40 + 9 * (i % 3);
    const double radius = 60 - 5 * i;
    const Rgb sky = Mix(kSkyFrom, kSkyTo, cx / kWidth);
    // The share of white rises from 28/255 for the first circle to 92/255 for the last, while the
    // radius shrinks from 60 to 20. The sky is sampled at the centre, so each circle has one flat
    // colour.
    const Rgb c = Mix(sky, {255, 255, 255}, (14 + 4 * i) / 255.0 * 2);
    HBRUSH brush = CreateSolidBrush(RGB(c.r, c.g, c.b));
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    Ellipse(dc, x(cx - radius), y(cy - radius), x(cx + radius), y(cy + radius));
    // A brush must be out of the DC before it is deleted.
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
  }
  SelectObject(dc, oldPen);
  // Without a mark the rest is still drawn. Subtracting two mapped positions leaves a scaled size.
  if (mark)
    DrawIconEx(dc, x(34), y(24), mark, x(134) - x(34), y(124) - y(24), 0, nullptr, DI_NORMAL);
  SetBkMode(dc, TRANSPARENT);
  // y() includes r.top, which has to come off again to leave a plain font height.
  HFONT title = Font(y(46) - r.top, true);
  HGDIOBJ oldFont = SelectObject(dc, title);
  SetTextColor(dc, RGB(255, 255, 255));
  RECT titleRect{x(160), y(22), x(660), y(82)};
  DrawTextW(dc, L"Tamsor", -1, &titleRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  HFONT sub = Font(y(18) - r.top, false);
  SelectObject(dc, sub);
  SetTextColor(dc, RGB(0xdd, 0xec, 0xf7));
  RECT subRect{x(162), y(84), x(660), y(124)};
  DrawTextW(dc, subtitle.c_str(), -1, &subRect,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  // Takes the subtitle font out of the DC so that both fonts can be deleted; selecting it had
  // already released the title font.
  SelectObject(dc, oldFont);
  DeleteObject(title);
  DeleteObject(sub);
}

}  // namespace tamsor
