/*
 * Finds the known option nearest to a mistyped one by counting single-character edits, within a
 * limit that grows with the typed length.
 */
#include "options/option_suggestion.h"

#include <algorithm>

namespace qent::cli {

namespace {

// The edits (a character put in, taken out or changed) that turn one text into the other.
size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        // The previous row's value at j - 1, which row[j - 1] no longer holds; keeping it makes
        // one row enough.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::optional<std::string> NearestOption(const std::string& typed, const std::vector<std::string>& known) {
    std::optional<std::string> nearest;
    // Nine typed characters give max(2, 3) + 1 = 4, so at most 3 edits pass.
    size_t best = std::max<size_t>(2, typed.size() / 3) + 1;
    for (const std::string& option : known) {
        const size_t distance = EditDistance(typed, option);
        // Strictly less, so the first of equally near options stays.
        if (distance < best) {
            best = distance;
            nearest = option;
        }
    }
    return nearest;
}

}  // namespace qent::cli
