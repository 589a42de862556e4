// The trace file: every line whole, indented by the procedures in
// progress, in order, however long, and all of it on disk after close.
#include "core/tracer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vwm {
namespace {

TEST(Tracer, WritesEveryLineWholeAndInOrder) {
    const auto path = std::filesystem::temp_directory_path() / ("vwm-tracer-" + std::to_string(getpid()));
    Tracer& tracer = Tracer::instance();
    std::string error;
    ASSERT_TRUE(tracer.open(path.string(), &error)) << error;
    std::string expected;
    const std::string huge(200 * 1024, 'h');  // longer than the buffer
    for (int i = 0; i < 20000; ++i) {
        const int depth = i % 3;
        for (int d = 0; d < depth; ++d)
            tracer.enter_procedure();
        const std::string line = i == 7777 ? huge : "WinCall(" + std::to_string(i) + ") = 1";
        tracer.write(line);
        expected += std::string(2 * depth, ' ') + line + "\n";
        for (int d = 0; d < depth; ++d)
            tracer.leave_procedure();
    }
    tracer.close();
    EXPECT_FALSE(tracer.enabled());
    EXPECT_FALSE(tracer.failed());
    std::ifstream in(path, std::ios::binary);
    std::ostringstream written;
    written << in.rdbuf();
    EXPECT_TRUE(written.str() == expected) << "sizes " << written.str().size() << " and " << expected.size();
    std::filesystem::remove(path);
}

TEST(Tracer, AFailedOpenNamesTheReason) {
    std::string error;
    EXPECT_FALSE(Tracer::instance().open("/nonexistent-dir/trace.txt", &error));
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
    EXPECT_FALSE(Tracer::instance().enabled());
}

}  // namespace
}  // namespace vwm
