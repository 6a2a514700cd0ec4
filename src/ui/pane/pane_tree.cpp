#include "ui/pane/pane_tree.hpp"

#include "ui/next_frame.hpp"
#include "ui/pane/pane_layout.hpp"
#include "util/gobject_ptr.hpp"
#include "util/signal.hpp"

namespace ombrix::ui {

namespace {

// The widget side of the pane tree. Containers are owned by their panes and paneds by their
// split nodes, so a widget taken out of its parent survives until it is placed again.
class GtkPaneHost {
public:
    using Widget = GtkWidget*;
    using Paned = GObjectPtr<GtkWidget>;
    using Orientation = GtkOrientation;

    explicit GtkPaneHost(GObjectPtr<GtkWidget> content) : content_(std::move(content)) {}

    GtkWidget* content() const { return content_.get(); }

    static std::uint64_t leaf_id(const terminal::PaneRef& pane) { return pane->id(); }
    static GtkWidget* leaf_widget(const terminal::PaneRef& pane) { return pane->container(); }
    static GtkWidget* paned_widget(const Paned& paned) { return paned.get(); }

    Paned make_paned(GtkOrientation orientation) const {
        Paned paned = ref_sink(gtk_paned_new(orientation));
        // A divider dragged (or placed) changes the layout a saved session keeps. The paned
        // may outlive the tree for a moment (the toolkit holds it while it goes), so the
        // listener is held weakly.
        connect<void(GtkPaned*, GParamSpec*)>(paned.get(), "notify::position",
                                              [listener = std::weak_ptr<std::function<void()>>(
                                                   divider_listener_)](GtkPaned*, GParamSpec*) {
                                                  if (auto call = listener.lock(); call && *call) {
                                                      (*call)();
                                                  }
                                              });
        gtk_widget_set_hexpand(paned.get(), TRUE);
        gtk_widget_set_vexpand(paned.get(), TRUE);
        gtk_paned_set_resize_start_child(GTK_PANED(paned.get()), TRUE);
        gtk_paned_set_resize_end_child(GTK_PANED(paned.get()), TRUE);
        gtk_paned_set_shrink_start_child(GTK_PANED(paned.get()), TRUE);
        gtk_paned_set_shrink_end_child(GTK_PANED(paned.get()), TRUE);
        return paned;
    }

    // Panes only ever live in a paned or a box (the content); each is left through its own
    // API so the parent does not keep a pointer to a child it no longer has.
    static void detach(GtkWidget* widget) {
        GtkWidget* parent = gtk_widget_get_parent(widget);
        if (parent == nullptr) {
            return;
        }
        if (GTK_IS_PANED(parent)) {
            GtkPaned* paned = GTK_PANED(parent);
            if (gtk_paned_get_start_child(paned) == widget) {
                gtk_paned_set_start_child(paned, nullptr);
            } else if (gtk_paned_get_end_child(paned) == widget) {
                gtk_paned_set_end_child(paned, nullptr);
            }
        } else if (GTK_IS_BOX(parent)) {
            gtk_box_remove(GTK_BOX(parent), widget);
        }
    }

    static void set_start_child(const Paned& paned, GtkWidget* child) {
        if (gtk_paned_get_start_child(GTK_PANED(paned.get())) != child) {
            gtk_paned_set_start_child(GTK_PANED(paned.get()), child);
        }
    }
    static void set_end_child(const Paned& paned, GtkWidget* child) {
        if (gtk_paned_get_end_child(GTK_PANED(paned.get())) != child) {
            gtk_paned_set_end_child(GTK_PANED(paned.get()), child);
        }
    }

    void clear_content() {
        while (GtkWidget* child = gtk_widget_get_first_child(content_.get())) {
            gtk_box_remove(GTK_BOX(content_.get()), child);
        }
    }
    void remove_first_content() {
        if (GtkWidget* child = gtk_widget_get_first_child(content_.get())) {
            gtk_box_remove(GTK_BOX(content_.get()), child);
        }
    }
    void append_content(GtkWidget* widget) {
        gtk_widget_set_hexpand(widget, TRUE);
        gtk_widget_set_vexpand(widget, TRUE);
        gtk_widget_set_halign(widget, GTK_ALIGN_FILL);
        gtk_widget_set_valign(widget, GTK_ALIGN_FILL);
        gtk_box_append(GTK_BOX(content_.get()), widget);
    }

    static bool is_vertical(GtkOrientation orientation) {
        return orientation == GTK_ORIENTATION_VERTICAL;
    }
    static PaneArea area_of(GtkWidget* widget) {
        return {gtk_widget_get_width(widget), gtk_widget_get_height(widget)};
    }
    PaneArea content_area() const { return area_of(content_.get()); }
    static int position(const Paned& paned) {
        return gtk_paned_get_position(GTK_PANED(paned.get()));
    }
    static void set_position(const Paned& paned, int position) {
        gtk_paned_set_position(GTK_PANED(paned.get()), position);
    }

    static void set_marked(const terminal::PaneRef& pane, bool marked) {
        pane->set_focus_mark(marked);
    }
    // Only a tab on screen takes the keyboard: a pane removed in a background tab must not
    // pull the focus away from the tab the user is typing in.
    void grab_focus(const terminal::PaneRef& pane) const {
        if (gtk_widget_get_mapped(content_.get())) {
            pane->grab_focus();
        }
    }

    // Takes the window's focus off a terminal of this tab before widgets are moved between
    // parents. Left on a widget being moved, the toolkit loses track of it inside the paneds
    // and complains; the pane focused afterwards grabs it again.
    void release_focus() {
        GtkRoot* root = gtk_widget_get_root(content_.get());
        if (root == nullptr) {
            return;
        }
        GtkWidget* focus = gtk_root_get_focus(root);
        if (focus != nullptr && gtk_widget_is_ancestor(focus, content_.get())) {
            gtk_root_set_focus(root, nullptr);
        }
    }

    void set_divider_listener(std::function<void()> listener) {
        *divider_listener_ = std::move(listener);
    }

private:
    GObjectPtr<GtkWidget> content_;
    std::shared_ptr<std::function<void()>> divider_listener_ =
        std::make_shared<std::function<void()>>();
};

GObjectPtr<GtkWidget> make_content() {
    auto content = ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0));
    gtk_widget_set_hexpand(content.get(), TRUE);
    gtk_widget_set_vexpand(content.get(), TRUE);
    gtk_widget_set_halign(content.get(), GTK_ALIGN_FILL);
    gtk_widget_set_valign(content.get(), GTK_ALIGN_FILL);
    return content;
}

} // namespace

struct PaneTree::Impl {
    explicit Impl(GObjectPtr<GtkWidget> content) : host(std::move(content)), layout(host) {}
    GtkPaneHost host;
    PaneLayout<terminal::PaneRef, GtkPaneHost> layout;
    // Dividers of a restored layout, placed once the tab has been laid out.
    std::vector<double> pending_shares;
    NextFrame place_dividers;
    int placing_attempts = 0;
    NextFrame keep_marked_focus;
};

PaneTree::PaneTree(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PaneTree::~PaneTree() = default;

std::shared_ptr<PaneTree> PaneTree::create(const terminal::PaneRef& first_pane) {
    auto tree = std::shared_ptr<PaneTree>(new PaneTree(std::make_unique<Impl>(make_content())));
    if (first_pane) {
        tree->impl_->layout.start(first_pane);
        tree->follow_keyboard(first_pane);
    }
    // A tab shown for the first time gets the keyboard from the tab view, on its first pane;
    // the pane marked before (a restored tab's focused pane) takes it back on the next frame.
    connect<void(GtkWidget*)>(tree->content(), "map", [weak = tree->weak_from_this()](GtkWidget*) {
        auto self = weak.lock();
        terminal::PaneRef marked = self ? self->focused_pane() : nullptr;
        if (!marked) {
            return;
        }
        self->impl_->keep_marked_focus.request(
            self->content(), [weak, weak_pane = std::weak_ptr<terminal::TerminalPane>(marked)] {
                auto tree = weak.lock();
                auto pane = weak_pane.lock();
                if (!tree || !pane || tree->find(pane->id()) != pane) {
                    return;
                }
                GtkRoot* root = gtk_widget_get_root(tree->content());
                GtkWidget* focus = root != nullptr ? gtk_root_get_focus(root) : nullptr;
                // Only a focus the tab view placed inside this tab is moved, never one the
                // user took elsewhere (the search bar) meanwhile.
                if (focus != nullptr && gtk_widget_is_ancestor(focus, tree->content()) &&
                    !gtk_widget_is_ancestor(focus, pane->container())) {
                    tree->focus_pane(pane);
                }
            });
    });
    return tree;
}

void PaneTree::follow_keyboard(const terminal::PaneRef& pane) {
    // A click into a pane (or any other way the keyboard reaches its terminal) makes it the
    // pane the tab's key actions act on. The controller lives on the terminal; the tree and
    // the pane are held weakly.
    GtkEventController* focus = gtk_event_controller_focus_new();
    connect<void(GtkEventControllerFocus*)>(
        focus, "enter",
        [weak_tree = weak_from_this(),
         weak_pane = std::weak_ptr<terminal::TerminalPane>(pane)](GtkEventControllerFocus*) {
            auto tree = weak_tree.lock();
            auto entered = weak_pane.lock();
            if (tree && entered && tree->find(entered->id()) == entered &&
                tree->focused_id() != entered->id()) {
                tree->impl_->layout.mark(entered);
            }
        });
    gtk_widget_add_controller(pane->backend().widget(), focus);
}

GtkWidget* PaneTree::content() const {
    return impl_->host.content();
}

std::uint64_t PaneTree::focused_id() const {
    return impl_->layout.focused_id();
}

bool PaneTree::insert_split(GtkOrientation orientation, const terminal::PaneRef& new_pane) {
    if (!new_pane || !impl_->layout.focused()) {
        return false;
    }
    impl_->host.release_focus();
    if (!impl_->layout.insert_split(orientation, new_pane)) {
        return false;
    }
    follow_keyboard(new_pane);
    return true;
}

PaneTree::Removal PaneTree::remove_pane(std::uint64_t id) {
    if (!impl_->layout.find(id)) {
        return {};
    }
    impl_->host.release_focus();
    auto result = impl_->layout.remove(id);
    return {result.removed, result.focused.value_or(nullptr)};
}

void PaneTree::focus_pane(const terminal::PaneRef& pane) {
    if (pane) {
        impl_->layout.focus(pane);
    }
}

void PaneTree::focus_next_pane() {
    impl_->layout.focus_next();
}
void PaneTree::focus_prev_pane() {
    impl_->layout.focus_prev();
}

std::size_t PaneTree::pane_count() const {
    return impl_->layout.count();
}

std::vector<terminal::PaneRef> PaneTree::leaves() const {
    return impl_->layout.leaves();
}

terminal::PaneRef PaneTree::find(std::uint64_t id) const {
    return impl_->layout.find(id).value_or(nullptr);
}

terminal::PaneRef PaneTree::focused_pane() const {
    return impl_->layout.focused().value_or(nullptr);
}

void PaneTree::set_divider_listener(std::function<void()> listener) {
    impl_->host.set_divider_listener(std::move(listener));
}

std::vector<config::LayoutNode> PaneTree::layout_state(
    const std::function<config::PaneState(const terminal::PaneRef&)>& describe) const {
    std::vector<config::LayoutNode> nodes;
    std::size_t split_index = 0;
    impl_->layout.walk(
        [&](GtkOrientation orientation, double share) {
            config::LayoutNode node;
            node.is_split = true;
            node.orientation = orientation == GTK_ORIENTATION_VERTICAL
                                   ? config::SplitOrientation::top_bottom
                                   : config::SplitOrientation::left_right;
            // Dividers not placed yet (a restored tab never shown) keep their saved shares.
            node.share = split_index < impl_->pending_shares.size()
                             ? impl_->pending_shares[split_index]
                             : share;
            ++split_index;
            nodes.push_back(node);
        },
        [&](const terminal::PaneRef& pane) {
            config::LayoutNode node;
            node.pane = describe(pane);
            nodes.push_back(std::move(node));
        });
    return nodes;
}

void PaneTree::restore_shares(std::vector<double> shares) {
    impl_->pending_shares = std::move(shares);
    impl_->placing_attempts = 0;
    if (impl_->pending_shares.empty()) {
        return;
    }
    // A tab is laid out only while it is shown: the dividers are placed on its first frame on
    // screen, when the space they divide is known.
    connect<void(GtkWidget*)>(impl_->host.content(), "map", [weak = weak_from_this()](GtkWidget*) {
        if (auto tree = weak.lock()) {
            tree->place_pending_dividers();
        }
    });
    if (gtk_widget_get_mapped(impl_->host.content())) {
        place_pending_dividers();
    }
}

void PaneTree::place_pending_dividers() {
    if (impl_->pending_shares.empty()) {
        return;
    }
    impl_->place_dividers.request(impl_->host.content(), [this] {
        if (impl_->layout.apply_shares(impl_->pending_shares)) {
            impl_->pending_shares.clear();
        } else if (++impl_->placing_attempts < 240) {
            place_pending_dividers();
        }
    });
}

} // namespace ombrix::ui
