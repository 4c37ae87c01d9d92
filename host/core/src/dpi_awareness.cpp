#include "host/dpi_awareness.h"

namespace larkomir::host {

void make_process_dpi_aware(const DpiAwarenessFunctions& functions) {
  if (functions.set_process_dpi_awareness_context) {
    // Windows 10 before 1703 knows the context function but not the V2 context.
    if (!functions.set_process_dpi_awareness_context(dpi_awareness_context_per_monitor_aware_v2)) {
      functions.set_process_dpi_awareness_context(dpi_awareness_context_per_monitor_aware);
    }
    return;
  }
  if (functions.set_process_dpi_awareness) {
    functions.set_process_dpi_awareness(process_per_monitor_dpi_aware);
    return;
  }
  if (functions.set_process_dpi_aware) functions.set_process_dpi_aware();
}

}  // namespace larkomir::host
