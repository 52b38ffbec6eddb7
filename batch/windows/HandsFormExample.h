#pragma once
// The manual orientation window in a state worth showing (screenshots,
// documentation): Raster shown at its start zoom, the first two of Corners
// set as corners, the marker visible on the third. WhileShown is called in
// that state (to grab the window); then the file is skipped with Esc, so
// nothing of it counts. The window is shown if it was hidden.
#include "core/Types.h"

#include <functional>

class TRaster;
class THandsForm;

void ShowHandsFormExample(THandsForm& form, TRaster& raster, const TPointsArray& corners,
                          const std::function<void()>& whileShown);
