#pragma once

#include <ostream>
#include <sstream>
#include <string>

namespace velmora::test {

// Takes what is written to a standard stream (std::cout, std::cerr) while the object lives.
class StreamCapture {
public:
    explicit StreamCapture(std::ostream& stream) : stream_(stream), saved_(stream.rdbuf()) {
        stream_.rdbuf(captured_.rdbuf());
    }
    ~StreamCapture() { stream_.rdbuf(saved_); }
    StreamCapture(const StreamCapture&) = delete;
    StreamCapture& operator=(const StreamCapture&) = delete;

    std::string text() const { return captured_.str(); }

private:
    std::ostream& stream_;
    std::streambuf* saved_;
    std::ostringstream captured_;
};

} // namespace velmora::test
