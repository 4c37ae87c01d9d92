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

// The second instance's whole job: bring the first instance's main window to the front,
// restoring it if minimised, and with it the dialog of ours it owns, if one is open (that dialog
// is what gets the focus). The main window is found by its class and title, so that a dialog
// titled like it is never taken for it; without one (a report shown after the window went), the
// owner of whatever window has the title. Nothing happens when no window is found.
void bring_first_instance_forward(StartupPlatform& platform);

}  // namespace larkomir
