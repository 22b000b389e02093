// Owner of a POSIX file descriptor.
#pragma once

#include <unistd.h>

namespace dorv::win32 {

class UniqueFd {
public:
    // The default of -1 means no descriptor is held.
    explicit UniqueFd(int fd = -1) : m_fd(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.release()) {}
    // other.release() empties the source before reset closes the descriptor held here, so the
    // moved descriptor has a single owner.
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    int get() const { return m_fd; }
    // Descriptor 0 is a valid one, so only negative values count as empty.
    explicit operator bool() const { return m_fd >= 0; }
    int release() {
        int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void reset(int fd = -1) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

} // namespace dorv::win32
