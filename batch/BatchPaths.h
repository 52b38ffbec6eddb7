#pragma once
// Small path helpers of the batch run. Paths use "/".
#include <string>

// Dir with one trailing "/"; an empty Dir stays empty (the working
// directory), so that a bare file name never lands in the root.
std::string IncludeTrailingSlash(const std::string& dir);
// Dir without a trailing "/" (the root stays "/").
std::string ExcludeTrailingSlash(const std::string& dir);
// The directory part of a path, without trailing "/" ("/" for a file in the
// root, empty for a bare name).
std::string ExtractFileDir(const std::string& path);
// The file-name part of a path.
std::string ExtractFileName(const std::string& path);
// The file name without directory and without extension (the part from the
// name's last "." on).
std::string ExtractBaseName(const std::string& path);
