// Fuzz target: a compiled message catalogue's bytes, as the program checks them before letting
// the C library read them.

#include "app/catalogue_check.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)ombrix::app::is_usable_catalogue(
        std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
