// Under a file-size limit a write beyond it fails with EFBIG, which the
// writer reports, instead of the kernel's SIGXFSZ ending the process: every
// program (and every test program) starts the platform first.
#include "platform/FileSystem.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(FileSizeLimit, WritesBeyondItFailInsteadOfEndingTheProcess) {
    TempDir dir;
    dir.Write("big.bin", std::string(200000, 'x'));
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit limit{65536, 65536};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        int failures = 0;
        try {
            WriteFileAtomically(dir.File("whole.bin"), std::string(100000, 'y'));
        } catch (const std::runtime_error& e) {
            failures += std::strstr(e.what(), std::strerror(EFBIG)) != nullptr;
        }
        failures += !CopyFileReplace(dir.File("big.bin"), dir.File("copy.bin"), true);
        WriteFileAtomically(dir.File("small.bin"), "fits");
        ::_exit(failures);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2) << "both writes fail and say why";
    EXPECT_EQ(dir.Read("small.bin"), "fits");
    // Nothing else: no partial file, no temporary one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 2);
}
