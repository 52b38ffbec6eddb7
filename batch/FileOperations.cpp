/*
 * Builds the numbered lines of a batch run's file-operation list and points the current file's
 * work-list entry at where a copy or move left it.
 */
#include "batch/FileOperations.h"

#include "batch/ImageStepMessages.h"
#include "core/MessageTable.h"

std::string FileNumberPrefix(int32_t index) { return "(" + std::to_string(index + 1) + ") "; }

// The indent is exactly as wide as the prefix: index 9 gives "(10) ", so five spaces.
std::string FileNumberIndent(int32_t index) { return std::string(FileNumberPrefix(index).size(), ' '); }

std::string FileOperationLine(int32_t index, const std::string& src, const std::string& dst, TFileOperation op) {
    switch (op) {
        case foCopied:
            return FileNumberPrefix(index) + src + " " + MessageText(msgOpCopied) + "\r" + FileNumberIndent(index) + dst;
        case foMoved:
            return FileNumberPrefix(index) + src + " " + MessageText(msgOpMoved) + "\r" + FileNumberIndent(index) + dst;
        case foDeleted:
        // Any value other than copy or move is written as a deletion, which has only the indent
        // and no number.
        default:
            return FileNumberIndent(index) + src + " " + MessageText(msgOpDeleted);
    }
}

void AddFileOperation(TBatchRun& run, const std::string& src, const std::string& dst, TFileOperation op) {
    if (run.FileOps) run.FileOps->push_back(FileOperationLine(run.CurrentIndex, src, dst, op));
    // CurrentIndex must be a valid WorkList index here.
    if (op != foDeleted) run.WorkList[static_cast<size_t>(run.CurrentIndex)].Path = dst;
}
