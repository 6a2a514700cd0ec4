#pragma once
// Core library: toolkit-free (no GTK, GDK, libadwaita or VTE).

namespace ombrix::util {

// Gives the pages of freed heap memory back to the system. Memory allocated afterwards from
// those free blocks stays out of the resident set until it is written to. Does nothing
// where the C library cannot do it.
void release_free_heap_pages();

} // namespace ombrix::util
