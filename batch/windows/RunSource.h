#pragma once
// What a run reads from the window it is started from: the main window's
// page, its selection list and its folder search. The main window
// implements it (ui/ links the batch windows, not the other way round).
#include <string>
#include <vector>

class IRunSource {
public:
    virtual ~IRunSource() = default;

    // The page "Поиск файлов в каталогах" is showing: the run searches a
    // folder instead of taking the selection list.
    virtual bool SearchPageShowing() const = 0;
    // The selection list's full paths, in order.
    virtual std::vector<std::string> SelectedPaths() const = 0;
    // The folder search: its directory, the chosen item of its filter and
    // the mask of any filter item, and whether subfolders are searched.
    virtual std::string SearchDirectory() const = 0;
    virtual int SearchFilterIndex() const = 0;
    virtual std::string SearchFilterMask(int index) const = 0;
    virtual bool SearchSubDirectories() const = 0;
};
