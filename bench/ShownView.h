#pragma once
// A raster view shown (offscreen unless a platform is chosen) with a client
// of a given size, for the view's benchmarks.
#include "raster/view/RasterView.h"

#include <QCoreApplication>

#include <memory>

namespace bench {

// Delivers posted events, paints included.
inline void PaintPending() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

inline std::unique_ptr<TRasterView> ShownView(int clientWidth, int clientHeight) {
    auto view = std::make_unique<TRasterView>();
    view->show();
    const QSize client(clientWidth, clientHeight);
    for (int i = 0; i < 3 && view->viewport()->size() != client; ++i) {
        view->resize(view->size() + client - view->viewport()->size());
        PaintPending();
    }
    return view;
}

}  // namespace bench
