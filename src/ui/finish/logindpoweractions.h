#pragma once

#include "ui/finish/poweractions.h"

namespace rs {

// The operations through systemd-logind on the system bus: the manager's PowerOff, Reboot, Suspend and Hibernate,
// and Terminate and Lock of the caller's own session. logind asks polkit for the right of the process; calls are
// made without interactive authentication, so a refused right is a failure, not a password prompt.
class LogindPowerActions final : public PowerActions
{
public:
    bool powerOff() override;
    bool reboot() override;
    bool logOff() override;
    bool lockScreen() override;
    bool suspend() override;
    bool hibernate() override;
};

} // namespace rs
