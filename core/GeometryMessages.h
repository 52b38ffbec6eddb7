#pragma once
// Numbers of the message-table entries used by the orientation and
// coordinate files.

constexpr int msgCannotOpenFileFmt = 1100;  // "Не могу открыть файл: %s"
constexpr int msgFileWriteErrorFmt = 1101;  // "Ошибка записи файла: %s"
constexpr int msgFileLockFailedFmt = 1110;  // another instance holds the models ini, or no lock can be made
constexpr int msgNotIniFileFmt = 1111;      // the models ini names a file that is no ini text
// An image name that cannot be a section's name in the models ini, and why.
constexpr int msgNameCharNotCp1251Fmt = 1112;  // a character Windows-1251 lacks
constexpr int msgNameByteNotIniFmt = 1113;     // a control byte (or 0x98)
constexpr int msgNameBlankEndFmt = 1114;       // a blank at either end
// What the models ini names instead of a file it could be (a path and what it is).
constexpr int msgIsDirectoryFmt = 1115;     // the path is a directory
constexpr int msgIsFifoFmt = 1116;          // a FIFO (named pipe)
constexpr int msgIsDeviceFmt = 1117;        // a character or block device
constexpr int msgIsSocketFmt = 1118;        // a socket
constexpr int msgFolderMissingFmt = 1119;   // the path, then the folder that does not exist
