#pragma once
// The names of the program's own files beside a target: the temporary file
// a replacement is written to (platform/TempFile.h) and the lock file of a
// shared file (platform/FileLock.h). They are hidden and carry the target's
// name, ".NAME" + a tail. A file name holds at most 255 bytes, so NAME is cut
// where the whole would be longer: a target of a long name (up to 255 bytes
// itself) still gets its files. Two targets whose names differ only beyond
// the cut then share a lock file, which only makes one wait for the other.
#include <string>

// "." + Target's file name (cut to fit) + Tail, in Target's directory.
std::string HiddenNameBeside(const std::string& target, const std::string& tail);
