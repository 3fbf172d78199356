// Whether the head of an HTTP reply frames its body soundly, so that the
// body can be read to its end as the server meant it. libcurl reads some
// unsound heads its own way: a Content-Length beyond its range is ignored,
// of two different ones the last counts, a transfer coding such as gzip is
// undone, and after "101 Switching Protocols" another protocol's bytes pass
// for the body. A client of the layer takes none of these for a reply.
#pragma once

#include <optional>
#include <string_view>

class ReplyFraming {
public:
    // Starts a head with the status of its status line.
    void Start(long status);
    // Takes one header line of the head, without its line end.
    void Header(std::string_view line);

    long Status() const { return status_; }
    // An interim head (1xx other than 101), which the real one follows.
    bool Interim() const { return status_ >= 100 && status_ < 200 && status_ != 101; }
    // Sound: every Content-Length value is digits only, within range and
    // the same; Transfer-Encoding, when present, names "chunked" alone; the
    // status is not 101.
    bool Sound() const;

private:
    long status_ = 0;
    std::optional<unsigned long long> length_;
    bool transferEncoding_ = false;
    int chunked_ = 0;
    bool fault_ = false;
};
