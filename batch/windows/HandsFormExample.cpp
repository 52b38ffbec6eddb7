#include "batch/windows/HandsFormExample.h"

#include "batch/windows/HandsForm.h"
#include "raster/view/RasterView.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>

void ShowHandsFormExample(THandsForm& form, TRaster& raster, const TPointsArray& corners,
                          const std::function<void()>& whileShown) {
    form.show();
    // Acts from inside the window's loop, once HandsOrient has shown the image.
    QTimer::singleShot(0, &form, [&form, &whileShown] {
        form.btnSetPntClick();
        form.btnSetPntClick();  // the marker now blinks on the third corner, shown
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        whileShown();
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent esc(type, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(form.View, &esc);
        }
    });
    TPointsArray shown = corners;
    form.HandsOrient(raster, shown, true);
}
