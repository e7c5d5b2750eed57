// Standard output and standard error as qent writes them: what is written between two flushes
// reaches the operating system in one call, whatever the stream is (a file, a pipe, a character
// device, a console). The C runtime writes a character device a byte at a time; the reports flush
// at the end of each line or document, so a line costs one write and still shows as it comes.
#ifndef QENT_CLI_OUTPUT_H
#define QENT_CLI_OUTPUT_H

#include <streambuf>
#include <string>

#include "platform/platform.h"

namespace qent::cli {

// A stream buffer that holds everything until it is flushed, then hands it to the seam's WriteWhole.
class WholeWrites : public std::streambuf {
public:
    explicit WholeWrites(platform::StandardStream stream) : stream_(stream) {}
    ~WholeWrites() override { Hand(); }
    WholeWrites(const WholeWrites&) = delete;
    WholeWrites& operator=(const WholeWrites&) = delete;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    void Hand();

    platform::StandardStream stream_;
    std::string pending_;
};

}  // namespace qent::cli

#endif
