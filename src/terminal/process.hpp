#pragma once
// Core library: toolkit-free (no GTK, GDK, libadwaita or VTE).

#include <cstdint>
#include <optional>
#include <string>

namespace ombrix::terminal {

// True if some process listed under proc_root has shell_pid as its parent. Every failure
// counts as "no child" for the part of the scan where it happened.
bool has_child_processes(std::uint32_t shell_pid, const std::string& proc_root = "/proc");

// True if a child of shell_pid runs in a process group other than the shell's own: a job of
// the user's (in the foreground, in the background or stopped), since a shell with job control
// gives each job a group of its own. Children the shell keeps in its own group (its helpers,
// fish's completion generator, prompt programs) do not count; a child whose group cannot be
// read does. Failures count as for has_child_processes.
bool has_jobs(std::uint32_t shell_pid, const std::string& proc_root = "/proc");

// The process's current working directory, as /proc shows it; none when it cannot be read or
// the directory has been removed since.
std::optional<std::string> process_directory(std::uint32_t pid,
                                             const std::string& proc_root = "/proc");

} // namespace ombrix::terminal
