// CString: the narrow string that crosses the boundary between the libraries and their callers.
//
// Its text lives on the C runtime's heap (malloc/free). Every module of a process shares that
// heap: on Linux it is the C library, on Windows the one msvcrt.dll that mingw-w64 modules import.
// So an object that a caller made can be filled inside a DLL and released by the caller again.
// The layout is a single pointer, and every member is inline, so no module exports code for it.
#ifndef QENT_STRING_H
#define QENT_STRING_H

#ifndef __cplusplus
#error "CString is a C++ class: from C, include QentHandleResource.h alone"
#endif

#include <cstdlib>
#include <cstring>
#include <new>

class CString {
public:
    CString() noexcept = default;
    CString(const char* text) { Assign(text, text ? std::strlen(text) : 0); }  // NOLINT: implicit like the framework's
    CString(const char* text, size_t length) { Assign(text, length); }
    CString(const CString& other) { Assign(other.GetString(), other.GetLength()); }
    CString(CString&& other) noexcept : text_(other.text_) { other.text_ = nullptr; }
    ~CString() { std::free(text_); }

    CString& operator=(const CString& other) {
        if (this != &other) Assign(other.GetString(), other.GetLength());
        return *this;
    }
    CString& operator=(CString&& other) noexcept {
        if (this != &other) {
            std::free(text_);
            text_ = other.text_;
            other.text_ = nullptr;
        }
        return *this;
    }
    CString& operator=(const char* text) {
        Assign(text, text ? std::strlen(text) : 0);
        return *this;
    }

    // Replaces the whole content with the first `length` bytes of `text`.
    void SetString(const char* text, size_t length) { Assign(text, length); }

    const char* GetString() const noexcept { return text_ ? text_ : ""; }
    operator const char*() const noexcept { return GetString(); }  // NOLINT: implicit like the framework's
    size_t GetLength() const noexcept { return text_ ? std::strlen(text_) : 0; }
    bool IsEmpty() const noexcept { return text_ == nullptr || text_[0] == '\0'; }

    friend bool operator==(const CString& a, const char* b) noexcept {
        return std::strcmp(a.GetString(), b ? b : "") == 0;
    }

private:
    void Assign(const char* text, size_t length) {
        char* fresh = static_cast<char*>(std::malloc(length + 1));
        if (fresh == nullptr) throw std::bad_alloc();
        if (length != 0) std::memcpy(fresh, text, length);
        fresh[length] = '\0';
        std::free(text_);
        text_ = fresh;
    }

    char* text_ = nullptr;
};

#endif
