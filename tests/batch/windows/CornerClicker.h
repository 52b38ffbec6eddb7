#pragma once
// An operator at the manual orientation window who clicks, for the image
// the window shows, its true frame corners one by one (Ctrl + double click,
// after scrolling a corner into view). After three tries at one corner it
// gives up and skips the file (Esc).
#include "tests/batch/windows/HandsFormTestSupport.h"

#include <QTimer>

#include <map>
#include <string>
#include <utility>

namespace handstest {

class TCornerClicker : public QObject {
public:
    TCornerClicker(THandsForm& form, std::map<std::string, TPointsArray> truth)
        : form_(form), truth_(std::move(truth)) {
        connect(&timer_, &QTimer::timeout, this, [this] { Act(); });
        timer_.start(10);
    }
    int Clicks() const { return clicks_; }

private:
    void Act() {
        if (!form_.Orienting() || form_.PointCount() >= 4) return;
        const std::string file = form_.View->Raster().FileName();
        const auto corners = truth_.find(file);
        const std::pair<std::string, int32_t> corner{file, form_.PointCount()};
        if (corners == truth_.end() || ++tries_[corner] > 3) return Tap(form_, Qt::Key_Escape);
        CtrlDoubleClick(form_, RoundFloatPoint(corners->second[size_t(corner.second)]));
        ++clicks_;
    }

    THandsForm& form_;
    std::map<std::string, TPointsArray> truth_;
    std::map<std::pair<std::string, int32_t>, int> tries_;
    QTimer timer_;
    int clicks_ = 0;
};

}  // namespace handstest
