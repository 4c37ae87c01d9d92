// The single-instance guard: a named mutex per logon session, and what its creation tells us.
#pragma once

#include <cstdint>
#include <string>

#include "startup_platform.h"

namespace larkomir {

enum class InstanceRole : std::uint8_t { first, second };

// "Local\" + the application identifier: one guard per logon session.
[[nodiscard]] std::u16string guard_name();

// Only a handle to a mutex that already existed means another instance runs. A null handle
// (whatever the reason, e.g. the name held by an object of another kind) or any other last error
// means we are the first instance, with or without a guard.
[[nodiscard]] InstanceRole decide_instance_role(const GuardResult& guard) noexcept;

// The second instance's whole job: bring the first instance's window (found by its title alone)
// to the front, restoring it if minimised. Nothing happens when no window is found.
void bring_first_instance_forward(StartupPlatform& platform);

}  // namespace larkomir
