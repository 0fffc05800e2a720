// A handle closed on every path, whichever way its scope ends: one shape
// for the registry's keys, the stand-in's folders and Windows Installer's
// handles. (A file's FileHandle is apart: its close can fail, and that
// failure is an edit's answer.)
#pragma once

namespace dorvan::platform {

template <typename Handle, Handle Empty, void (*Release)(Handle)>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : handle_(handle) {}
    UniqueHandle(const UniqueHandle &) = delete;
    UniqueHandle &operator=(const UniqueHandle &) = delete;
    ~UniqueHandle() { Reset(); }

    Handle Get() const { return handle_; }
    bool IsOpen() const { return handle_ != Empty; }
    // Where a call that opens one stores it; any held before is closed.
    Handle *Receive()
    {
        Reset();
        return &handle_;
    }
    void Reset(Handle handle = Empty)
    {
        if (handle_ != Empty)
            Release(handle_);
        handle_ = handle;
    }
    // The handle, no longer closed here.
    Handle Take()
    {
        const Handle handle = handle_;
        handle_ = Empty;
        return handle;
    }

private:
    Handle handle_ = Empty;
};

}  // namespace dorvan::platform
