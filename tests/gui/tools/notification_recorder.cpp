// A stand-in desktop notification server for the GUI tests, which run without a desktop: it
// owns org.freedesktop.Notifications on the session bus and writes one line a call to a log,
// so a test reads what the application sent through GLib's notifications. SIGUSR1 clicks the
// last notification (its "default" action) the way a user would.
//   notify<TAB>id<TAB>app name<TAB>summary<TAB>body<TAB>actions joined with ','
//   close<TAB>id
//   invoked<TAB>id<TAB>default     (or invoked<TAB>none before any notification)
// "ready" on stdout says the name is owned.
#include "util/gobject_ptr.hpp"

#include <cerrno>
#include <cstdio>
#include <gio/gio.h>
#include <glib-unix.h>
#include <memory>
#include <signal.h>
#include <string>

namespace {

// The well-known name and object path under which the notification interface is served.
constexpr const char* kName = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
// NotificationClosed's reason for a notification closed by CloseNotification.
constexpr guint32 kClosedByCall = 3;

// Introspection data used to register the object; GDBus checks incoming calls against these
// signatures.
constexpr const char* kInterfaceXml = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" name="app_name" direction="in"/>
      <arg type="u" name="replaces_id" direction="in"/>
      <arg type="s" name="app_icon" direction="in"/>
      <arg type="s" name="summary" direction="in"/>
      <arg type="s" name="body" direction="in"/>
      <arg type="as" name="actions" direction="in"/>
      <arg type="a{sv}" name="hints" direction="in"/>
      <arg type="i" name="expire_timeout" direction="in"/>
      <arg type="u" name="id" direction="out"/>
    </method>
    <method name="CloseNotification">
      <arg type="u" name="id" direction="in"/>
    </method>
    <method name="GetCapabilities">
      <arg type="as" name="capabilities" direction="out"/>
    </method>
    <method name="GetServerInformation">
      <arg type="s" name="name" direction="out"/>
      <arg type="s" name="vendor" direction="out"/>
      <arg type="s" name="version" direction="out"/>
      <arg type="s" name="protocol_version" direction="out"/>
    </method>
    <signal name="NotificationClosed">
      <arg type="u" name="id"/>
      <arg type="u" name="reason"/>
    </signal>
    <signal name="ActionInvoked">
      <arg type="u" name="id"/>
      <arg type="s" name="action_key"/>
    </signal>
  </interface>
</node>)";

// Deleters that let unique_ptr release the C file, the main loop and the introspection data.
struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
struct MainLoopUnref {
    void operator()(GMainLoop* loop) const { g_main_loop_unref(loop); }
};
struct NodeInfoUnref {
    void operator()(GDBusNodeInfo* info) const { g_dbus_node_info_unref(info); }
};

// State shared by every callback through the user-data pointer; main owns it for the whole run.
struct Recorder {
    std::unique_ptr<FILE, FileCloser> log;
    std::unique_ptr<GMainLoop, MainLoopUnref> loop;
    std::unique_ptr<GDBusNodeInfo, NodeInfoUnref> node;
    ombrix::GObjectPtr<GDBusConnection> connection;
    guint registration = 0;
    // Starts at 1, so a new notification never gets id 0, which Notify's replaces_id and last_id
    // both use for "none".
    guint32 next_id = 1;
    // The id of the most recent Notify, which a SIGUSR1 click acts on.
    guint32 last_id = 0;
    bool ready = false;
    int exit_code = 0;

    // Prints the error, sets exit code 1 and stops the main loop. An empty detail drops the ": "
    // separator, so the line ends after what.
    void fail(const char* what, const char* detail) {
        std::fprintf(stderr, "notification-recorder: %s%s%s\n", what, *detail ? ": " : "", detail);
        exit_code = 1;
        g_main_loop_quit(loop.get());
    }

    // A test polls the log while this runs, so no line may wait in the buffer.
    void write_line(const std::string& line) {
        if (std::fputs((line + '\n').c_str(), log.get()) < 0 || std::fflush(log.get()) != 0) {
            fail("cannot write the log", g_strerror(errno));
        }
    }
};

// Tabs and newlines separate the log's fields and lines, so none may stay inside a field.
std::string field(const char* text) {
    std::string result = text;
    for (char& c : result) {
        if (c == '\t' || c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return result;
}

void notify(Recorder& recorder, GVariant* parameters, GDBusMethodInvocation* invocation) {
    const char* app_name = nullptr;
    guint32 replaces_id = 0;
    const char* summary = nullptr;
    const char* body = nullptr;
    const char** actions_raw = nullptr;
    // &s borrows strings from parameters, and ^a&s returns a new array of borrowed strings. The
    // null pointers skip app_icon, hints and expire_timeout.
    g_variant_get(parameters, "(&su&s&s&s^a&s@a{sv}i)", &app_name, &replaces_id, nullptr, &summary,
                  &body, &actions_raw, nullptr, nullptr);
    // Only the array is ours; its strings point into the parameters.
    std::unique_ptr<const char*, ombrix::GFreeDeleter> actions(actions_raw);

    // A nonzero replaces_id reuses that id, otherwise the next one is taken: the first two calls
    // get 1 and 2, and a call that replaces 1 logs 1 again.
    guint32 id = replaces_id != 0 ? replaces_id : recorder.next_id++;
    recorder.last_id = id;
    std::string line = "notify\t" + std::to_string(id) + '\t' + field(app_name) + '\t' +
                       field(summary) + '\t' + field(body) + '\t';
    // The action strings are joined with ','; an empty array leaves the last field empty.
    for (const char** action = actions.get(); *action != nullptr; ++action) {
        if (action != actions.get()) {
            line += ',';
        }
        line += field(*action);
    }
    recorder.write_line(line);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
}

void close_notification(Recorder& recorder, GVariant* parameters,
                        GDBusMethodInvocation* invocation) {
    guint32 id = 0;
    g_variant_get(parameters, "(u)", &id);
    // The call is logged before the signal is emitted, so the log line appears even when emitting
    // fails.
    recorder.write_line("close\t" + std::to_string(id));
    ombrix::GErrorHolder error;
    // A null destination broadcasts the signal to every listener.
    if (!g_dbus_connection_emit_signal(recorder.connection.get(), nullptr, kPath, kName,
                                       "NotificationClosed",
                                       g_variant_new("(uu)", id, kClosedByCall), error)) {
        recorder.fail("cannot emit NotificationClosed", error.message());
    }
    // The reply is sent whether or not the signal went out, so the caller is never left waiting.
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

void on_method_call(GDBusConnection*, const char*, const char*, const char*, const char* method,
                    GVariant* parameters, GDBusMethodInvocation* invocation,
                    gpointer data) noexcept {
    auto& recorder = *static_cast<Recorder*>(data);
    // Dispatches on the method name; any other name gets an UnknownMethod error.
    if (g_strcmp0(method, "Notify") == 0) {
        notify(recorder, parameters, invocation);
    } else if (g_strcmp0(method, "CloseNotification") == 0) {
        close_notification(recorder, parameters, invocation);
    } else if (g_strcmp0(method, "GetCapabilities") == 0) {
        // Advertises actions, so senders include them and the SIGUSR1 click has something to
        // invoke.
        const char* capabilities[] = {"actions", "body"};
        g_dbus_method_invocation_return_value(
            invocation,
            g_variant_new("(@as)", g_variant_new_strv(capabilities, G_N_ELEMENTS(capabilities))));
    } else if (g_strcmp0(method, "GetServerInformation") == 0) {
        g_dbus_method_invocation_return_value(
            invocation,
            g_variant_new("(ssss)", "notification-recorder", "ombrix", OMBRIX_VERSION, "1.2"));
    } else {
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                              "No method %s", method);
    }
}

// Only method calls are handled; there are no properties to get or set.
constexpr GDBusInterfaceVTable kVTable = {on_method_call, nullptr, nullptr, {}};

// The object is registered before the name is requested, so no call finds the name without it.
void on_bus_acquired(GDBusConnection* connection, const char*, gpointer data) noexcept {
    auto& recorder = *static_cast<Recorder*>(data);
    // Keeps its own reference to the connection, which the close and click handlers use to emit
    // signals.
    recorder.connection = ombrix::ref(connection);
    ombrix::GErrorHolder error;
    recorder.registration = g_dbus_connection_register_object(
        connection, kPath, recorder.node->interfaces[0], &kVTable, &recorder, nullptr, error);
    if (recorder.registration == 0) {
        recorder.fail("cannot register the object", error.message());
    }
}

void on_name_acquired(GDBusConnection*, const char*, gpointer data) noexcept {
    auto& recorder = *static_cast<Recorder*>(data);
    // "ready" is printed once, even if the name is acquired again after a replacement.
    if (!recorder.ready) {
        recorder.ready = true;
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
    }
}

// Also called when the bus cannot be reached or another owner keeps the name.
void on_name_lost(GDBusConnection*, const char*, gpointer data) noexcept {
    // With replacement allowed, another owner taking the name also ends this process with exit
    // code 1.
    static_cast<Recorder*>(data)->fail("does not own org.freedesktop.Notifications", "");
}

// GLib's backend listens to ActionInvoked from the name's owner only, so the signal leaves from
// the connection that owns it.
gboolean on_click(gpointer data) noexcept {
    auto& recorder = *static_cast<Recorder*>(data);
    // Before any notification there is nothing to click, so only the log line is written.
    if (recorder.last_id == 0) {
        recorder.write_line("invoked\tnone");
        return G_SOURCE_CONTINUE;
    }
    ombrix::GErrorHolder error;
    // A broadcast with the "default" key and the last id, the same signal a desktop sends when the
    // notification body is clicked.
    if (!g_dbus_connection_emit_signal(recorder.connection.get(), nullptr, kPath, kName,
                                       "ActionInvoked",
                                       g_variant_new("(us)", recorder.last_id, "default"), error)) {
        recorder.fail("cannot emit ActionInvoked", error.message());
        return G_SOURCE_CONTINUE;
    }
    recorder.write_line("invoked\t" + std::to_string(recorder.last_id) + "\tdefault");
    // Returning continue keeps the handler installed for later SIGUSR1 signals.
    return G_SOURCE_CONTINUE;
}

gboolean on_stop(gpointer data) noexcept {
    g_main_loop_quit(static_cast<Recorder*>(data)->loop.get());
    // The source stays installed so main can remove it by id after the loop ends.
    return G_SOURCE_CONTINUE;
}

} // namespace

int main(int argc, char** argv) {
    // A wrong argument count exits with 2, apart from the runtime failures, which exit with 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s LOG_FILE\n", argv[0]);
        return 2;
    }
    Recorder recorder;
    // The log is opened in append mode, so lines from earlier runs in the same file are kept.
    recorder.log.reset(std::fopen(argv[1], "a"));
    if (!recorder.log) {
        std::fprintf(stderr, "notification-recorder: cannot open %s: %s\n", argv[1],
                     g_strerror(errno));
        return 1;
    }
    ombrix::GErrorHolder error;
    recorder.node.reset(g_dbus_node_info_new_for_xml(kInterfaceXml, error));
    if (!recorder.node) {
        std::fprintf(stderr, "notification-recorder: %s\n", error.message());
        return 1;
    }
    // The loop runs on the default context, which is where the signal sources and the bus
    // callbacks are attached.
    recorder.loop.reset(g_main_loop_new(nullptr, FALSE));

    // The signal handlers are installed before the name is requested, so SIGTERM, SIGINT and
    // SIGUSR1 are handled from the start.
    guint sources[] = {g_unix_signal_add(SIGUSR1, on_click, &recorder),
                       g_unix_signal_add(SIGTERM, on_stop, &recorder),
                       g_unix_signal_add(SIGINT, on_stop, &recorder)};
    // REPLACE takes the name from a current owner that allows replacement, and ALLOW_REPLACEMENT
    // lets a later instance take it from this one.
    guint owner =
        g_bus_own_name(G_BUS_TYPE_SESSION, kName,
                       GBusNameOwnerFlags(G_BUS_NAME_OWNER_FLAGS_REPLACE |
                                          G_BUS_NAME_OWNER_FLAGS_ALLOW_REPLACEMENT),
                       on_bus_acquired, on_name_acquired, on_name_lost, &recorder, nullptr);

    // Runs until a stop signal or a failure quits the loop.
    g_main_loop_run(recorder.loop.get());

    // The name is released and the object unregistered before the Recorder and its connection go
    // out of scope.
    g_bus_unown_name(owner);
    if (recorder.registration != 0) {
        g_dbus_connection_unregister_object(recorder.connection.get(), recorder.registration);
    }
    for (guint source : sources) {
        g_source_remove(source);
    }
    // 0 after a clean stop, 1 after any failure.
    return recorder.exit_code;
}
