#pragma once
// A named pipe that a read waiting on it would hang on. After a few seconds
// a writer opens and closes it, so a test whose code under test waits on it
// ends (and fails on its time) instead of hanging the run.
#include <QFile>
#include <QString>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class Fifo {
public:
    explicit Fifo(const QString& path) : path_(path)
    {
        ok_ = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
        unblock_ = std::thread([this] {
            for (int i = 0; i < 50 && !done_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            while (!done_) {
                const int fd = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) ::close(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
    }
    ~Fifo()
    {
        done_ = true;
        unblock_.join();
    }
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;
    bool ok() const { return ok_; }

private:
    QString path_;
    bool ok_ = false;
    std::atomic<bool> done_{false};
    std::thread unblock_;
};
