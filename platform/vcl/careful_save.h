// Saving a file so that it ends up holding either its whole new content or,
// when the save fails, what it held before: never a file cut short, never
// the old one lost first, and never a write through a link someone planted.
//
// The new content goes to a temporary file created new and exclusive beside
// the target, under a name no one can have prepared, and takes the target's
// place only once it is on disk. Where no such file can be made (a folder the
// user may not write, no inodes left), the target is rewritten in place: only
// a regular file the user may write, and only once the room for the new
// content is reserved, so a full disk fails the save with the old file whole.
//
// File names are the system's bytes for the path. Failures raise EInOutError
// with the system's code: 5 for a folder, a device or a file the user may not
// write (as the platform refuses to replace a read-only file).
#pragma once

#include "platform/vcl/system.h"

#include <string>
#include <string_view>

class CarefulSave {
public:
    explicit CarefulSave(const String& fileName);
    CarefulSave(const CarefulSave&) = delete;
    CarefulSave& operator=(const CarefulSave&) = delete;
    // A save not finished leaves the file as it was.
    ~CarefulSave();

    void Write(std::string_view bytes);
    // Puts the content written in the file's place, on disk. After a failed
    // Write it fails again with the same code: a part is never put there.
    void Finish();

private:
    bool OpenTemporary(int keptMode);
    void OpenInPlace();
    void FinishTemporary();
    void FinishInPlace();

    int folder_ = -1;
    int file_ = -1;
    std::string name_;
    std::string temporary_;  // empty when writing in place, or once renamed
    bool inPlace_ = false;
    std::string pending_;    // the content, when writing in place
    Integer writeError_ = 0;
};
