// Test helpers that change the process's environment for one scope: a variable, the current
// directory. Child programs inherit both.
#ifndef QENT_TEST_SCOPED_ENVIRONMENT_H
#define QENT_TEST_SCOPED_ENVIRONMENT_H

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace qent::test {

// Sets or (with nothing) removes a variable.
inline void SetVariable(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
    // The C runtime passes it on to the process environment; an empty value removes it.
    _putenv((name + "=" + value.value_or("")).c_str());
#else
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
#endif
}

inline std::string VariableOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : fallback;
}

class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) old_ = old;
        SetVariable(name_, value);
    }
    // A null value removes the variable for the scope.
    ScopedEnvironmentVariable(std::string name, const char* value)
        : ScopedEnvironmentVariable(std::move(name), value ? std::optional<std::string>(value) : std::nullopt) {}
    ~ScopedEnvironmentVariable() { SetVariable(name_, old_); }
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

class ScopedCurrentDirectory {
public:
    explicit ScopedCurrentDirectory(const std::filesystem::path& folder) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~ScopedCurrentDirectory() { std::filesystem::current_path(old_); }
    ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
    ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;

private:
    std::filesystem::path old_;
};

#ifdef _WIN32
constexpr char kPathListSeparator = ';';
#else
constexpr char kPathListSeparator = ':';
#endif

}  // namespace qent::test

#endif
