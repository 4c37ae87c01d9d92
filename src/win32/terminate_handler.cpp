// std::terminate's handler in this program. libstdc++'s default writes the uncaught exception's
// demangled type to the standard error stream, which a windowed program without a console shows
// to nobody, and it links libstdc++'s whole demangler (about 45 KB) into the executable. Ours ends
// the process as the default does, by abort, without that message. Defined here, in the
// executable's own objects, so the linker never takes the library's from its archive.
#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler() {
  std::abort();
}

}  // namespace __gnu_cxx
