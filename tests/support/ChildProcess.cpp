/*
 * Builds the child's environment, argument list and /dev/null descriptor in the parent before
 * fork. Between fork and exec, the child only clears close-on-exec on the kept descriptors and
 * points its stdout and stderr at /dev/null.
 */
#include "support/ChildProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

pid_t StartTestChild(const std::string& test, const std::string& dropPrefix, const std::vector<std::string>& extra,
                     const std::vector<int>& keep)
{
    const QByteArray exe = QFile::encodeName(QCoreApplication::applicationFilePath());
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if ((dropPrefix.empty() || std::strncmp(*e, dropPrefix.c_str(), dropPrefix.size()) != 0) && std::strncmp(*e, "GTEST_", 6) != 0)
            env.emplace_back(*e);
    env.insert(env.end(), extra.begin(), extra.end());
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string filter = "--gtest_filter=" + test;
    char* argv[] = {const_cast<char*>(exe.constData()), filter.data(), nullptr};
    // Opened with O_CLOEXEC so the child keeps only the duplicates made by dup2, and the parent
    // closes its copy after fork.
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t pid = fork();
    if (pid == 0) {
        // Nothing runs here but the descriptors' and the output's set-up.
        for (int fd : keep)
            if (fcntl(fd, F_SETFD, 0) != 0) _exit(126);
        if (devNull >= 0) {
            dup2(devNull, 1);
            dup2(devNull, 2);
        }
        execve(argv[0], argv, envp.data());
        _exit(127);
    }
    if (devNull >= 0) close(devNull);
    return pid;
}

} // namespace testsupport
