#pragma once
// Core library: toolkit-free (GLib only).

#include <glib-object.h>
#include <initializer_list>
#include <string_view>
#include <type_traits>

// Debug-build check of a handler's C++ signature against the signal's registered one: a
// mistyped connect<...> otherwise compiles and misreads its arguments at run time. Release
// builds compile it out.
namespace ombrix::detail {

// How a C++ parameter or return type is passed through the C calling convention.
enum class ValueKind {
    none,
    pointer,
    signed_int,
    unsigned_int,
    enumeration,
    int64,
    uint64,
    floating,
    double_floating,
    other
};

struct ValueDesc {
    ValueKind kind;
    // For pointers to structs: the struct's name as GLib types spell it ("VteTerminal"),
    // empty otherwise. Checked against the registered type of that name, if there is one.
    std::string_view class_name;
};

// "_VteTerminal" (GLib's struct tag) for T = VteTerminal.
template <class T> std::string_view struct_name() {
    std::string_view text = __PRETTY_FUNCTION__;
    const auto start = text.find("T = ");
    if (start == std::string_view::npos) {
        return {};
    }
    text.remove_prefix(start + 4);
    text = text.substr(0, text.find_first_of(";]"));
    if (text.starts_with('_')) {
        text.remove_prefix(1);
    }
    return text;
}

template <class T> ValueDesc describe() {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_void_v<U>) {
        return {ValueKind::none, {}};
    } else if constexpr (std::is_pointer_v<U>) {
        using Pointee = std::remove_cv_t<std::remove_pointer_t<U>>;
        if constexpr (std::is_class_v<Pointee>) {
            return {ValueKind::pointer, struct_name<Pointee>()};
        } else {
            return {ValueKind::pointer, {}};
        }
    } else if constexpr (std::is_enum_v<U>) {
        return {ValueKind::enumeration, {}};
    } else if constexpr (std::is_same_v<U, float>) {
        return {ValueKind::floating, {}};
    } else if constexpr (std::is_same_v<U, double>) {
        return {ValueKind::double_floating, {}};
    } else if constexpr (std::is_integral_v<U> && sizeof(U) == 8) {
        return {std::is_signed_v<U> ? ValueKind::int64 : ValueKind::uint64, {}};
    } else if constexpr (std::is_integral_v<U> && sizeof(U) <= 4) {
        return {std::is_signed_v<U> ? ValueKind::signed_int : ValueKind::unsigned_int, {}};
    } else {
        return {ValueKind::other, {}};
    }
}

// Compares once per instance type, signal and signature; a mismatch is a g_error.
// signature_tag tells signatures apart.
void check_signal_signature(gpointer instance, const char* signal, const void* signature_tag,
                            ValueDesc result, std::initializer_list<ValueDesc> params);

template <class R, class... Args> struct SignatureTag {
    static constexpr char tag = 0;
};

template <class R, class... Args> void check_signature(gpointer instance, const char* signal) {
#ifndef NDEBUG
    check_signal_signature(instance, signal, &SignatureTag<R, Args...>::tag, describe<R>(),
                           {describe<Args>()...});
#else
    (void)instance;
    (void)signal;
#endif
}

} // namespace ombrix::detail
