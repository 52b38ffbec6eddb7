#pragma once
// The settings dialogs in the fixed state the window shots show them in.
class TParamsForm;
class TAdvParamsForm;

// Puts the settings into a fixed state in which every control of both
// dialogs is shown and enabled (conversion to tiled JPEG TIFF, the DMF
// coordinate map, results into a directory, renaming with a suffix), with
// paths that do not depend on the machine; then shows both dialogs without
// their modal loops, ready for QWidget::grab().
void ShowSettingsDialogsForShots(TParamsForm& params, TAdvParamsForm& advanced);
