// The C++ runtime's terminate handler names the exception's type in words,
// and for that carries the whole demangler (36 KB). This one names it as
// the compiler writes it and ends the process the same way; linked in, it
// takes the runtime's place, and the demangler stays out of the program.
#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <typeinfo>

namespace __gnu_cxx {

[[noreturn]] void __verbose_terminate_handler() {
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (type != nullptr) {
        std::fprintf(stderr, "terminate called after throwing an exception of type %s\n",
                     type->name());
    } else {
        std::fputs("terminate called without an active exception\n", stderr);
    }
    std::abort();
}

}  // namespace __gnu_cxx
