#pragma once
// Core library: toolkit-free (no GTK, GDK, libadwaita or VTE).

#include <dirent.h>
#include <unistd.h>
#include <utility>

// Toolkit-free. One owner for an operating-system handle (a file descriptor, a directory
// stream) that is released exactly once, also on every early return.
namespace ombrix::util {

template <class Handle, Handle Empty, auto Release> class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : handle_(handle) {}
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, Empty)) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, Empty);
        }
        return *this;
    }
    ~UniqueHandle() { reset(); }

    Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != Empty; }

    // Releases now and returns the release call's own result: close() can carry a delayed
    // write error that the caller may want to see.
    int reset() {
        int result = 0;
        if (handle_ != Empty) {
            result = Release(std::exchange(handle_, Empty));
        }
        return result;
    }

private:
    Handle handle_ = Empty;
};

using FileDescriptor = UniqueHandle<int, -1, ::close>;
using DirectoryStream = UniqueHandle<DIR*, nullptr, ::closedir>;

} // namespace ombrix::util
