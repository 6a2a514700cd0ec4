/*
 * Holds the hook scripts for bash, zsh and fish as text, installs them as files, and points a
 * starting shell at them. install_shell_integration writes the integration_files table below the
 * data directory, or write_shell_integration writes it into a given directory. add_shell_hooks
 * then rewrites the shell's environment so the shell finds those files and carries
 * OMBRIX_SHELL_TOKEN, so both must agree on the names in the table. Each script copies the token
 * into __ombrix_token, unsets OMBRIX_SHELL_TOKEN, and from then on prints command and prompt
 * reports that carry it, raising a sequence number before each, for parse_shell_report to read.
 */
#include "terminal/shell_integration.hpp"

#include "config/paths.hpp"
#include "terminal/helper_commands.hpp"
#include "util/translation.hpp"

namespace ombrix::terminal {

// Reports are escape sequences the terminal keeps to itself: the "current file" address
// (OSC 6) with the shell's token, and the terminal library's shell properties (OSC 666).
// Command lines go percent-escaped but for letters, digits and "-._~/" (an escaped slash
// would void the address).
const std::string_view bash_integration_script =
    R"sh(# The terminal's hooks for an interactive bash, read after the user's own start-up files.
if [[ $- == *i* && -n ${OMBRIX_SHELL_TOKEN-} && -z ${__ombrix_token-} ]]; then
  __ombrix_token=$OMBRIX_SHELL_TOKEN
  __ombrix_ran=
  __ombrix_status=
  __ombrix_seq=0
  __ombrix_start=
  __ombrix_duration=
  declare -a __ombrix_none=()
  __ombrix_histno=$(HISTTIMEFORMAT= builtin history 1)
  __ombrix_histno=${__ombrix_histno#"${__ombrix_histno%%[0-9]*}"}
  __ombrix_histno=${__ombrix_histno%%[!0-9]*}

  # In PS0's subshell, with the history number PS0 shows now and the one it showed for the
  # line before: the newest history entry is this line's text when the number moved on, or
  # when it did not but the line can only have been a repeat of the entry (the history keeps
  # lines starting with a blank); else the text is not known.
  __ombrix_preexec() {
    local LC_ALL=C entry= line= encoded= c i
    if [[ -o history ]]; then
      entry=$(HISTTIMEFORMAT= builtin history 1)
    fi
    if [[ $entry =~ ^[[:space:]]*([0-9]+)[*]?[[:space:]]+(.*)$ && ${BASH_REMATCH[1]} == "$1" ]] &&
       [[ $1 != "$2" || ${HISTCONTROL-} != *ignore[sb]* ]]; then
      line=${BASH_REMATCH[2]:0:1000}
    fi
    for (( i = 0; i < ${#line}; i++ )); do
      c=${line:i:1}
      case $c in
        [A-Za-z0-9._~/-]) encoded+=$c ;;
        *) builtin printf -v c '%d' "'$c"; builtin printf -v c '%%%02X' $(( c & 255 )); encoded+=$c ;;
      esac
    done
    builtin printf '\033]6;file://ombrix/%s/%s/command/%s\a\033]666;vte.shell.preexec!\033\\' \
      "$__ombrix_token" "$__ombrix_seq" "$encoded"
  }

  # First of PROMPT_COMMAND: the status of the line that ran, if one did.
  __ombrix_precmd() {
    local status=$? now=${EPOCHREALTIME/[.,]/}
    if [[ -n $__ombrix_ran ]]; then
      __ombrix_status=$status
      if [[ -n $now && -n $__ombrix_start ]]; then
        __ombrix_duration=$(( (now - __ombrix_start) / 1000 ))
      fi
    else
      __ombrix_status=
      __ombrix_duration=
    fi
    __ombrix_ran=
    __ombrix_start=
    return $status
  }

  # Last of PROMPT_COMMAND, right before the prompt.
  __ombrix_prompt() {
    local status=$?
    if [[ -n $__ombrix_status ]]; then
      builtin printf '\033]666;vte.shell.postexec=%s\033\\' "$__ombrix_status"
    fi
    (( ++__ombrix_seq ))
    builtin printf '\033]6;file://ombrix/%s/%s/prompt/%s//%s\a\033]666;vte.shell.precmd!\033\\' \
      "$__ombrix_token" "$__ombrix_seq" "$__ombrix_status" "$__ombrix_duration"
    __ombrix_status=
    __ombrix_duration=
    return $status
  }

  PROMPT_COMMAND=(__ombrix_precmd "${PROMPT_COMMAND[@]}" __ombrix_prompt)
  # First in PS0: a PS0 that ends in an escape sequence's final backslash would quote the "$"
  # of anything after it.
  if shopt -q promptvars; then
    PS0='${__ombrix_none[__ombrix_ran=1,++__ombrix_seq,__ombrix_start=${EPOCHREALTIME/[.,]/}+0]-}$(__ombrix_preexec \! "${__ombrix_histno-}")${__ombrix_none[__ombrix_histno=\!]-}'${PS0-}
  fi
fi
unset OMBRIX_SHELL_TOKEN
)sh";

// Installed as zsh/.zshenv, which zsh reads first because add_shell_hooks sets ZDOTDIR to its
// directory. The hooks path is taken from $ZDOTDIR before ZDOTDIR is given back, because
// afterwards it names the user's directory. Without a saved OMBRIX_USER_ZDOTDIR, ZDOTDIR is unset
// so zsh falls back to HOME. The token is unset here after sourcing, so a non-interactive zsh
// drops it too.
const std::string_view zsh_startup_file =
    R"sh(# Read by zsh first when the terminal started it: ZDOTDIR goes back to the user's, their own
# .zshenv is read, and an interactive shell gets the terminal's hooks.
__ombrix_hooks=$ZDOTDIR/ombrix.zsh
if [[ -n ${OMBRIX_USER_ZDOTDIR+set} ]]; then
  ZDOTDIR=$OMBRIX_USER_ZDOTDIR
else
  unset ZDOTDIR
fi
unset OMBRIX_USER_ZDOTDIR
if [[ -o interactive && -r $__ombrix_hooks ]]; then
  source $__ombrix_hooks
fi
unset __ombrix_hooks OMBRIX_SHELL_TOKEN
if [[ -r ${ZDOTDIR:-$HOME}/.zshenv ]]; then
  source ${ZDOTDIR:-$HOME}/.zshenv
fi
)sh";

// The __ombrix_token guard makes a second sourcing do nothing. preexec and precmd each raise
// __ombrix_seq, so two prompts in a row still differ. precmd sends a status and a duration only
// when preexec ran since the last prompt; the duration is the EPOCHREALTIME difference times 1000,
// stored in an integer, and the jobs field is ${#jobstates}. With no_multibyte each byte is
// escaped alone, so "ls -l" goes out as "ls%20-l".
const std::string_view zsh_integration_script =
    R"sh(# The terminal's hooks for an interactive zsh. They are added before the user's .zshrc, so
# the precmd hook is the first and sees the status of the line that ran.
if [[ -n ${OMBRIX_SHELL_TOKEN-} && -z ${__ombrix_token-} ]]; then
  typeset -g __ombrix_token=$OMBRIX_SHELL_TOKEN
  typeset -g __ombrix_ran=
  typeset -gi __ombrix_seq=0
  typeset -gF __ombrix_start=0
  zmodload -i zsh/parameter zsh/datetime 2>/dev/null

  __ombrix_precmd() {
    local exit_status=$? reported= duration=
    local -i milliseconds=0
    if [[ -n $__ombrix_ran ]]; then
      reported=$exit_status
      if (( ${+EPOCHREALTIME} && __ombrix_start > 0 )); then
        (( milliseconds = (EPOCHREALTIME - __ombrix_start) * 1000 ))
        duration=$milliseconds
      fi
      builtin printf '\e]666;vte.shell.postexec=%s\e\\' $reported
    fi
    __ombrix_ran=
    (( ++__ombrix_seq ))
    builtin printf '\e]6;file://ombrix/%s/%s/prompt/%s/%s/%s\a\e]666;vte.shell.precmd!\e\\' \
      $__ombrix_token $__ombrix_seq "$reported" ${#jobstates} "$duration"
  }

  __ombrix_preexec() {
    emulate -L zsh
    setopt no_multibyte
    __ombrix_ran=1
    __ombrix_start=${EPOCHREALTIME:-0}
    local line=${1[1,1000]} encoded= c
    local -i i
    for (( i = 1; i <= $#line; i++ )); do
      c=$line[i]
      case $c in
        ([A-Za-z0-9._~/-]) encoded+=$c ;;
        (*) encoded+=%${(l:2::0:)$(( [##16] #c & 255 ))} ;;
      esac
    done
    (( ++__ombrix_seq ))
    builtin printf '\e]6;file://ombrix/%s/%s/command/%s\a\e]666;vte.shell.preexec!\e\\' \
      $__ombrix_token $__ombrix_seq $encoded
  }

  autoload -Uz add-zsh-hook
  add-zsh-hook precmd __ombrix_precmd
  add-zsh-hook preexec __ombrix_preexec
fi
)sh";

// XDG_DATA_DIRS is restored or erased before the interactive check, so every fish started this way
// gives it back. string escape --style=url also escapes slashes, so %2F is turned back into / to
// match the other shells. fish_postexec keeps $status and CMD_DURATION, which the prompt handler
// sends only when a line ran since the last prompt; the jobs field counts the lines of jobs -p.
const std::string_view fish_integration_script =
    R"sh(# Read by fish from its vendor configuration when the terminal started it: XDG_DATA_DIRS goes
# back to the user's, and an interactive shell gets the terminal's hooks.
if set -q OMBRIX_USER_XDG_DATA_DIRS
    set -gx XDG_DATA_DIRS $OMBRIX_USER_XDG_DATA_DIRS
    set -e OMBRIX_USER_XDG_DATA_DIRS
else
    set -e XDG_DATA_DIRS
end
if status is-interactive; and set -q OMBRIX_SHELL_TOKEN; and not set -q __ombrix_token
    set -g __ombrix_token $OMBRIX_SHELL_TOKEN
    set -g __ombrix_ran
    set -g __ombrix_status
    set -g __ombrix_seq 0
    set -g __ombrix_duration

    function __ombrix_preexec --on-event fish_preexec
        set -g __ombrix_ran 1
        set -l line (string sub -l 1000 -- $argv[1] | string collect)
        set -l encoded (string escape --style=url -- "$line" | string replace -a %2F /)
        set -g __ombrix_seq (math $__ombrix_seq + 1)
        printf '\e]6;file://ombrix/%s/%s/command/%s\a\e]666;vte.shell.preexec!\e\\' \
            $__ombrix_token $__ombrix_seq "$encoded"
    end

    function __ombrix_postexec --on-event fish_postexec
        set -g __ombrix_status $status
        set -g __ombrix_duration $CMD_DURATION
    end

    function __ombrix_prompt --on-event fish_prompt
        set -l reported
        set -l duration
        if test -n "$__ombrix_ran"
            set reported $__ombrix_status
            set duration $__ombrix_duration
            printf '\e]666;vte.shell.postexec=%s\e\\' $reported
        end
        set -g __ombrix_ran
        set -g __ombrix_seq (math $__ombrix_seq + 1)
        printf '\e]6;file://ombrix/%s/%s/prompt/%s/%s/%s\a\e]666;vte.shell.precmd!\e\\' \
            $__ombrix_token $__ombrix_seq "$reported" (count (jobs -p 2>/dev/null)) "$duration"
    end
end
set -e OMBRIX_SHELL_TOKEN
)sh";

namespace {

// Read and write for the owner and read for others, with no execute bit: each shell reads its file
// as start-up code and does not run it.
constexpr unsigned script_mode = 0644;

// Paths are relative to the integration directory. Both zsh files must share the
// zsh_directory_name directory, since the .zshenv finds the hooks as $ZDOTDIR/ombrix.zsh. fish
// finds the last file because fish looks in fish/vendor_conf.d of each XDG_DATA_DIRS entry.
const InstalledFile integration_files[] = {
    {bash_integration_name, bash_integration_script, script_mode},
    {"zsh/.zshenv", zsh_startup_file, script_mode},
    {"zsh/ombrix.zsh", zsh_integration_script, script_mode},
    {fish_vendor_name, fish_integration_script, script_mode},
};

} // namespace

// Matches exact names only, so "/bin/bash" or "bash5" gets false; a "bash" that passes here still
// needs --posix in add_shell_hooks.
bool has_shell_hooks(std::string_view shell_name) {
    return shell_name == "bash" || shell_name == "zsh" || shell_name == "fish";
}

std::expected<void, std::string> write_shell_integration(const std::string& dir) {
    return write_installed_files(dir, integration_files);
}

std::optional<std::string> install_shell_integration() {
    // Static, so whatever install_in_data_dir records in it lasts across every call in this
    // process.
    static InstallMemory memory;
    return install_in_data_dir(
        "shell-integration", integration_files, memory,
        _("Warning: the shell integration is not installed into %s: %s. Shells start without it."));
}

bool add_shell_hooks(std::string_view shell_name, const std::vector<std::string>& args,
                     Environment& environment, const std::string& integration_dir,
                     const std::string& token) {
    if (shell_name == "bash") {
        // Only the terminal's start-up file (bash in POSIX mode with ENV) reads the hooks.
        if (args.empty() || args.front() != "--posix") {
            // Returning before any variable is set keeps the environment of a refused bash
            // unchanged.
            return false;
        }
        environment["OMBRIX_BASH_INTEGRATION"] =
            integration_dir + "/" + std::string(bash_integration_name);
    } else if (shell_name == "zsh") {
        // Saved only when present, even if empty: the .zshenv tests whether OMBRIX_USER_ZDOTDIR is
        // set at all, and otherwise unsets ZDOTDIR.
        if (auto user = environment.find("ZDOTDIR"); user != environment.end()) {
            environment["OMBRIX_USER_ZDOTDIR"] = user->second;
        }
        // zsh then reads the installed zsh/.zshenv before anything of the user's.
        environment["ZDOTDIR"] = integration_dir + "/" + std::string(zsh_directory_name);
    } else if (shell_name == "fish") {
        // Example: with XDG_DATA_DIRS=/opt/share the child gets DIR:/opt/share; when it is unset
        // or empty, the child gets DIR:/usr/local/share:/usr/share.
        auto user = environment.find("XDG_DATA_DIRS");
        // Without the variable fish searches the usual places, which must stay searched.
        const std::string rest = user != environment.end() && !user->second.empty()
                                     ? user->second
                                     : std::string("/usr/local/share:/usr/share");
        // Saved only when present, so the fish script erases XDG_DATA_DIRS for a user who had none
        // and does not leave the fallback list set.
        if (user != environment.end()) {
            environment["OMBRIX_USER_XDG_DATA_DIRS"] = user->second;
        }
        environment["XDG_DATA_DIRS"] = integration_dir + ":" + rest;
    } else {
        // Any other name leaves the environment as it was, token included.
        return false;
    }
    // Set only once a shell was accepted. Every script copies it and then removes it from its
    // environment.
    environment["OMBRIX_SHELL_TOKEN"] = token;
    return true;
}

} // namespace ombrix::terminal
