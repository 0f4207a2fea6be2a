#pragma once
#include <string>

namespace engine {

// The window and clock the loop runs on. The headless host has no window and a fixed step;
// the windowed one (engine/platform) owns the SDL window and the GL context.
class Host {
public:
    virtual ~Host() = default;
    virtual bool Headless() const = 0;
    // Handles window events; false once the user asked to quit.
    virtual bool PumpEvents() = 0;
    virtual void Present() {}
    // Seconds on a monotonic clock.
    virtual double Now() = 0;
};

class HeadlessHost : public Host {
public:
    explicit HeadlessHost(double fixed_dt) : dt_(fixed_dt) {}
    bool Headless() const override { return true; }
    bool PumpEvents() override { return true; }
    // Time advances exactly one step per frame, so runs repeat.
    double Now() override { return now_ += dt_; }

private:
    double dt_;
    double now_ = 0;
};

}  // namespace engine
