#pragma once
// For as long as it lives, no file this process writes can grow past the given size: a write
// beyond it fails with the system's reason, as a write does on a file system that has run out of
// room. It needs neither privileges nor a file system of its own: it is the process's file-size
// limit, with the signal that would otherwise end the process ignored.
#include "platform/rtl/AtomicFile.h"
#include <QString>
#include <cerrno>
#include <csignal>
#include <sys/resource.h>

namespace qor::test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        rlimit limit = before_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // What the system says of a write past the limit ("File too large").
    static QString Reason() { return qor::SystemErrorText(EFBIG); }

private:
    rlimit before_{};
    void (*handler_)(int) = std::signal(SIGXFSZ, SIG_IGN);
};

}  // namespace qor::test
