#pragma once
// What the scanner adds to a rendered sheet: uneven lighting, optical blur,
// sensor noise and, for a grey scan, the loss of colour.
#include "tools/SheetStyle.h"

#include <QImage>
#include <QPoint>

#include <cstdint>

// Pixels of blur reach: a region rendered this much larger on every side
// blurs to the same pixels as the whole image.
int BlurReach(double sigma);

// Applies the look to Image, a 32-bit RGB piece of a Width x Height scan
// whose top-left pixel is Origin of the scan. Noise and lighting depend on
// the scan's pixel positions only, so pieces join without seams.
void ApplyScanEffects(QImage& image, QPoint origin, int32_t width, int32_t height, const TScanLook& look,
                      uint32_t seed);
