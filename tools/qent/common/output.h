// Standard output and standard error as qent writes them: what is written between two flushes
// reaches the operating system in one call, whatever the stream is (a file, a pipe, a character
// device, a console). The C runtime writes a character device a byte at a time; the reports flush
// at the end of each line or document, so a line costs one write and still shows as it comes.
#ifndef QENT_CLI_OUTPUT_H
#define QENT_CLI_OUTPUT_H

#include <streambuf>
#include <string>
#include <string_view>

namespace qent::cli {

enum class StandardStream { kOutput, kError };

// Whether the stream is a console, which takes text through a call of its own (Windows).
bool IsConsole(StandardStream stream);

// Writes `text` (UTF-8) whole: to a console as UTF-16 through the console's own call, once; to
// anything else as its bytes, in one write unless the system takes fewer bytes than given.
void WriteWhole(StandardStream stream, bool console, std::string_view text);

// A stream buffer that holds everything until it is flushed, then hands it to WriteWhole.
class WholeWrites : public std::streambuf {
public:
    explicit WholeWrites(StandardStream stream) : stream_(stream), console_(IsConsole(stream)) {}
    ~WholeWrites() override { Hand(); }
    WholeWrites(const WholeWrites&) = delete;
    WholeWrites& operator=(const WholeWrites&) = delete;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    void Hand();

    StandardStream stream_;
    bool console_;  // asked once: the answer holds for the life of the process
    std::string pending_;
};

}  // namespace qent::cli

#endif
