#pragma once
// Core library: toolkit-free (GLib only).

#include "util/gobject_ptr.hpp"
#include "util/signal_check.hpp"

#include <glib-object.h>
#include <type_traits>
#include <utility>

// Connecting C++ callables to GObject signals. The callable is moved to the heap and freed by
// the connection's GClosureNotify, so its captured state lives exactly as long as the
// connection. Callables must not throw: an exception never unwinds through a toolkit frame.
namespace ombrix {

namespace detail {

template <class F, class R, class... Args> struct Trampoline {
    static R call(Args... args, gpointer data) noexcept {
        auto* callable = static_cast<F*>(data);
        return (*callable)(args...);
    }
    static void destroy(gpointer data, GClosure*) noexcept { delete static_cast<F*>(data); }
};

} // namespace detail

// A connection ended by its owner: disconnects when it goes out of scope, unless the instance
// has been finalized meanwhile (its handlers went with it). Move-only.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(gpointer instance, gulong handler_id)
        : instance_(G_OBJECT(instance)), handler_id_(handler_id) {}
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ScopedConnection(ScopedConnection&& other) noexcept
        : instance_(other.instance_), handler_id_(std::exchange(other.handler_id_, 0)) {}
    ScopedConnection& operator=(ScopedConnection&& other) noexcept {
        if (this != &other) {
            disconnect();
            instance_ = other.instance_;
            handler_id_ = std::exchange(other.handler_id_, 0);
        }
        return *this;
    }
    ~ScopedConnection() { disconnect(); }

    void disconnect() {
        if (handler_id_ == 0) {
            return;
        }
        const gulong id = std::exchange(handler_id_, 0);
        auto instance = instance_.get();
        if (instance && g_signal_handler_is_connected(instance.get(), id)) {
            g_signal_handler_disconnect(instance.get(), id);
        }
    }
    bool connected() const {
        auto instance = instance_.get();
        return handler_id_ != 0 && instance &&
               g_signal_handler_is_connected(instance.get(), handler_id_);
    }

private:
    GWeakPtr<GObject> instance_;
    gulong handler_id_ = 0;
};

// connect<R(Args...)>(instance, "signal", callable): Args are the signal's parameters
// including the emitting instance first, R its return type. Debug builds check them against
// the signal's registered signature.
template <class Signature> struct SignalConnector;

template <class R, class... Args> struct SignalConnector<R(Args...)> {
    template <class F>
    static gulong connect(gpointer instance, const char* signal, F&& callable,
                          GConnectFlags flags = GConnectFlags(0)) {
        detail::check_signature<R, Args...>(instance, signal);
        using Fn = std::decay_t<F>;
        auto* heap = new Fn(std::forward<F>(callable));
        return g_signal_connect_data(instance, signal,
                                     G_CALLBACK((&detail::Trampoline<Fn, R, Args...>::call)), heap,
                                     &detail::Trampoline<Fn, R, Args...>::destroy, flags);
    }
};

// A connection that lives as long as the instance (the instance owns the callable).
template <class Signature, class F>
gulong connect(gpointer instance, const char* signal, F&& callable,
               GConnectFlags flags = GConnectFlags(0)) {
    return SignalConnector<Signature>::connect(instance, signal, std::forward<F>(callable), flags);
}

// A connection the receiver ends when it goes (see ScopedConnection).
template <class Signature, class F>
[[nodiscard]] ScopedConnection connect_scoped(gpointer instance, const char* signal, F&& callable,
                                              GConnectFlags flags = GConnectFlags(0)) {
    return ScopedConnection(instance, SignalConnector<Signature>::connect(
                                          instance, signal, std::forward<F>(callable), flags));
}

} // namespace ombrix
