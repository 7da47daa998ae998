#pragma once

namespace rs {

// The six operations a finish task performs on the computer. Each returns false when the system refused it.
class PowerActions
{
public:
    virtual ~PowerActions() = default;

    virtual bool powerOff() = 0;
    virtual bool reboot() = 0;
    virtual bool logOff() = 0;
    virtual bool lockScreen() = 0;
    virtual bool suspend() = 0;
    virtual bool hibernate() = 0;
};

} // namespace rs
