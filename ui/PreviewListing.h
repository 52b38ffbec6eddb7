#pragma once
// The entries of the preview's list: a directory's image files, or the
// results of a run, and the facts filled in on demand (FillFact).
#include "batch/RunState.h"
#include "ui/PreviewFileItem.h"

#include <string>
#include <vector>

// The files of `dir` (not of its subdirectories) whose names match `mask`,
// with size and time from the directory search, in name order, numbered
// from 0. Hidden files (names beginning with ".") are left out. A directory
// that cannot be read lists nothing.
std::vector<TPreviewFileItem> ListDirectoryItems(const std::string& dir, const std::string& mask);

// The entries of a result list: Path the result, ListPath the source (or the
// result without sources), the flags from TResultFlags, the messages of the
// same index (when given), size and time read from the disk.
std::vector<TPreviewFileItem> ResultItems(const std::vector<TWorkEntry>& results,
                                          const std::vector<std::string>* sources,
                                          const std::vector<std::string>* messages);

// Size and time of the file at item.Path; both missing when it is no file.
void ReadDiskFacts(TPreviewFileItem& item);

// Fills one slot of every entry whose file exists: psNumber its current
// position, psTime and psSize from the disk, psOriented from the TIFF's
// orientation block (read once per file; files that are no TIFF by their
// extension are not read). Other slots are not filled here.
void FillFact(std::vector<TPreviewFileItem>& items, TPreviewSlot slot);

// Carries the orientation facts of `before` over to the entries of `after`
// with the same path, size and time (the same file, unchanged). True when
// every entry of `after` got one, so the slot stays filled without reading
// any file again.
bool CarryOrientation(const std::vector<TPreviewFileItem>& before, std::vector<TPreviewFileItem>& after);

// The file name part of a path ("/a/b.tif" -> "b.tif").
std::string FileNameOf(const std::string& path);
