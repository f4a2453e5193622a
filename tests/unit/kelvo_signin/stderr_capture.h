// Standard error of this process, caught in a file for as long as the capture lives.
#pragma once

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

class StderrCapture {
public:
    StderrCapture() {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        std::FILE* file = std::tmpfile();
        fd_ = ::dup(::fileno(file));
        std::fclose(file);
        ::dup2(fd_, STDERR_FILENO);
    }
    ~StderrCapture() {
        restore();
        ::close(fd_);
    }
    // Everything written since the capture began; standard error is given back first.
    std::string text() {
        restore();
        std::string out;
        char buffer[4096];
        ssize_t n = 0;
        for (off_t at = 0; (n = ::pread(fd_, buffer, sizeof buffer, at)) > 0; at += n)
            out.append(buffer, static_cast<std::size_t>(n));
        return out;
    }

private:
    void restore() {
        if (saved_ < 0)
            return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
    }
    int saved_ = -1;
    int fd_ = -1;
};
