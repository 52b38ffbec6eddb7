/*
 * Gives a filter's item text, or an empty string for any other index.
 */
#include "ui/FileMasks.h"

#include "core/MessageTable.h"

const std::string& FileMaskText(int index) {
    static const std::string none;
    return index >= 0 && index < kFileMaskCount ? MessageText(FileMasks[index].MessageId) : none;
}
