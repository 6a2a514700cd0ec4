#include "util/signal_check.hpp"

#include <mutex>
#include <set>
#include <string>
#include <tuple>

namespace ombrix::detail {
namespace {

bool one_of(GType fundamental, std::initializer_list<GType> accepted) {
    for (GType type : accepted) {
        if (type == fundamental) {
            return true;
        }
    }
    return false;
}

bool is_value_type(GType fundamental) {
    return one_of(fundamental, {G_TYPE_NONE, G_TYPE_CHAR, G_TYPE_UCHAR, G_TYPE_BOOLEAN, G_TYPE_INT,
                                G_TYPE_UINT, G_TYPE_LONG, G_TYPE_ULONG, G_TYPE_INT64, G_TYPE_UINT64,
                                G_TYPE_ENUM, G_TYPE_FLAGS, G_TYPE_FLOAT, G_TYPE_DOUBLE});
}

// A handler may declare a struct type the signal's type derives from (GtkWidget* for a
// VteTerminal), never a more derived or unrelated one. Names GLib does not know are not
// compared (their type may simply not be registered yet).
bool class_compatible(std::string_view class_name, GType actual) {
    if (class_name.empty()) {
        return true;
    }
    const std::string name(class_name);
    GType declared = g_type_from_name(name.c_str());
    return declared == 0 || g_type_is_a(actual, declared);
}

bool compatible(const ValueDesc& desc, GType type) {
    type &= ~G_SIGNAL_TYPE_STATIC_SCOPE;
    const GType fundamental = G_TYPE_FUNDAMENTAL(type);
    switch (desc.kind) {
    case ValueKind::none:
        return type == G_TYPE_NONE;
    case ValueKind::pointer:
        return !is_value_type(fundamental) && class_compatible(desc.class_name, type);
    case ValueKind::signed_int:
        return one_of(fundamental, {G_TYPE_INT, G_TYPE_BOOLEAN, G_TYPE_ENUM, G_TYPE_CHAR});
    case ValueKind::unsigned_int:
        return one_of(fundamental, {G_TYPE_UINT, G_TYPE_FLAGS, G_TYPE_UCHAR});
    case ValueKind::enumeration:
        return one_of(fundamental, {G_TYPE_ENUM, G_TYPE_FLAGS});
    case ValueKind::int64:
        return one_of(fundamental, {G_TYPE_INT64, G_TYPE_LONG});
    case ValueKind::uint64:
        return one_of(fundamental, {G_TYPE_UINT64, G_TYPE_ULONG});
    case ValueKind::floating:
        return fundamental == G_TYPE_FLOAT;
    case ValueKind::double_floating:
        return fundamental == G_TYPE_DOUBLE;
    case ValueKind::other:
        return false;
    }
    return false;
}

std::string describe_handler(const ValueDesc& result, std::initializer_list<ValueDesc> params) {
    auto text = [](const ValueDesc& desc) -> std::string {
        if (!desc.class_name.empty()) {
            return std::string(desc.class_name) + "*";
        }
        switch (desc.kind) {
        case ValueKind::none:
            return "void";
        case ValueKind::pointer:
            return "pointer";
        case ValueKind::signed_int:
            return "int";
        case ValueKind::unsigned_int:
            return "unsigned int";
        case ValueKind::enumeration:
            return "enum";
        case ValueKind::int64:
            return "int64";
        case ValueKind::uint64:
            return "uint64";
        case ValueKind::floating:
            return "float";
        case ValueKind::double_floating:
            return "double";
        case ValueKind::other:
            return "unsupported type";
        }
        return "?";
    };
    std::string out = text(result) + " (";
    const char* separator = "";
    for (const auto& param : params) {
        out += separator + text(param);
        separator = ", ";
    }
    return out + ")";
}

std::string describe_signal(GType instance_type, const GSignalQuery& query) {
    std::string out = std::string(g_type_name(query.return_type & ~G_SIGNAL_TYPE_STATIC_SCOPE)) +
                      " (" + g_type_name(instance_type);
    for (guint i = 0; i < query.n_params; ++i) {
        out += ", ";
        out += g_type_name(query.param_types[i] & ~G_SIGNAL_TYPE_STATIC_SCOPE);
    }
    return out + ")";
}

} // namespace

void check_signal_signature(gpointer instance, const char* signal, const void* signature_tag,
                            ValueDesc result, std::initializer_list<ValueDesc> params) {
    const GType instance_type = G_TYPE_FROM_INSTANCE(instance);
    // Debug builds only: one look-up per distinct connection site shape, shared by every
    // window of the process.
    static std::mutex mutex;
    static std::set<std::tuple<GType, std::string, const void*>> checked;
    const auto key = std::make_tuple(instance_type, std::string(signal), signature_tag);
    {
        std::lock_guard lock(mutex);
        if (checked.contains(key)) {
            return;
        }
    }

    guint signal_id = 0;
    GQuark detail = 0;
    if (!g_signal_parse_name(signal, instance_type, &signal_id, &detail, TRUE)) {
        g_error("Connecting to unknown signal %s::%s", g_type_name(instance_type), signal);
    }
    GSignalQuery query;
    g_signal_query(signal_id, &query);

    bool matches = params.size() == query.n_params + 1 && compatible(result, query.return_type);
    if (matches) {
        auto param = params.begin();
        matches =
            param->kind == ValueKind::pointer && class_compatible(param->class_name, instance_type);
        for (guint i = 0; matches && i < query.n_params; ++i) {
            matches = compatible(*++param, query.param_types[i]);
        }
    }
    if (!matches) {
        g_error("Handler for %s::%s is declared as %s but the signal is %s",
                g_type_name(instance_type), signal, describe_handler(result, params).c_str(),
                describe_signal(instance_type, query).c_str());
    }
    std::lock_guard lock(mutex);
    checked.insert(key);
}

} // namespace ombrix::detail
