// Events: a callable bound to a method of another object, empty when unbound.
#pragma once

#include <functional>

class TObject;

template <class Signature>
class TMethodEvent;

template <class... Args>
class TMethodEvent<void(Args...)> {
public:
    TMethodEvent() = default;

    template <class Target>
    TMethodEvent(Target* target, void (Target::*method)(Args...))
        : target_(target), call_([target, method](Args... args) { (target->*method)(std::forward<Args>(args)...); })
    {
    }

    explicit operator bool() const { return static_cast<bool>(call_); }
    // The object the method belongs to (nullptr when unbound).
    const void* Target() const { return target_; }

    // Calls the bound method; an unbound event does nothing.
    void operator()(Args... args) const
    {
        if (call_)
            call_(std::forward<Args>(args)...);
    }

private:
    const void* target_ = nullptr;
    std::function<void(Args...)> call_;
};

using TNotifyEvent = TMethodEvent<void(TObject* Sender)>;
