#pragma once
// Writing a file so that a failure never leaves a half-written file where a
// good one stood: the new content goes to a temporary file beside the
// target (platform/TempFile.h), which is renamed over the target only when
// complete. A target that is a symbolic link is replaced where the link
// finally leads (FinalTargetOf): the temporary file lies there, and the
// link stays a link.
#include "platform/TempFile.h"

#include <string>

class TFileReplacement {
public:
    // How the temporary file comes to exist.
    enum class TCreation {
        // Created and locked now; writers open it by name and truncate it,
        // and it stays locked (never taken for a leftover) until committed
        // or removed.
        CreateLocked,
        // Only a fresh name is picked: the caller creates the file itself
        // (exclusively). Such a file is told from a leftover by the process
        // id in its name.
        NameOnly,
    };

    // Picks a fresh temporary name in the directory of the target's final
    // target, and with CreateLocked creates the file. Throws
    // std::runtime_error when the directory takes no new file.
    explicit TFileReplacement(std::string target, TCreation creation = TCreation::NameOnly);
    // Removes the temporary file unless it was committed.
    ~TFileReplacement();
    TFileReplacement(const TFileReplacement&) = delete;
    TFileReplacement& operator=(const TFileReplacement&) = delete;

    // The target as given (a link stays named as the link).
    const std::string& Target() const { return target_; }
    const std::string& TempName() const { return temp_; }

    // Flushes the temporary file to disk and renames it over the final
    // target, keeping its permissions when it existed; a read-only target,
    // or one that is no regular file, is refused (platform/FileSystem.h,
    // RefuseUnreplaceableTarget). Throws
    // std::runtime_error with the reason when that fails (the target is then
    // untouched and the temporary file removed).
    void Commit();

private:
    std::string target_;
    std::string finalTarget_;  // where the links of target_ lead
    std::string temp_;
    bool locked_ = false;  // CreateLocked: file_ holds the file
    TTempFile file_;
    bool committed_ = false;
};
