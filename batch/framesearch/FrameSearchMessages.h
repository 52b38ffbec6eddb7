#pragma once
// Message-table numbers of the frame search and its template file.

constexpr int msgTemplateFileShort = 4500;       // "%s": file, "%d": its size
constexpr int msgTemplateFileCorrupt = 4501;     // "%s": file, "%d": record
constexpr int msgTemplateFileUnreadable = 4502;  // "%s": file
