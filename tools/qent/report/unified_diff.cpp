#include "report/unified_diff.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace qent::cli {

namespace {

// Beyond this many removed and added lines the shortest edit is not searched for: its search
// keeps a row of the edit graph for every step.
constexpr int kMostEdits = 1000;

struct Line {
    std::string_view text;  // without its line end
    std::string_view end;   // "\r\n", "\n", or empty for a last line without one
    bool operator==(const Line& other) const { return text == other.text && end == other.end; }
};

std::vector<Line> LinesOf(std::string_view text) {
    std::vector<Line> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t feed = text.find('\n', at);
        if (feed == std::string_view::npos) {
            lines.push_back({text.substr(at), {}});
            break;
        }
        const bool crlf = feed > at && text[feed - 1] == '\r';
        const size_t textEnd = crlf ? feed - 1 : feed;
        lines.push_back({text.substr(at, textEnd - at), text.substr(textEnd, feed + 1 - textEnd)});
        at = feed + 1;
    }
    return lines;
}

enum class Op { kKeep, kRemove, kAdd };

struct Edit {
    Op op;
    size_t before;  // index of the line in the old text (for kKeep and kRemove)
    size_t after;   // index in the new text (for kKeep and kAdd)
};

// Reads the edit off the rows of the search, walking back from (x, x - k) on diagonal k at step d.
std::vector<Edit> WalkBack(const std::vector<std::vector<int>>& trace, int offset, int d, int k, int x, size_t aStart,
                           size_t bStart) {
    std::vector<Edit> edits;
    int y = x - k;
    for (int step = d; step > 0; --step) {
        const std::vector<int>& row = trace[static_cast<size_t>(step)];
        const bool wentDown = k == -step || (k != step && row[offset + k - 1] < row[offset + k + 1]);
        const int previousK = wentDown ? k + 1 : k - 1;
        const int previousX = row[offset + previousK];
        const int previousY = previousX - previousK;
        while (x > previousX + (wentDown ? 0 : 1) && y > previousY + (wentDown ? 1 : 0)) --x, --y;
        if (wentDown)
            edits.push_back({Op::kAdd, 0, bStart + static_cast<size_t>(previousY)});
        else
            edits.push_back({Op::kRemove, aStart + static_cast<size_t>(previousX), 0});
        x = previousX;
        y = previousY;
        k = previousK;
    }
    std::reverse(edits.begin(), edits.end());
    return edits;
}

// The shortest edit of a[0, n) into b[0, m) by Myers' greedy search, as a list of removed and
// added lines in order; nothing when it takes more than kMostEdits steps.
std::optional<std::vector<Edit>> ShortestEdit(const std::vector<Line>& a, size_t aStart, size_t n,
                                              const std::vector<Line>& b, size_t bStart, size_t m) {
    const int most = static_cast<int>(std::min<size_t>(n + m, kMostEdits));
    const int offset = most + 1;
    std::vector<int> v(2 * static_cast<size_t>(most) + 3, 0);
    std::vector<std::vector<int>> trace;
    const int N = static_cast<int>(n), M = static_cast<int>(m);
    for (int d = 0; d <= most; ++d) {
        trace.push_back(v);
        for (int k = -d; k <= d; k += 2) {
            const bool down = k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1]);
            int x = down ? v[offset + k + 1] : v[offset + k - 1] + 1;
            int y = x - k;
            while (x < N && y < M && a[aStart + x] == b[bStart + y]) ++x, ++y;
            v[offset + k] = x;
            if (x >= N && y >= M) return WalkBack(trace, offset, d, k, x, aStart, bStart);
        }
    }
    return std::nullopt;
}

// The removed and added lines of the middle that differs, a[prefix, prefix + n) and
// b[prefix, prefix + m): a shortest edit, or, past its bound, every line removed and added.
std::vector<Edit> Changes(const std::vector<Line>& a, const std::vector<Line>& b, size_t prefix, size_t n, size_t m) {
    if (std::optional<std::vector<Edit>> shortest = ShortestEdit(a, prefix, n, b, prefix, m)) return *shortest;
    std::vector<Edit> changes;
    for (size_t k = 0; k < n; ++k) changes.push_back({Op::kRemove, prefix + k, 0});
    for (size_t k = 0; k < m; ++k) changes.push_back({Op::kAdd, 0, prefix + k});
    return changes;
}

// Within each block of changes the removals come first, as diff -u shows them.
void RemovalsFirst(std::vector<Edit>& script) {
    for (size_t start = 0; start < script.size();) {
        size_t end = start;
        while (end < script.size() && script[end].op != Op::kKeep) ++end;
        std::stable_partition(script.begin() + static_cast<std::ptrdiff_t>(start),
                              script.begin() + static_cast<std::ptrdiff_t>(end),
                              [](const Edit& edit) { return edit.op == Op::kRemove; });
        start = end == start ? start + 1 : end;
    }
}

// Every line of both texts as kept, removed or added, in the order of a unified diff.
std::vector<Edit> EditScript(const std::vector<Line>& a, const std::vector<Line>& b) {
    size_t prefix = 0;
    while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix]) ++prefix;
    size_t suffix = 0;
    while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
           a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
        ++suffix;
    const std::vector<Edit> changes = Changes(a, b, prefix, a.size() - prefix - suffix, b.size() - prefix - suffix);
    // Fill in the kept lines between the changes.
    std::vector<Edit> script;
    size_t i = 0, j = 0;
    auto keepUntil = [&](size_t before, size_t after) {
        while (i < before && j < after) script.push_back({Op::kKeep, i++, j++});
    };
    for (const Edit& change : changes) {
        if (change.op == Op::kRemove)
            keepUntil(change.before, change.before - i + j), ++i;
        else
            keepUntil(change.after - j + i, change.after), ++j;
        script.push_back(change);
    }
    keepUntil(a.size(), b.size());
    RemovalsFirst(script);
    return script;
}

std::string Range(size_t start, size_t count) {
    // As diff -u: a range of no lines names the line before it.
    std::string text = std::to_string(count == 0 ? start : start + 1);
    if (count != 1) text += "," + std::to_string(count);
    return text;
}

// One past the last change of the hunk that begins with the change at `at`: every later change
// within twice the context of the one before it joins the hunk.
size_t HunkLastChange(const std::vector<Edit>& script, size_t at, size_t context) {
    size_t last = at;
    for (size_t k = at; k < script.size(); ++k) {
        if (script[k].op != Op::kKeep)
            last = k + 1;
        else if (k - last >= 2 * context)
            break;
    }
    return last;
}

// What a diff compares.
struct Sides {
    const std::vector<Line>& a;
    const std::vector<Line>& b;
    const std::vector<Edit>& script;
};

// The hunk of script[first, end): its header, then a line each.
std::string Hunk(const Sides& sides, size_t first, size_t end) {
    size_t beforeStart = 0, afterStart = 0, beforeCount = 0, afterCount = 0;
    for (size_t k = 0; k < first; ++k) {
        if (sides.script[k].op != Op::kAdd) ++beforeStart;
        if (sides.script[k].op != Op::kRemove) ++afterStart;
    }
    std::string body;
    for (size_t k = first; k < end; ++k) {
        const Edit& edit = sides.script[k];
        const Line& line = edit.op == Op::kAdd ? sides.b[edit.after] : sides.a[edit.before];
        if (edit.op != Op::kAdd) ++beforeCount;
        if (edit.op != Op::kRemove) ++afterCount;
        body += edit.op == Op::kKeep ? ' ' : edit.op == Op::kRemove ? '-' : '+';
        body += line.text;
        body += line.end.empty() ? std::string_view("\n\\ No newline at end of file\n") : line.end;
    }
    return "@@ -" + Range(beforeStart, beforeCount) + " +" + Range(afterStart, afterCount) + " @@\n" + body;
}

// A file's name and its line end. A name that holds a space ends with a tab, as git writes it:
// GNU patch takes a name's end at its first blank otherwise, and so looks for another file.
std::string Label(const std::string& name) {
    return name + (name.find(' ') == std::string::npos ? "\n" : "\t\n");
}

}  // namespace

std::string UnifiedDiff(std::string_view before, std::string_view after, const std::string& beforeLabel,
                        const std::string& afterLabel, size_t context) {
    const std::vector<Line> a = LinesOf(before), b = LinesOf(after);
    const std::vector<Edit> script = EditScript(a, b);
    const Sides sides{a, b, script};
    std::string out;
    for (size_t at = 0; at < script.size();) {
        if (script[at].op == Op::kKeep) {
            ++at;
            continue;
        }
        const size_t first = at >= context ? at - context : 0;
        const size_t end = std::min(script.size(), HunkLastChange(script, at, context) + context);
        if (out.empty()) out.append("--- ").append(Label(beforeLabel)).append("+++ ").append(Label(afterLabel));
        out += Hunk(sides, first, end);
        at = end;
    }
    return out;
}

}  // namespace qent::cli
