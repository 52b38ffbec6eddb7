#pragma once
// Opening a file that the program reads or rewrites by name.
//
// A name may stand for something that is no file: a FIFO (opening it for
// reading waits for a writer, for ever), a terminal (reading waits for
// input), a device such as /dev/zero (reading never ends), a socket or a
// directory. Such a name must neither hang the program nor be taken for a
// file, so it is opened without blocking (O_NONBLOCK, and O_NOCTTY so that a
// terminal never becomes ours) and refused unless fstat finds a regular
// file; the descriptor then blocks as usual. A regular file that another
// holds under a lease (a Samba share's oplock) refuses a non-blocking open
// at once: it is opened again, blocking, and so waits for the lease's break.
#include <ext/stdio_filebuf.h>
#include <istream>
#include <string>
#include <sys/types.h>

// Opens FileName with Flags (O_RDONLY, O_RDWR, O_CREAT with Mode, ...).
// Returns the descriptor, or -1 with Reason (when given) set to why: the
// system's text, or what the name is instead of a regular file
// (NotRegularFileReason).
int TryOpenRegularFile(const std::string& fileName, int flags, std::string* reason = nullptr, mode_t mode = 0666);
// The same; throws std::runtime_error ("FileName: reason") on failure.
int OpenRegularFile(const std::string& fileName, int flags, mode_t mode = 0666);

// Why a file of type Mode (st_mode) is refused: "Is a directory", "is a FIFO
// (named pipe), not a regular file", and so on.
std::string NotRegularFileReason(mode_t mode);

// A std::iostream over a regular file opened by OpenRegularFile, for
// readers built on streams.
class TRegularFileStream : public std::iostream {
public:
    // Opens FileName for reading, or for reading and writing. Throws
    // std::runtime_error like OpenRegularFile.
    TRegularFileStream(const std::string& fileName, bool write);
    TRegularFileStream(const TRegularFileStream&) = delete;
    TRegularFileStream& operator=(const TRegularFileStream&) = delete;

private:
    __gnu_cxx::stdio_filebuf<char> buffer_;  // owns and closes the descriptor
};
