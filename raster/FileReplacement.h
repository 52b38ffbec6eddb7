#pragma once
// Writing a file so that a failure never leaves a half-written file where a
// good one stood: the new content goes to a temporary file beside the
// target, which is renamed over the target only when complete.
#include <string>

class TFileReplacement {
public:
    // Picks a fresh temporary name in the target's directory; creates nothing.
    explicit TFileReplacement(std::string target);
    // Removes the temporary file unless it was committed.
    ~TFileReplacement();
    TFileReplacement(const TFileReplacement&) = delete;
    TFileReplacement& operator=(const TFileReplacement&) = delete;

    const std::string& Target() const { return target_; }
    const std::string& TempName() const { return temp_; }

    // Flushes the temporary file to disk and renames it over the target,
    // keeping the target's permissions when it existed. Throws
    // std::runtime_error with the reason when that fails (the target is then
    // untouched and the temporary file removed).
    void Commit();

private:
    std::string target_;
    std::string temp_;
    bool committed_ = false;
};
