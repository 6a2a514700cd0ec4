#include "util/translation.hpp"

#include <cstdarg>
#include <glib.h>

namespace ombrix::util {

std::string format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    gchar* text = g_strdup_vprintf(format, arguments);
    va_end(arguments);
    std::string result = text != nullptr ? text : "";
    g_free(text);
    return result;
}

} // namespace ombrix::util
