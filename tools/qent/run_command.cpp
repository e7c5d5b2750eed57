// `qent run`: one hook run with callbacks that record every message, printed as lines or as one
// JSON array.
#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

#include "check_copy.h"
#include "commands.h"
#include "text_encoding.h"

namespace qent::cli {

namespace {

struct Message {
    std::string kind;  // "progress", "error", or for --check "would change"
    int32_t code;
    std::string text;  // UTF-8
};

// The callbacks have no context argument: the run's messages go to this one list.
std::vector<Message> recorded;

std::string FromHost(const QentWideChar* text) {
    std::u16string wide;
    for (; text != nullptr && *text != 0; ++text) wide.push_back(static_cast<char16_t>(*text));
    return Utf16ToUtf8(wide);
}

void QENT_CDECL RecordProgress(const QentWideChar* message, int32_t /*position*/, int32_t /*range*/,
                               int32_t* /*status*/) {
    recorded.push_back({"progress", 0, FromHost(message)});
}

void QENT_CDECL RecordError(const QentWideChar* message, const QentWideChar* /*empty1*/, const QentWideChar* /*empty2*/,
                            int32_t /*zero*/, int32_t code) {
    recorded.push_back({"error", code, FromHost(message)});
}

void Print(const std::vector<Message>& messages, bool json, std::ostream& out) {
    if (!json) {
        for (const Message& message : messages) out << message.kind << ": " << message.text << "\n";
        return;
    }
    nlohmann::json array = nlohmann::json::array();
    for (const Message& message : messages)
        array.push_back({{"kind", message.kind}, {"code", message.code}, {"text", message.text}});
    out << array.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
}

}  // namespace

int Run(const HandleResourceExports& library, const RunRequest& request, std::ostream& out, std::ostream& err) {
    std::unique_ptr<CheckCopy> copy;
    if (request.check) {
        std::string error;
        copy = CheckCopy::Make(request.argumentString, error);
        if (!copy) {
            err << "qent: " << error << "\n";
            return kExitUsage;
        }
    }
    const std::string& arguments = copy ? copy->ArgumentString() : request.argumentString;
    const std::u16string wide = Utf8ToUtf16(arguments);
    const std::basic_string<QentWideChar> hostText(wide.begin(), wide.end());

    recorded.clear();
    library.hook(hostText.c_str(), request.languageId, RecordProgress, RecordError);
    std::vector<Message> messages = std::move(recorded);

    bool finding = false;
    for (Message& message : messages) {
        finding = finding || message.kind == "error";
        if (copy) message.text = copy->ToOriginalPaths(message.text);
    }
    if (copy) {
        for (const std::string& file : copy->ChangedFiles()) {
            messages.push_back({"would change", 0, file});
            finding = true;
        }
    }
    Print(messages, request.json, out);
    return finding ? kExitFinding : kExitSuccess;
}

std::optional<std::string> ArgumentStringOf(const std::string& ini, const std::string& nodes,
                                            const std::string& project) {
    for (const std::string* path : {&ini, &nodes, &project})
        if (path->find('"') != std::string::npos) return std::nullopt;
    return "INIFILE=\"" + ini + "\" NODES=\"" + nodes + "\" PROJECT=\"" + project + "\"";
}

}  // namespace qent::cli
