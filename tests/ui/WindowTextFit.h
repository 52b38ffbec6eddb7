#pragma once
// Whether the texts of a window fit their room, measured as the eye would
// find them cut: the advance of the text in the widget's font against the
// rectangle the widget draws it in. Labels, buttons, check boxes, radio
// buttons, group titles, tabs, combo box items, grid cells and the status
// bar's messages (the current one and every hint of the window's controls)
// are measured.
//
// A text that cannot be made to fit, such as a path, counts as fitting when
// its widget carries the property "wholeTextInHint" and its tool tip holds
// the whole text (platform/qt/WholeTextHint.h).
#include <string>
#include <vector>

class QWidget;

struct TMisfit {
    std::string Widget;  // its object name, or its class inside its nearest named parent
    std::string Text;
    int Needed = 0;      // pixels the text takes
    int Room = 0;        // pixels the widget gives it
};

// Every text of the window's visible widgets that does not fit.
std::vector<TMisfit> TextsThatDoNotFit(QWidget* window);

// "name \"text\" needs N px, has M px; ..." for a failure message.
std::string Describe(const std::vector<TMisfit>& misfits);
