// The HTML report's one way of putting a text into the page.
#ifndef QENT_CLI_REPORT_HTML_H
#define QENT_CLI_REPORT_HTML_H

#include <string>
#include <string_view>

namespace qent::cli {

// UTF-8 text as HTML character data, fit for element content and attribute values alike: the five
// markup characters as references; C0 controls, DEL and U+0080-U+009F shown as \xNN and the
// characters that turn the direction of text as \uNNNN, so that a name can neither hide nor
// reorder what follows it; bytes that are not UTF-8 as U+FFFD. `keepTabs`: a tab stays a tab (a
// diff's line in a <pre>).
std::string HtmlEscaped(std::string_view text, bool keepTabs = false);

}  // namespace qent::cli

#endif
