/*
 * Removes three override capabilities, DAC override, DAC read-search and file-owner, from the
 * calling thread's effective set for the object's lifetime, restoring the saved effective set
 * afterwards. A process lacking all three changes nothing.
 */
#include "tests/settings/permissions_enforced.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <stdexcept>

namespace {

constexpr std::uint32_t kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

struct Capabilities {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    // Version 3 uses two data words. Only the first word, for capabilities 0 to 31, is read or
    // changed, and it holds all three overrides.
    __user_cap_data_struct data[2]{};
};

Capabilities Current()
{
    Capabilities caps;
    if (::syscall(SYS_capget, &caps.header, caps.data) != 0)
        throw std::runtime_error("capget failed");
    return caps;
}

bool SetEffective(std::uint32_t effective)
{
    Capabilities caps = Current();
    caps.data[0].effective = effective;
    return ::syscall(SYS_capset, &caps.header, caps.data) == 0;
}

} // namespace

PermissionsEnforced::PermissionsEnforced()
{
    savedEffective_ = Current().data[0].effective;
    if (savedEffective_ & kOverrides) {
        if (!SetEffective(savedEffective_ & ~kOverrides))
            throw std::runtime_error("capset failed");
        // The destructor restores the set only after this succeeded.
        changed_ = true;
    }
}

PermissionsEnforced::~PermissionsEnforced()
{
    if (changed_)
        SetEffective(savedEffective_);
}
