#pragma once
// A full disk for the length of a scope: every write past `bytes` of any
// file of this process fails (EFBIG) in place of a signal. The limit that
// was set before comes back when the object goes.
#include <csignal>
#include <sys/resource.h>

namespace testsupport {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
        if (::getrlimit(RLIMIT_FSIZE, &was_) != 0) return;
        const rlimit low{bytes, was_.rlim_max};
        set_ = ::setrlimit(RLIMIT_FSIZE, &low) == 0;
    }
    ~FileSizeLimit()
    {
        if (set_) ::setrlimit(RLIMIT_FSIZE, &was_);
        std::signal(SIGXFSZ, signal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool set() const { return set_; }

private:
    rlimit was_{};
    bool set_ = false;
    void (*signal_)(int) = SIG_DFL;
};

} // namespace testsupport
