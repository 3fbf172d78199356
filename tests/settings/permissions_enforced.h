// While one of these lives, this process meets file permissions as a plain
// user does, also when the tests run as root: the administrator's rights to
// override them are left out of its effective capabilities, and come back
// when it ends.
#pragma once

#include <cstdint>

class PermissionsEnforced {
public:
    PermissionsEnforced();
    ~PermissionsEnforced();
    PermissionsEnforced(const PermissionsEnforced&) = delete;
    PermissionsEnforced& operator=(const PermissionsEnforced&) = delete;

private:
    std::uint32_t savedEffective_ = 0;
    bool changed_ = false;
};
