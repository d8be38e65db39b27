#pragma once
// A second instance for the tests where file locks between processes
// matter: this test program started again (fork and exec at once, nothing
// carried over but what is named here) running one test.
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// Starts this test program with --gtest_filter=`test`. Its environment is
// this process's without the GTEST_ variables (a sharded run would leave
// the child's one test to another shard) and without those beginning with
// `dropPrefix`, plus `extra` ("NAME=value"). The descriptors in `keep`
// stay open across exec; every other one made with O_CLOEXEC closes. The
// child's output goes nowhere. Gives the child's pid, or -1.
pid_t StartTestChild(const std::string& test, const std::string& dropPrefix, const std::vector<std::string>& extra,
                     const std::vector<int>& keep);

} // namespace testsupport
